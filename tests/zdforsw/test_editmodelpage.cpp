// The Edit Model page in the host: New Freeform and the edit of a freeform feature open it, OK
// keeps a new surface as one scene object with its feature or redefines an edited feature once,
// every other close leaves the part as it was, the host's undo and redo step through the edits,
// and the page's layout is the one its callbacks rely on.
#include "tests/zdforsw/scanfeaturetest.h"

#include <array>
#include <map>
#include <tuple>

#include "appservices/cregistrysettings.h"
#include "platform/com/errorinfo.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

// Drives the page through the host as a user would: a test opens it, changes the cage, closes it
// with a reason and then compares the scene, the feature list and the cage. The helpers return raw
// pointers to objects that the part or its scene owns.
class EditModelPageTest : public cScanFeatureTest
{
protected:
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    cPropertyManagerPage* HostPage() const { return static_cast<cPropertyManagerPage*>(Page()->GetHostPage()); }
    void OpenNew()
    {
        // A failed ASSERT in a helper ends only the helper and not the test that called it, so the
        // test runs on with the failure recorded.
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(HostPage()->IsShown());
        ASSERT_TRUE(Page()->IsActive());
    }
    // One change as the page's tools make it: the cage saved first.
    void AddQuad(float x)
    {
        // The state is saved before the change, so one undo leads back to the cage without this
        // quad. Saving afterwards would make that undo a step to the same cage.
        Page()->SaveUndoState();
        ST_CSubDSurface* cage = Page()->GetSurface();
        ASSERT_TRUE(cage->AddQuad(tVertex<float>(x, 0, 0), tVertex<float>(x + 1, 0, 0), tVertex<float>(x + 1, 1, 0),
                                  tVertex<float>(x, 1, 0), 1e-6f));
        cage->Update(2, true, true, true);
    }
    void Move(float z)
    {
        Page()->SaveUndoState();
        ST_CSubDSurface& cage = *Page()->GetSurface();
        // Sets the height of the first vertex rather than adding to it, so a second call with the
        // same z changes nothing more. The cage needs at least one vertex. The mirrored half is
        // rebuilt so that a symmetric cage stays consistent.
        cage.GetVertices().begin()->m_point.z = z;
        cage.RebuildMirroredHalf();
    }
    // Returns whether the host let the page close, which is false when the page refuses. The error
    // text is dropped, as the tests only need the answer.
    bool Close(long reason)
    {
        std::string error;
        return HostPage()->UserClose(reason, error);
    }
    std::vector<cFeature*> FreeformFeatures() const
    {
        std::vector<cFeature*> found;
        // The features are recognised by the start of their name, so a renamed feature would not
        // be found.
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            if (feature->Name().starts_with(L"Quad Surface"))
                found.push_back(feature.p);
        return found;
    }
    // Picks the freeform objects out of the scene by their type, in scene order. SceneSize counts
    // every object, meshes included.
    std::vector<ZD_SubDSurfaceObject*> Freeforms() const
    {
        std::vector<ZD_SubDSurfaceObject*> found;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* freeform = dynamic_cast<ZD_SubDSurfaceObject*>(object))
                found.push_back(freeform);
        return found;
    }
    std::size_t SceneSize() const { return m_Document->GetScene().GetContainer().GetList().size(); }
    // A freeform feature made the user's way: New Freeform, a cage, OK. Symmetric: the half cube
    // with its mirror across x = 0, else a strip of three quads.
    ZD_SubDSurfaceObject* CommitFreeform(bool symmetric)
    {
        OpenNew();
        Page()->SaveUndoState();
        ST_CSubDSurface& cage = *Page()->GetSurface();
        if (symmetric)
        {
            // The half is built first, then the plane is set, and the mirror comes last because it
            // needs both.
            BuildHalfCube(cage);
            cage.SetSymmetryPlane(PlaneX0());
            cage.RebuildMirroredHalf();
        }
        else
            BuildGrid(cage, 3, 1);
        EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
        // The newest object is taken as the last one in the scene. The result is null when the
        // scene kept nothing, so a caller checks it before use.
        const std::vector<ZD_SubDSurfaceObject*> freeforms = Freeforms();
        return freeforms.empty() ? nullptr : freeforms.back();
    }
    void EditFeature(cFeature* feature)
    {
        ASSERT_NE(feature, nullptr);
        ASSERT_TRUE(m_Part->EditFeature(*feature));
        ASSERT_TRUE(HostPage()->IsShown());
    }
    // The list follows the vertex order, and the coordinates are compared exactly. Equal lists
    // therefore mean the same number of vertices in the same order, not just a similar shape.
    static std::vector<std::array<float, 3>> Positions(ST_CSubDSurface& cage)
    {
        std::vector<std::array<float, 3>> points;
        for (const cSubDVertex& v : cage.GetVertices())
            points.push_back({v.m_point.x, v.m_point.y, v.m_point.z});
        return points;
    }
};

