// The 3D Sketch on Scan page: what its activation sets up, its context menu, its refusal of
// Escape, its help topics and the preferences its options keep.
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "tests/zdforsw/sketchonscanpagetest.h"

#include <array>

#include "appservices/cregistrysettings.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/com/errorinfo.h"
#include "platform/host/core/variantarrays.h"
#include "platform/win32/shell.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "zdforsw/application/czdforswapp.h"

namespace
{
using SketchOnScanPage = cSketchOnScanPageTest;

std::vector<long> SelectionFilters(cSldWorks& app)
{
    CComVariant filters;
    app.GetSelectionFilters(&filters);
    std::vector<long> types;
    ReadLongArray(filters, types);
    return types;
}

std::wstring ThreadErrorDescription()
{
    CComPtr<IErrorInfo> error;
    if (GetErrorInfo(0, &error) != S_OK || !error)
        return L"";
    CComBSTR description;
    error->GetDescription(&description);
    return description ? std::wstring(description) : L"";
}

std::int32_t StoredInt(const wchar_t* name, std::int32_t fallback)
{
    std::int32_t value = fallback;
    theApp.GetSettings()->GetInt(L"Preferences", name, value);
    return value;
}
} // namespace

// Activation: Create spline mode, the three stored preferences in their controls, the selection
// filters off while the page is open (and back after it), the 3D sketch's frame, and a fresh
// evaluator building for every mesh, the one it carried dropped.
TEST_F(SketchOnScanPage, ActivationSetsTheModeReadsThePreferencesAndRestartsTheEvaluators)
{
    cMeshObject* withEvaluator = AddScan();
    cMeshObject* without = AddScan();
    cInspectionColouring marker;
    auto* old = dynamic_cast<cPointEvaluator*>(
        cPointEvaluator::GetOrAttach(*withEvaluator, cPointEvaluator::GetPropertyName()));
    ASSERT_NE(old, nullptr);
    old->SetColouring(&marker);
    theApp.GetSettings()->SetDouble(L"Preferences\\Freeform", L"CompareTolerance", 2e-4);
    theApp.GetSettings()->SetInt(L"Preferences", L"CreateAsIndividualSketchs", 0);
    theApp.GetSettings()->SetInt(L"Preferences", L"IgnoreTransparentMeshes", 0);
    VARIANT filters = MakeLongArray({1, 2});
    m_App->SetSelectionFilters(filters, VARIANT_TRUE);
    VariantClear(&filters);

    OpenThroughCommand();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_EQ(m_Page->GetEditor().GetMode(), cSketchOnScanEditor::ModeCreateSpline);
    EXPECT_TRUE(ControlById(CPMP3DSketchPage::kCreateSplineId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kModifyId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kCreatePointsId)->IsChecked());
    EXPECT_DOUBLE_EQ(ControlById(CPMP3DSketchPage::kToleranceId)->NumberValue(), 2e-4);
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kIndividualId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kIgnoreTransparentId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kRealTimeId)->IsChecked());
    EXPECT_TRUE(SelectionFilters(*m_App).empty());
    EXPECT_TRUE(m_Page->IsIn3DSketch());
    EXPECT_TRUE(m_Page->GetSketchFrame().IsIdentity(1e-12));
    EXPECT_EQ(m_Page->GetDrawStyle().normal, m_Document->GetScene().GetFit2DEntitiesColour());
    for (cMeshObject* mesh : {withEvaluator, without})
    {
        auto* fresh = dynamic_cast<cPointEvaluator*>(mesh->GetProperty(cPointEvaluator::GetPropertyName()));
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh->GetColouring(), &marker);
    }

    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_FALSE(m_Page->IsActive());
    EXPECT_EQ(SelectionFilters(*m_App), (std::vector<long>{1, 2}));
}

// The context menu's states: the three mode items 3 for the current mode, 1 for the others and 0
// outside a 3D sketch; "Finish" and "Remove Last" only while a spline is placed with enough points.
TEST_F(SketchOnScanPage, ContextMenuStatesFollowTheModeAndTheSplineBeingPlaced)
{
    AddScan();
    struct stCase
    {
        bool in3DSketch;
        long button;
        int clicks;
        std::array<long, 5> states; // 5010 to 5014
    };
    const stCase cases[] = {
        {true, CPMP3DSketchPage::kCreateSplineId, 0, {1, 3, 1, 0, 0}},
        {true, CPMP3DSketchPage::kCreateSplineId, 1, {1, 3, 1, 0, 1}},
        {true, CPMP3DSketchPage::kCreateSplineId, 2, {1, 3, 1, 1, 1}},
        {true, CPMP3DSketchPage::kModifyId, 0, {3, 1, 1, 0, 0}},
        {true, CPMP3DSketchPage::kCreatePointsId, 0, {1, 1, 3, 0, 0}},
        {false, CPMP3DSketchPage::kCreateSplineId, 2, {0, 0, 0, 1, 1}},
        {false, CPMP3DSketchPage::kModifyId, 0, {0, 0, 0, 0, 0}},
    };
    for (const stCase& c : cases)
    {
        if (c.in3DSketch)
            OpenThroughCommand();
        else
            OpenOutsideSketch();
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(m_Page->IsIn3DSketch(), c.in3DSketch);
        Press(c.button);
        for (int i = 0; i < c.clicks; ++i)
        {
            const auto [x, y] = PixelOf(tVector3d(0.01 * i, 0.0, 0.0));
            m_Page->GetEditor().OnLeftButtonDown(x, y, 0);
            m_Page->GetEditor().OnLeftButtonUp(x, y, 0);
        }
        std::array<long, 5> states{};
        for (long id = CPMP3DSketchPage::kMenuModify; id <= CPMP3DSketchPage::kMenuRemoveLast; ++id)
        {
            long state = -1;
            EXPECT_EQ(m_Page->OnPopupMenuItemUpdate(id, &state), S_OK);
            states[static_cast<std::size_t>(id - CPMP3DSketchPage::kMenuModify)] = state;
        }
        EXPECT_EQ(states, c.states) << "3D sketch " << c.in3DSketch << ", button " << c.button << ", clicks "
                                    << c.clicks;
        long state = -1;
        EXPECT_EQ(m_Page->OnPopupMenuItemUpdate(4999, &state), E_NOTIMPL);
        EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
        EXPECT_EQ(Sketches().Active(), nullptr) << "the empty sketch the command opened ends with the page";
    }
}