TEST_F(EditModelPageTest, NewFreeformCancelDeletesTheObjectAndLeavesThePartAsItWas)
{
    // Both counts are taken before the page opens, since opening already makes the object that
    // Cancel has to remove.
    const std::size_t scene = SceneSize(), features = m_Part->Features().Count();
    OpenNew();
    AddQuad(0);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_EQ(Page()->GetFreeformObject(), nullptr);
    EXPECT_EQ(SceneSize(), scene);
    EXPECT_EQ(m_Part->Features().Count(), features);
    EXPECT_FALSE(Page()->IsActive());
}

TEST_F(EditModelPageTest, NewFreeformOkAddsOnlyACageWithFaces)
{
    const std::size_t scene = SceneSize(), features = m_Part->Features().Count();
    OpenNew();
    // The cage is still empty here, and OK on it must behave like Cancel.
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(SceneSize(), scene) << "no face: nothing to keep";
    EXPECT_EQ(m_Part->Features().Count(), features);

    OpenNew();
    AddQuad(0);
    // The pointer is saved before closing, because the page gives the object up on OK and then
    // returns null.
    ZD_SubDSurfaceObject* made = Page()->GetFreeformObject();
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    ASSERT_EQ(Freeforms().size(), 1u);
    EXPECT_EQ(Freeforms()[0], made);
    EXPECT_EQ(Page()->GetFreeformObject(), nullptr) << "the scene owns it now";
    ASSERT_EQ(FreeformFeatures().size(), 1u);
    EXPECT_EQ(m_Part->Features().Count(), features + 1);
    CComBSTR id;
    // The feature finds its surface through the object's GUID, stored as text under "zdID". The
    // two have to match, or the feature would point at nothing in the scene; the check below
    // covers the way back from object to feature.
    FreeformFeatures()[0]->Macro()->GetStringByName(CComBSTR(L"zdID"), &id);
    EXPECT_EQ(std::wstring(id), cScene::GuidToString(*made->GetGUID()));
    EXPECT_EQ(m_Document->GetScene().GetFeature(made) != nullptr, true);
}

// Only OK keeps the edits of a feature, and redefines it only when something changed; an unknown
// close reason (0) counts as no confirmation.
struct stEditClose
{
    const char* name;
    bool change;
    long reason;
    // How often the host may be asked to redefine the feature while the page closes.
    std::size_t redefinitions;
    // Whether the cage must end up as edited or as it was opened. For the unchanged case both are
    // the same positions.
    bool kept;
};

class EditModelCloseTest : public EditModelPageTest, public ::testing::WithParamInterface<stEditClose>
{
};