// Outside a 3D sketch the menu's mode items do nothing while the tool buttons still switch the mode;
// inside one they act as the buttons.
TEST_F(SketchOnScanPage, MenuModeItemsActOnlyInsideA3DSketch)
{
    OpenOutsideSketch();
    EXPECT_EQ(m_Page->OnPopupMenuItem(CPMP3DSketchPage::kMenuModify), E_NOTIMPL);
    EXPECT_EQ(m_Page->GetEditor().GetMode(), cSketchOnScanEditor::ModeCreateSpline);
    Press(CPMP3DSketchPage::kModifyId);
    EXPECT_EQ(m_Page->GetEditor().GetMode(), cSketchOnScanEditor::ModeModify);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    OpenThroughCommand();
    std::string error;
    EXPECT_TRUE(Shown()->ChoosePopupItem(CPMP3DSketchPage::kMenuAddPoints, error)) << error;
    EXPECT_EQ(m_Page->GetEditor().GetMode(), cSketchOnScanEditor::ModeCreatePoints);
    EXPECT_TRUE(ControlById(CPMP3DSketchPage::kCreatePointsId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kCreateSplineId)->IsChecked());
}

// Escape is refused with the error description; the page stays open in Modify mode with the
// sketch and the spline placed so far, and a later OK closes it.
TEST_F(SketchOnScanPage, EscapeIsRefusedAndThePageComesBackInModifyModeWithItsSketch)
{
    OpenThroughCommand();
    m_Page->GetEditor().GetSketch().push_back(PointEntry(0.01, 0.02, 0.0));
    SetErrorInfo(0, nullptr);
    EXPECT_FALSE(Close(swPropertyManagerPageClose_UserEscape));
    EXPECT_EQ(ThreadErrorDescription(), L"Cannot close PropertyManager page");
    ASSERT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_TRUE(m_Page->IsKeptOpen());
    EXPECT_EQ(m_Page->GetEditor().GetMode(), cSketchOnScanEditor::ModeModify);
    EXPECT_TRUE(ControlById(CPMP3DSketchPage::kModifyId)->IsChecked());
    EXPECT_EQ(m_Page->GetEditor().GetSketch().size(), 1u);

    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_FALSE(m_Page->IsActive());
    EXPECT_TRUE(m_Page->GetEditor().GetSketch().empty());
}

// Help opens "3dsketch" inside a 3D sketch and "fit2dprimitives" otherwise, maximised.
TEST_F(SketchOnScanPage, HelpTopicDependsOnWhetherA3DSketchIsOpen)
{
    for (const bool inSketch : {true, false})
    {
        if (inSketch)
            OpenThroughCommand();
        else
            OpenOutsideSketch();
        ClearShellExecuteRequests();
        VARIANT_BOOL handled = VARIANT_FALSE;
        EXPECT_EQ(m_Page->OnHelp(&handled), S_OK);
        EXPECT_EQ(handled, VARIANT_TRUE);
        const std::vector<stShellExecuteRequest> requests = ShellExecuteRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_NE(requests[0].file.find(inSketch ? L"what=3dsketch" : L"what=fit2dprimitives"), std::wstring::npos)
            << requests[0].file.c_str();
        EXPECT_EQ(requests[0].showCommand, SW_SHOWMAXIMIZED);
        EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    }
}