TEST_P(EditModelCloseTest, RedefinesOnlyAConfirmedChange)
{
    const stEditClose& c = GetParam();
    ZD_SubDSurfaceObject* freeform = CommitFreeform(false);
    ASSERT_NE(freeform, nullptr);
    const auto opened = Positions(*freeform->GetSurface());
    cFeature* feature = FreeformFeatures().at(0);
    EditFeature(feature);
    // The page works on the scene's own object and not on a copy, so the edits are visible through
    // this pointer before the page closes.
    EXPECT_EQ(Page()->GetSubDObject(), freeform);
    if (c.change)
        Move(0.25f);
    const auto edited = Positions(*freeform->GetSurface());
    // The log is emptied after the edit and just before the close, so that only calls made by the
    // close are counted.
    m_App->Log().Clear();
    EXPECT_TRUE(Close(c.reason));
    EXPECT_EQ(LogCount((L"IFeature::ModifyDefinition(" + feature->Name() + L")").c_str()), c.redefinitions);
    EXPECT_EQ(Positions(*freeform->GetSurface()), c.kept ? edited : opened);
    EXPECT_EQ(Freeforms().size(), 1u) << "the edited object stays the scene's";
    EXPECT_EQ(FreeformFeatures().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, EditModelCloseTest,
    ::testing::Values(stEditClose{"OkUnchanged", false, swPropertyManagerPageClose_Okay, 0, true},
                      stEditClose{"OkChanged", true, swPropertyManagerPageClose_Okay, 1, true},
                      stEditClose{"CancelChanged", true, swPropertyManagerPageClose_Cancel, 0, false},
                      stEditClose{"UnknownReasonChanged", true, swPropertyManagerPageClose_UnknownReason, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditModelPageTest, UnknownCloseReasonCommitsNoNewSurface)
{
    const std::size_t scene = SceneSize(), features = m_Part->Features().Count();
    OpenNew();
    AddQuad(0);
    // A new surface is held to the same rule as an edited one: without a clear OK, the close
    // counts as a cancel.
    EXPECT_TRUE(Close(swPropertyManagerPageClose_UnknownReason));
    EXPECT_EQ(SceneSize(), scene);
    EXPECT_EQ(m_Part->Features().Count(), features);
}

// A host that cannot build the freeform feature (here: its class is no longer registered) keeps
// none; the object then stays out of the scene, where nothing could reach or delete it, and the
// user is told.
TEST_F(EditModelPageTest, AFeatureTheHostDidNotMakeLeavesNoObjectBehind)
{
    const std::size_t scene = SceneSize(), features = m_Part->Features().Count();
    OpenNew();
    AddQuad(0);
    // The class is taken away only after the page is open, so that the failure falls on the
    // creation of the feature during OK.
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // The answer is queued before the close, because the message box appears inside it.
    Answer(IDOK);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    // Registered again right after the close and ahead of the checks, so a failing check cannot
    // leave the class unregistered for later tests.
    EXPECT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(SceneSize(), scene);
    EXPECT_EQ(m_Part->Features().Count(), features);
    EXPECT_EQ(Page()->GetFreeformObject(), nullptr);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().text, L"The freeform surface could not be added to the part.");
}

std::wstring ThreadErrorDescription()
{
    CComPtr<IErrorInfo> error;
    // GetErrorInfo hands over the thread's error object and clears it, so the text can be read
    // once. Without an error it returns S_FALSE, which gives an empty string here.
    if (GetErrorInfo(0, &error) != S_OK || !error)
        return L"";
    CComBSTR description;
    error->GetDescription(&description);
    return description ? std::wstring(description) : L"";
}

TEST_F(EditModelPageTest, CloseReasonFiveIsRefusedAndThePageStaysWithItsSurface)
{
    OpenNew();
    AddQuad(0);
    ZD_SubDSurfaceObject* made = Page()->GetFreeformObject();
    // Any error left on the thread is removed first, so the text found below can only come from
    // OnClose.
    SetErrorInfo(0, nullptr);
    // Called directly on the page, as the host would: S_FALSE is the refusal, and the error object
    // carries the reason.
    EXPECT_EQ(Page()->OnClose(swPropertyManagerPageClose_UserEscape), S_FALSE);
    EXPECT_EQ(ThreadErrorDescription(), L"Cannot close PropertyManager page");
    // The host then calls AfterClose, which shows the page again and keeps everything.
    EXPECT_EQ(Page()->AfterClose(), S_FALSE);
    EXPECT_TRUE(HostPage()->IsShown());
    EXPECT_TRUE(Page()->IsActive());
    EXPECT_EQ(Page()->GetFreeformObject(), made);
    // The undo history has to survive too, since the user goes on working with the same page.
    EXPECT_TRUE(Page()->GetHistory().CanUndo());

    EXPECT_FALSE(Close(swPropertyManagerPageClose_UserEscape)) << "the host's escape is refused too";
    EXPECT_TRUE(HostPage()->IsShown());
    // After two refusals a normal OK still commits the surface, so the refusals left no
    // half-closed state.
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(Freeforms().size(), 1u);
}

// The host's undo and redo commands step through the page's history while it has a step; with none
// left they are the host's own.
TEST_F(EditModelPageTest, HostUndoAndRedoCommandsStepThroughThePagesHistoryWhileItHasSteps)
{
    OpenNew();
    AddQuad(0);
    // The reference is taken once and used throughout, which relies on undo and redo restoring the
    // content of the same surface object instead of replacing it.
    const ST_CSubDSurface& cage = *Page()->GetSurface();
    ASSERT_EQ(cage.GetFaces().GetCount(), 1u);
    // 586 is the host's undo command and 587 its redo. True means that the page took the command,
    // false that it is left to the host. The one added quad makes one step, so the face count goes
    // from 1 to 0 and back to 1.
    EXPECT_TRUE(m_App->HostCommand(586));
    EXPECT_EQ(cage.GetFaces().GetCount(), 0u);
    EXPECT_FALSE(m_App->HostCommand(586)) << "nothing of the page's left to undo";
    EXPECT_TRUE(m_App->HostCommand(587));
    EXPECT_EQ(cage.GetFaces().GetCount(), 1u);
    EXPECT_FALSE(m_App->HostCommand(587)) << "nothing of the page's left to redo";
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

TEST_F(EditModelPageTest, ReferenceMeshesAreHiddenOnlyWhileThePageIsOpen)
{
    cMeshObject* scan = AddMesh(L"scan", true);
    cMeshObject* hidden = AddMesh(L"hidden", false);
    // The cage stays empty in both rounds, so OK leaves no surface behind and the second round
    // starts like the first. The scan must come back whichever way the page closes.
    for (const long reason : {swPropertyManagerPageClose_Okay, swPropertyManagerPageClose_Cancel})
    {
        OpenNew();
        EXPECT_FALSE(scan->IsVisible()) << "the page draws the references itself";
        EXPECT_TRUE(Close(reason));
        EXPECT_TRUE(scan->IsVisible()) << reason;
        EXPECT_FALSE(hidden->IsVisible()) << "a mesh hidden before is no reference";
    }
}

TEST_F(EditModelPageTest, WithoutReferenceMeshesSnappingIsOffButItsPreferenceStays)
{
    // The user's choice is on, but there is nothing to snap to. The page has to switch itself off
    // without writing that back, or the choice would be lost for the next part with a scan.
    ASSERT_TRUE(theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1));
    OpenNew();
    EXPECT_FALSE(Page()->IsSnapping());
    std::string error;
    cPageControl* snapping = HostPage()->FindControl(L"42", error);
    ASSERT_NE(snapping, nullptr) << error;
    EXPECT_FALSE(snapping->IsEnabled());
    EXPECT_FALSE(snapping->IsChecked());
    // Starts at 0, so the 1 checked below must have come from the settings.
    std::int32_t stored = 0;
    EXPECT_TRUE(theApp.GetSettings()->GetInt(L"Preferences\\Freeform", L"Snap Mode", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    AddMesh(L"scan", true);
    OpenNew();
    EXPECT_TRUE(Page()->IsSnapping());
    // The control pointer from the first opening is still used here: closing and reopening the
    // page keeps its controls.
    EXPECT_TRUE(snapping->IsEnabled());
    EXPECT_TRUE(snapping->IsChecked());
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

// Activation reads every preference into its control, a missing one leaving the default; the
// mesh slider shows the transparency in mode 1 and the offset otherwise.
TEST_F(EditModelPageTest, ActivationShowsThePreferencesInTheControls)
{
    AddMesh(L"scan", true);
    std::string error;
    const auto control = [&](const wchar_t* id) { return HostPage()->FindControl(id, error); };
    OpenNew();
    // Nothing is stored yet, so these are the defaults. Slider 30 shows 80 as the mesh offset,
    // since the display mode is not 1.
    EXPECT_EQ(control(L"15")->SliderPosition(), 100);
    EXPECT_EQ(control(L"46")->SliderPosition(), 100);
    EXPECT_EQ(control(L"30")->SliderPosition(), 80);
    EXPECT_TRUE(control(L"19")->IsChecked());
    EXPECT_FALSE(control(L"20")->IsChecked());
    EXPECT_EQ(control(L"25")->NumberValue(), 5e-05);
    // Control 17 serves two purposes. With snapping on it lists the snapping types, with snapping
    // off the manipulator types, as the second opening shows.
    EXPECT_EQ(control(L"17")->Items(), (std::vector<std::wstring>{L"Closest Point", L"Ray Projection"}));
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    cRegistrySettings& settings = *theApp.GetSettings();
    const wchar_t* freeform = L"Preferences\\Freeform";
    settings.SetInt(freeform, L"Drag Strength", 40);
    settings.SetInt(freeform, L"DisplaySurface Transparency", 70);
    settings.SetInt(freeform, L"DisplayMesh Mode", 1);
    // The offset and the transparency get different values, so that the slider's 30 can only be
    // the transparency that mode 1 calls for.
    settings.SetInt(freeform, L"DisplayMesh Offset", 10);
    settings.SetInt(freeform, L"DisplayMesh Transparency", 30);
    settings.SetInt(freeform, L"Show Dup Handle", 0);
    settings.SetInt(freeform, L"Fix Neighbours", 1);
    settings.SetInt(freeform, L"SelectionType", 3);
    settings.SetInt(freeform, L"Snap Mode", 0);
    settings.SetInt(freeform, L"Manipulator Type", 2);
    // This one is stored under "Preferences" and not in the Freeform section with the others.
    settings.SetInt(L"Preferences", L"IgnoreTransparentMeshes", 0);
    settings.SetDouble(freeform, L"CompareTolerance", 0.002);
    OpenNew();
    EXPECT_EQ(control(L"15")->SliderPosition(), 40);
    EXPECT_EQ(control(L"46")->SliderPosition(), 70);
    EXPECT_EQ(control(L"30")->SliderPosition(), 30);
    EXPECT_EQ(control(L"29")->Current(), 1);
    EXPECT_EQ(control(L"14")->Current(), 3);
    EXPECT_FALSE(control(L"19")->IsChecked());
    EXPECT_TRUE(control(L"20")->IsChecked());
    EXPECT_FALSE(control(L"47")->IsChecked());
    EXPECT_EQ(control(L"25")->NumberValue(), 0.002);
    EXPECT_FALSE(Page()->IsSnapping());
    EXPECT_EQ(control(L"17")->Items(), (std::vector<std::wstring>{L"World", L"Screen", L"Local"}));
    // The same control now carries the manipulator type, and entry 2 is "Local".
    EXPECT_EQ(control(L"17")->Current(), 2);
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

// The host's undo and redo buttons step through the edits; a symmetric cage comes back whole.
TEST_F(EditModelPageTest, HostUndoAndRedoStepThroughTheEdits)
{
    ZD_SubDSurfaceObject* freeform = CommitFreeform(true);
    ASSERT_NE(freeform, nullptr);
    EditFeature(FreeformFeatures().at(0));
    ST_CSubDSurface& cage = *freeform->GetSurface();
    // The lists are copies, so they can be compared after the cage has changed underneath them.
    const auto opened = Positions(cage);
    Move(0.5f);
    const auto moved = Positions(cage);
    std::string error;
    ASSERT_TRUE(HostPage()->PressPageButton(ePageButton::Undo, error)) << error;
    EXPECT_EQ(Positions(cage), opened);
    // The positions alone would not show a lost plane, without which later edits would move one
    // half only.
    EXPECT_TRUE(cage.HasSymmetryPlane());
    ASSERT_TRUE(HostPage()->PressPageButton(ePageButton::Redo, error)) << error;
    EXPECT_EQ(Positions(cage), moved);
    // Pressing redo with nothing left is accepted by the host's button and must leave the cage
    // alone. The host commands differ: there the page turns the step down.
    ASSERT_TRUE(HostPage()->PressPageButton(ePageButton::Redo, error));
    EXPECT_EQ(Positions(cage), moved) << "nothing left to redo";
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

// Cancel gives back the cage exactly as it was opened, also after more edits than the history
// keeps and after a change the history never saw (the symmetry removed).
TEST_F(EditModelPageTest, CancelGivesBackTheCageAsOpened)
{
    ZD_SubDSurfaceObject* freeform = CommitFreeform(true);
    ASSERT_NE(freeform, nullptr);
    ST_CSubDSurface& cage = *freeform->GetSurface();
    // Both rounds edit the same feature, so the second also shows that the first cancel left it
    // fit to be opened again.
    for (const bool removeSymmetry : {false, true})
    {
        EditFeature(FreeformFeatures().at(0));
        const auto opened = Positions(cage);
        const std::uint32_t faces = cage.GetFaces().GetCount();
        if (removeSymmetry)
            cage.RemoveSymmetry(false);
        else
            for (int i = 1; i <= 60; ++i)
                Move(0.01f * float(i));
        EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
        EXPECT_EQ(Positions(cage), opened) << removeSymmetry;
        // Positions covers the vertices only, so the faces are counted separately.
        EXPECT_EQ(cage.GetFaces().GetCount(), faces);
        EXPECT_TRUE(cage.HasSymmetryPlane());
        EXPECT_FALSE(Page()->GetHistory().CanUndo());
    }
}

// The layout as the page's callbacks know it: every item, group and control with its id, kind,
// alignment and options, in the host's order.
struct stExpectedControl
{
    long group;
    long id;
    short type;
    short align;
    // Bit 1 stands for visible and bit 2 for enabled: 3 is both, 1 is shown but disabled (control
    // 25), 2 is enabled but hidden (controls 26 and 27).
    long options;
    const wchar_t* caption;
};

TEST_F(EditModelPageTest, LayoutHoldsTheMenuGroupsAndControlsInOrder)
{
    // The layout exists without opening the page, so these are the values before any preference is
    // read.
    const cPropertyManagerPage& page = *HostPage();
    EXPECT_EQ(page.Title(), L"Edit Model");
    EXPECT_EQ(page.Options(), 0x6903);

    // The ids are not in numerical order, 20006 standing before 20005. It is the order on the menu
    // that is checked. The tab in the last text sets off the shortcut, as usual in Windows menus.
    const std::vector<std::pair<long, std::wstring>> menu = {{20001, L"Snapping"},
                                                             {20002, L"Isolate selected"},
                                                             {20003, L"Hide selected"},
                                                             {20004, L"Show hidden"},
                                                             {20006, L"Increase Resolution"},
                                                             {20005, L"Split"},
                                                             {20009, L"Smooth"},
                                                             {20010, L"Snap To Mesh"},
                                                             {20011, L"Bridge Edges"},
                                                             {20007, L"Crease selected edges"},
                                                             {20008, L"Remove crease"},
                                                             {20012, L"Delete selected\tDEL"}};
    ASSERT_EQ(page.PopupItems().size(), menu.size());
    for (std::size_t i = 0; i < menu.size(); ++i)
    {
        EXPECT_EQ(page.PopupItems()[i].id, menu[i].first) << i;
        EXPECT_EQ(page.PopupItems()[i].text, menu[i].second) << i;
        EXPECT_EQ(page.PopupItems()[i].documentTypes, 1) << i;
    }

    // Group options as the page passes them; the host reads 4 as visible and 8 as expanded.
    const std::vector<std::tuple<long, std::wstring, bool, bool>> groups = {
        {0, L"Manipulate", true, false}, {3, L"Tools", true, false},
        {1, L"Symmetry", true, true},    {102, L"Snapping / Manipulator", true, false},
        {101, L"Display", true, false},  {10000, L"Feature name", false, false}};
    ASSERT_EQ(page.Groups().size(), groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
    {
        const cPageGroup& g = *page.Groups()[i];
        EXPECT_EQ(g.Id(), std::get<0>(groups[i])) << i;
        EXPECT_EQ(g.Caption(), std::get<1>(groups[i])) << i;
        EXPECT_EQ(g.IsVisible(), std::get<2>(groups[i])) << i;
        EXPECT_EQ(g.IsCheckable(), std::get<3>(groups[i])) << i;
    }

    // The table mixes the groups, and only the order within a group counts. Control 24 follows
    // those of group 1 here, yet it is the fourth of group 101, after 46, 29 and 30.
    const stExpectedControl controls[] = {
        {0, 4, 12, 1, 3, L""},
        {0, 8, 12, 1, 3, L""},
        {0, 32, 12, 1, 3, L""},
        {0, 33, 12, 1, 3, L""},
        {0, 34, 12, 1, 3, L""},
        {0, 9, 4, 2, 3, L"Add 4 sided face"},
        {0, 10, 4, 2, 3, L"Add rectangular face"},
        {0, 44, 1, 1, 3, L"Brush Size"},
        {0, 13, 13, 2, 3, L"Brush Size"},
        {0, 11, 4, 2, 3, L"Horizontally"},
        {0, 12, 4, 2, 3, L"Vertically"},
        {0, 14, 7, 2, 3, L"Selection Mode"},
        {0, 15, 13, 2, 3, L"Drag Strength"},
        {0, 18, 2, 2, 3, L"Control Net"},
        {0, 20, 2, 2, 3, L"Don't move neighbours"},
        {0, 19, 2, 2, 3, L"Show DUPLICATE handle"},
        {0, 47, 2, 2, 3, L"Ignore transparent meshes"},
        {102, 42, 12, 1, 3, L""},
        {102, 17, 7, 3, 3, L"Snapping Type"},
        {101, 46, 13, 2, 3, L"Surface Transparency"},
        {101, 29, 7, 2, 3, L"Mesh Display Type"},
        {101, 30, 13, 2, 3, L"Display Mesh option"},
        {1, 22, 7, 1, 3, L"Symmetry Plane"},
        {1, 23, 3, 2, 3, L"Place on symmetry plane"},
        {101, 24, 2, 1, 3, L"Real-time deviation"},
        {101, 25, 8, 2, 1, L"Zero range tolerance"},
        {101, 27, 14, 1, 2, L"Inspection bar"},
        {101, 26, 1, 2, 2, L""},
        {101, 48, 3, 2, 3, L"Edit colours ..."},
        {3, 31, 11, 1, 3, L""},
        {3, 38, 11, 1, 3, L""},
        {3, 35, 11, 1, 3, L""},
        {3, 39, 11, 1, 3, L""},
        {3, 41, 11, 1, 3, L""},
        {3, 36, 11, 1, 3, L""},
        {3, 37, 11, 1, 3, L""},
        {3, 40, 11, 1, 3, L""},
        {3, 21, 3, 2, 3, L"Repair Extraordinaries"},
        {10000, 10001, 9, 1, 1, L""},
    };
    const std::vector<cPageControl*> made = page.Controls();
    // The total is compared first, because the matching below looks only at expected controls and
    // would not notice an extra one at the end of a group.
    ASSERT_EQ(made.size(), std::size(controls));
    // The page lists controls group by group; match each expected control to its group's next one.
    std::map<long, std::size_t> next;
    for (const stExpectedControl& c : controls)
    {
        const cPageGroup* group = nullptr;
        for (const CComPtr<cPageGroup>& g : page.Groups())
            if (g->Id() == c.group)
                group = g.p;
        ASSERT_NE(group, nullptr);
        // A group's counter starts at 0 when first used, as a map creates missing values as zero.
        // Group 102 gives control 42 at position 0 and then control 17 at 1.
        const std::size_t at = next[c.group]++;
        // Stops before the index would run past the end of the group's controls.
        ASSERT_LT(at, group->Controls().size()) << c.id;
        const cPageControl& control = *group->Controls()[at];
        EXPECT_EQ(control.Id(), c.id);
        EXPECT_EQ(control.Type(), c.type) << c.id;
        EXPECT_EQ(control.LeftAlign(), c.align) << c.id;
        EXPECT_EQ(control.Caption(), c.caption) << c.id;
        EXPECT_EQ(control.IsVisible(), (c.options & 1) != 0) << c.id;
        EXPECT_EQ(control.IsEnabled(), (c.options & 2) != 0) << c.id;
    }

    std::string error;
    const auto control = [&](long id) { return page.FindControl(std::to_wstring(id), error); };
    EXPECT_EQ(control(14)->Items(), (std::vector<std::wstring>{L"Points / Edges", L"Points only", L"Edges only",
                                                               L"Faces only", L"Point / Edge / Face", L"Boundary"}));
    EXPECT_EQ(control(29)->Items(), (std::vector<std::wstring>{L"Offset", L"Transparent"}));
    EXPECT_EQ(control(22)->Items(), (std::vector<std::wstring>{L"Front Plane", L"Top Plane", L"Right Plane"}));
    // The list is empty until the page is activated, because its content depends on whether
    // snapping is on.
    EXPECT_TRUE(control(17)->Items().empty());
    EXPECT_TRUE(control(9)->IsChecked());
    EXPECT_FALSE(control(10)->IsChecked());
    EXPECT_TRUE(control(47)->IsChecked());
    EXPECT_EQ(control(25)->Units(), swNumberBox_Length);
    // The field accepts 0 to 1e8, and a value outside is moved to the nearer limit: -1 becomes 0
    // and 2e8 becomes 1e8.
    EXPECT_EQ(control(25)->Clamped(-1.0), 0.0);
    EXPECT_EQ(control(25)->Clamped(2e8), 1e8);
    // The selection box for the feature takes selections of type 22 and turns away another type.
    EXPECT_TRUE(control(10001)->Accepts(22));
    EXPECT_FALSE(control(10001)->Accepts(1));
    EXPECT_FALSE(control(4)->Bitmaps().empty()) << "the buttons carry their images";
}

// The button rows as the page opens: four manipulate tools, the snapping type beside its button,
// and the tools in two rows at a pitch of 20.
TEST_F(EditModelPageTest, OpeningArrangesTheButtonRowsAndHidesBrushSmooth)
{
    OpenNew();
    std::string error;
    // Returns -1 for both values when the control does not exist, so a missing control shows up as
    // a wrong position together with its id.
    const auto at = [&](long id) {
        cPageControl* control = HostPage()->FindControl(std::to_wstring(id), error);
        short left = -1, top = -1;
        if (control)
        {
            control->get_Left(&left);
            control->get_Top(&top);
        }
        return std::make_pair(left, top);
    };
    // Positions are left and top, and neighbours in a row are 20 apart. Controls 33 and 34 share
    // the place (60, 0), so only one of them may be visible at a time, which the checks below
    // confirm. The second row of tools starts at left 0 with top 20.
    const std::vector<std::tuple<long, short, short>> placed = {{8, 20, 0},  {32, 40, 0}, {34, 60, 0},  {33, 60, 0},
                                                                {17, 20, 0}, {38, 20, 0}, {35, 40, 0},  {39, 60, 0},
                                                                {41, 80, 0}, {36, 0, 20}, {37, 20, 20}, {40, 40, 20}};
    for (const auto& [id, left, top] : placed)
        EXPECT_EQ(at(id), std::make_pair(left, top)) << id;
    EXPECT_FALSE(HostPage()->FindControl(L"33", error)->IsVisible());
    EXPECT_TRUE(HostPage()->FindControl(L"34", error)->IsVisible());
    EXPECT_TRUE(Close(swPropertyManagerPageClose_Cancel));
}

} // namespace