// The analysis group as the page opens: the real-time switch, then the tolerance waiting disabled,
// the bar with its picture and the range under it hidden, and "Edit colours ..." hidden by the
// switch; turned on, all of them show and the tolerance can be edited.
TEST_F(SketchOnScanPage, AnalysisGroupHoldsTheDeviationControlsInOrder)
{
    OpenThroughCommand();
    const cPageGroup* analysis = nullptr;
    for (const CComPtr<cPageGroup>& group : Shown()->Groups())
        if (group->Caption() == L"Analysis")
            analysis = group.p;
    ASSERT_NE(analysis, nullptr);
    struct stExpected
    {
        long id;
        long type;
        short align;
        bool visible;
        bool enabled;
        const wchar_t* caption;
    };
    const stExpected expected[] = {
        {CPMP3DSketchPage::kRealTimeId, swControlType_Checkbox, 1, true, true, L"Real-time deviation"},
        {CPMP3DSketchPage::kToleranceId, swControlType_Numberbox, 2, true, false, L"Zero range tolerance"},
        {CPMP3DSketchPage::kBarId, swControlType_Bitmap, 1, false, true, L"Inspection bar"},
        {CPMP3DSketchPage::kRangeId, swControlType_Label, 2, false, true, L""},
        {CPMP3DSketchPage::kEditColoursId, swControlType_Button, 2, false, true, L"Edit colours ..."},
    };
    ASSERT_EQ(analysis->Controls().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        const cPageControl& control = *analysis->Controls()[i];
        EXPECT_EQ(control.Id(), expected[i].id);
        EXPECT_EQ(control.Type(), expected[i].type) << expected[i].id;
        EXPECT_EQ(control.LeftAlign(), expected[i].align) << expected[i].id;
        EXPECT_EQ(control.IsVisible(), expected[i].visible) << expected[i].id;
        EXPECT_EQ(control.IsEnabled(), expected[i].enabled) << expected[i].id;
        EXPECT_EQ(control.Caption(), expected[i].caption) << expected[i].id;
    }
    cPageControl* tolerance = ControlById(CPMP3DSketchPage::kToleranceId);
    EXPECT_EQ(tolerance->Units(), swNumberBox_Length);
    EXPECT_EQ(tolerance->Clamped(-1.0), 0.0);
    EXPECT_EQ(tolerance->Clamped(2e8), 1e8);
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kBarId)->Bitmaps().empty()) << "the bar shows the colour scale";

    SetValue(L"Real-time deviation", L"on");
    EXPECT_TRUE(tolerance->IsEnabled());
    for (const long id : {CPMP3DSketchPage::kBarId, CPMP3DSketchPage::kRangeId, CPMP3DSketchPage::kEditColoursId})
        EXPECT_TRUE(ControlById(id)->IsVisible()) << id;
    EXPECT_NE(ControlById(CPMP3DSketchPage::kRangeId)->Caption().find(L"Min: "), std::wstring::npos);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

// "Create as individual sketches" is stored only by an OK, "Ignore transparent meshes" at once.
TEST_F(SketchOnScanPage, OptionsAreStoredAsTheirOwnRulesSay)
{
    OpenThroughCommand();
    SetValue(L"Create as individual sketches", L"off");
    SetValue(L"Ignore transparent meshes", L"off");
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_EQ(StoredInt(L"CreateAsIndividualSketchs", -1), -1);
    EXPECT_EQ(StoredInt(L"IgnoreTransparentMeshes", -1), 0);
    EXPECT_EQ(Sketches().Active(), nullptr) << "the empty sketch the command opened ends with the page";

    OpenThroughCommand();
    EXPECT_TRUE(ControlById(CPMP3DSketchPage::kIndividualId)->IsChecked());
    EXPECT_FALSE(ControlById(CPMP3DSketchPage::kIgnoreTransparentId)->IsChecked());
    SetValue(L"Create as individual sketches", L"off");
    // Nothing was drawn: the OK says so and makes no sketch, and still keeps the choice.
    cAnswerQueue answers;
    stAnswer ok;
    ok.button = IDOK;
    answers.Push(ok);
    SetAnswerScript(&answers);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    SetAnswerScript(nullptr);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"Nothing was drawn on the scan, so no sketch was created.");
    EXPECT_EQ(StoredInt(L"CreateAsIndividualSketchs", -1), 0);
}

// Opened over a 2D sketch, the page takes that sketch's plane as the frame its point entries are
// drawn through: its origin and its normal in model coordinates.
TEST_F(SketchOnScanPage, SketchFrameIsThePlaneOfTheOpenSketch)
{
    const gp_Ax3 plane(gp_Pnt(0.01, 0.02, 0.03), gp_Dir(1, 0, 0), gp_Dir(0, 1, 0));
    Sketches().SetSketchPlane(plane);
    ASSERT_EQ(Sketches().InsertSketch(VARIANT_TRUE), S_OK);
    OpenOutsideSketch();
    EXPECT_FALSE(m_Page->IsIn3DSketch());
    const tMatrix34d& frame = m_Page->GetSketchFrame();
    const tVector3d origin = frame.GetTranslation();
    const tVector3d normal = frame.GetAxisZ();
    EXPECT_NEAR(origin.x, 0.01, 1e-12);
    EXPECT_NEAR(origin.y, 0.02, 1e-12);
    EXPECT_NEAR(origin.z, 0.03, 1e-12);
    EXPECT_NEAR(normal.x, 1.0, 1e-12);
    EXPECT_NEAR(normal.y, 0.0, 1e-12);
    EXPECT_NEAR(normal.z, 0.0, 1e-12);
}
