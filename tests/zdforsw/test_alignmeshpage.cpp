// The Align By Reference page through the host stand-in: the references picked into its boxes,
// the default items, the page transformation, the commit onto the scan and As Viewport.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "tests/zdforsw/scanfeaturetest.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

using Page = CPMPAlignMeshPage;

// Rotation about a world axis as a placement, written out from cosines and sines.
tMatrix34d Rotation(int axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    tMatrix34d r;
    // The two axes that follow the turning one in the cycle X, Y, Z, so a positive angle turns
    // right-handed: for axis 1 they are Z and X. The diagonal entry of the turning axis is not
    // written; it keeps the 1 that a new matrix has.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r.At(i, i) = c;
    r.At(i, j) = -s;
    r.At(j, i) = s;
    r.At(j, j) = c;
    return r;
}

tMatrix34d Translation(double x, double y, double z)
{
    tMatrix34d t;
    t.SetTranslation(x, y, z);
    return t;
}

// Compares the twelve stored numbers one by one, so a failure names the element. The default
// tolerance suits frames taken straight from references; products of several rotations are
// compared at 1e-9.
void ExpectSameMatrix(const tMatrix34d& actual, const tMatrix34d& expected, double tolerance = 1e-12)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.e[i], expected.e[i], tolerance) << "element " << i;
}

// Holds one scan and the page under test. Control, Pick, SetNumber and PressOk go through m_Host,
// so a test must call Open first, or set m_Host itself as the point cloud test does.
class AlignMeshPageTest : public cScanFeatureTest
{
protected:
    // The base has to run first, because AddMesh and the add-in come from it. A failed ASSERT in
    // SetUp keeps the test body from running without a page.
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Scan = AddMesh(L"scan", true);
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
    }
    // Takes the user's way in: the scan is selected, the add-in's command runs, and the page is
    // whatever the host then shows. An ASSERT that fails here ends this helper, not the test that
    // called it.
    void Open()
    {
        Select({L"scan"});
        ASSERT_EQ(m_Addin->OnAlignMesh(), S_OK);
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
        ASSERT_EQ(m_Host->Title(), L"Align By Reference");
        ASSERT_TRUE(m_Page->IsActive());
    }
    cPageControl& Control(long id)
    {
        std::string error;
        cPageControl* control = m_Host->FindControl(std::to_wstring(id), error);
        EXPECT_NE(control, nullptr) << error;
        return *control;
    }
    void Pick(long box, const wchar_t* name)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SelectByNames(*m_Part, Control(box), {name}, error)) << error;
    }
    // std::to_wstring writes six decimals, so pi/2 arrives as 1.570796. A test that needs the
    // value the page really works with reads it back from the box.
    void SetNumber(long id, double value)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SetValue(Control(id), std::to_wstring(value), error)) << error;
    }
    // False means the page refused to close, which is what a declined warning leads to.
    bool PressOk()
    {
        std::string error;
        return m_Host->UserClose(swPropertyManagerPageClose_Okay, error);
    }
    // Queues the button for a message box, so it has to be called before the press that brings the
    // box up.
    void Answer(int button)
    {
        stAnswer answer;
        answer.button = button;
        m_Answers.Push(answer);
    }
    cPartGeometry& Geometry() { return *cPartGeometry::Of(*m_Part); }
    // A plane through the point with the normal, as a feature of the part; its name.
    std::wstring AddPlane(const gp_Pnt& point, const gp_Dir& normal)
    {
        // gp_Ax3 made from a point and a normal chooses the X direction itself, so a frame from
        // such a plane is checked by its normal and origin, not by its in-plane axes.
        return Geometry().AddPlane(MakeHostObject<cRefPlane>(gp_Ax3(point, normal)))->Name();
    }
    // Returned by value, so a position stored before OK does not change when the mesh moves.
    tVector3f Vertex(std::uint32_t i) { return m_Scan->GetMesh()->GetVertex(i)->GetPosition(); }

    cMeshObject* m_Scan = nullptr;
    Page* m_Page = nullptr;
    cPropertyManagerPage* m_Host = nullptr;
};

// The first plane fixes one axis of the frame, and the second has to fix a different one. A second
// plane that cannot do so must leave the first frame untouched.
TEST_F(AlignMeshPageTest, APlaneOffersThePlaneItemsAndASecondPlaneAtRightAnglesGetsTheNextTarget)
{
    Open();
    const std::wstring tilted = AddPlane(gp_Pnt(0.01, 0.02, 0.03), gp_Dir(0, 1, 1));
    Pick(Page::kFirstBoxId, tilted.c_str());
    const cPageControl& combo = Control(Page::kFirstComboId);
    EXPECT_EQ(combo.Items(), (std::vector<std::wstring>{L"Map to Front Plane (OXY)", L"Map to Top Plane (OXZ)",
                                                        L"Map to Right Plane (OYZ)"}));
    EXPECT_EQ(combo.Current(), 0);
    ASSERT_NE(m_Host->Focused(), nullptr);
    EXPECT_EQ(m_Host->Focused()->Id(), Page::kFirstBoxId + 1) << "the focus moves on to the second box";
    // Front: the normal becomes Z, the origin the plane's point.
    const tMatrix34d first = m_Page->GetPageTransformation();
    // gp_Dir scales (0, 1, 1) to unit length, so y and z are both 1/sqrt(2), about 0.7071.
    const double r = 1 / std::sqrt(2.0);
    EXPECT_NEAR(first.GetAxisZ().y, r, 1e-12);
    EXPECT_NEAR(first.GetAxisZ().z, r, 1e-12);
    EXPECT_NEAR(first.GetTranslation().x, 0.01, 1e-12);
    EXPECT_NEAR(first.GetTranslation().z, 0.03, 1e-12);

    // Right Plane is at right angles: Front again is refused, Top (normal to Y) accepted.
    Pick(Page::kFirstBoxId + 1, L"Right Plane");
    EXPECT_EQ(Control(Page::kFirstComboId + 1).Current(), 1);
    const tMatrix34d& both = m_Page->GetPageTransformation();
    // The second plane's normal, model X, has become the frame's Y axis.
    EXPECT_NEAR(both.GetAxisY().x, 1, 1e-12);
    EXPECT_NEAR(both.GetTranslation().x, 0, 1e-12) << "the origin lies on both planes";
    // A determinant of 1 shows that the two normals were completed to a right-handed frame,
    // neither mirrored nor scaled.
    EXPECT_NEAR(both.Determinant(), 1, 1e-12);

    // A parallel plane in the second box: nothing fits, item 0 stays and the first frame holds.
    const std::wstring parallel = AddPlane(gp_Pnt(0, 0, 1), gp_Dir(0, 1, 1));
    Pick(Page::kFirstBoxId + 1, parallel.c_str());
    EXPECT_EQ(Control(Page::kFirstComboId + 1).Current(), 0);
    // The matrix `first` is a copy taken before the second box was filled, so it still holds the
    // frame of the tilted plane alone.
    ExpectSameMatrix(m_Page->GetPageTransformation(), first);
}

TEST_F(AlignMeshPageTest, ThePageTransformationFollowsOffsetsAndRotationsAndOkAppliesItsInverse)
{
    Open();
    Pick(Page::kFirstBoxId, L"Top Plane");
    const tMatrix34d frame = m_Page->GetPageTransformation();
    SetNumber(Page::kFirstOffsetId, 0.01);
    SetNumber(Page::kFirstOffsetId + 1, -0.02);
    SetNumber(Page::kFirstOffsetId + 2, 0.005);
    const double rx = 0.3, ry = -0.2, rz = std::numbers::pi / 2;
    SetNumber(Page::kFirstRotationId, rx);
    SetNumber(Page::kFirstRotationId + 1, ry);
    SetNumber(Page::kFirstRotationId + 2, rz);
    // The number boxes keep the value they were given as text; read them back for the expectation.
    const double d[3] = {Control(35).NumberValue(), Control(36).NumberValue(), Control(37).NumberValue()};
    // The literal ids 35 to 40 must name the same boxes as kFirstOffsetId and kFirstRotationId
    // plus 0 to 2. If the ids are renumbered, the expectation reads other controls.
    const double a[3] = {Control(38).NumberValue(), Control(39).NumberValue(), Control(40).NumberValue()};
    // Each factor multiplies on the right, so the offset runs along the reference frame's own axes
    // and the turns follow about the moved X, then Y, then Z. The angles enter negated: 0.3 typed
    // for X becomes Rotation(0, -0.3). Rotations do not commute, so another order gives another
    // matrix.
    const tMatrix34d expected =
        frame * Translation(d[0], d[1], d[2]) * Rotation(0, -a[0]) * Rotation(1, -a[1]) * Rotation(2, -a[2]);
    ExpectSameMatrix(m_Page->GetPageTransformation(), expected, 1e-9);

    const tVector3f before = Vertex(3);
    Answer(IDYES);
    ASSERT_TRUE(PressOk());
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown()[0].text,
              L"This will transform the mesh to the new position.\nThere is no undo for this "
              L"operation.\nDo you want to continue?");
    EXPECT_EQ(m_Answers.Shown()[0].title, L"ZYLDOR");
    // The scan moves by the inverse of the page's frame: a point at the frame's origin lands on
    // the model origin. Vertices hold floats, hence the wider tolerance of 1e-6.
    const tVector3d moved = expected.TransformPointInverse(tVector3d(before));
    const tVector3f after = Vertex(3);
    EXPECT_NEAR(after.x, moved.x, 1e-6);
    EXPECT_NEAR(after.y, moved.y, 1e-6);
    EXPECT_NEAR(after.z, moved.z, 1e-6);
    EXPECT_TRUE(m_Scan->IsModified());
    // Closing also resets the page's matrix, so the expected motion has to be built before OK is
    // pressed.
    EXPECT_TRUE(m_Page->GetPageTransformation().e[0] == 1 && !m_Page->IsActive());
}

TEST_F(AlignMeshPageTest, DecliningTheWarningKeepsThePageOpenAndTheScanWhereItWas)
{
    Open();
    Pick(Page::kFirstBoxId, L"Right Plane");
    const tVector3f before = Vertex(3);
    Answer(IDNO);
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(m_App->Pages().Shown(), m_Host);
    EXPECT_EQ(Vertex(3), before);

    // With the warning switched off the transformation goes in without a question.
    theApp.GetSettings()->SetInt(L"Preferences", L"WarningAlignMesh", 0);
    EXPECT_TRUE(PressOk());
    // Still the one box from the declined attempt: the second OK asked nothing, and no answer was
    // queued for it.
    EXPECT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_NE(Vertex(3), before);
    // The settings belong to theApp and not to this fixture, so the warning is switched on again
    // for whatever runs next.
    theApp.GetSettings()->SetInt(L"Preferences", L"WarningAlignMesh", 1);
}

// No answer is queued here: without a reference there is nothing to confirm, and OK must still
// close the page.
TEST_F(AlignMeshPageTest, NothingSelectedAppliesNothingAndAsksNothing)
{
    Open();
    const tVector3f before = Vertex(1);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(m_Answers.Shown().empty());
    EXPECT_EQ(Vertex(1), before);
}

TEST_F(AlignMeshPageTest, ResetEmptiesEveryBoxItemCheckAndNumber)
{
    Open();
    Pick(Page::kFirstBoxId, L"Top Plane");
    std::string error;
    // With the pick above filling a box and its item list, this check and the offset below give
    // each kind of control something for the reset to clear.
    ASSERT_TRUE(m_Host->SetValue(Control(Page::kFirstInverseId), L"on", error)) << error;
    SetNumber(Page::kFirstOffsetId, 0.01);
    ASSERT_TRUE(m_Host->Press(Control(Page::kResetId), error)) << error;
    EXPECT_TRUE(Control(Page::kFirstBoxId).Selection().empty());
    EXPECT_TRUE(Control(Page::kFirstComboId).Items().empty());
    EXPECT_FALSE(Control(Page::kFirstInverseId).IsChecked());
    EXPECT_EQ(Control(Page::kFirstOffsetId).NumberValue(), 0);
    ExpectSameMatrix(m_Page->GetPageTransformation(), tMatrix34d());
}

TEST_F(AlignMeshPageTest, AnAxisAndAPointReadFromTheHostFixTheFrame)
{
    Open();
    const std::wstring axis =
        Geometry().AddAxis(cRefAxis::ThroughPoints(gp_Pnt(0.1, 0.2, 0), gp_Pnt(0.1, 0.2, 0.5)))->Name();
    Pick(Page::kFirstBoxId, axis.c_str());
    EXPECT_EQ(Control(Page::kFirstComboId).Items(),
              (std::vector<std::wstring>{L"Map to X axis", L"Map to Y axis", L"Map to Z axis"}));
    std::string error;
    ASSERT_TRUE(m_Host->SetValue(Control(Page::kFirstComboId), L"#2", error)) << error;
    // The axis runs along Z through x = 0.1, y = 0.2, so the foot of the perpendicular from (0.3,
    // 0.4, 0.25) is (0.1, 0.2, 0.25). The point supplies just the height along the axis.
    const std::wstring point = Geometry().AddPoint(MakeHostObject<cRefPoint>(gp_Pnt(0.3, 0.4, 0.25)))->Name();
    Pick(Page::kFirstBoxId + 1, point.c_str());
    EXPECT_EQ(Control(Page::kFirstComboId + 1).Items(), (std::vector<std::wstring>{L"Origin"}));
    // The point projected onto the axis.
    const tVector3d origin = m_Page->GetPageTransformation().GetTranslation();
    EXPECT_NEAR(origin.x, 0.1, 1e-12);
    EXPECT_NEAR(origin.y, 0.2, 1e-12);
    EXPECT_NEAR(origin.z, 0.25, 1e-12);
}

TEST_F(AlignMeshPageTest, SketchLinesAndPointsAreReadInModelCoordinates)
{
    // On the Top plane a sketch's Y axis runs along model -Z.
    std::string error;
    // The sketch is drawn and left before the page opens, so its line and point are picked as
    // entities of a closed sketch.
    ASSERT_TRUE(Geometry().OpenSketch(L"Top Plane", error)) << error;
    CComPtr<IDispatch> managerObject;
    m_Part->get_SketchManager(&managerObject);
    CComQIPtr<ISketchManager> manager(managerObject);
    ASSERT_TRUE(manager);
    CComPtr<ISketchSegment> line;
    CComPtr<ISketchPoint> point;
    // In the sketch the line goes from (0, 0) to (0, 0.1), in the model from the origin to (0, 0,
    // -0.1).
    manager->CreateLine(0, 0, 0, 0, 0.1, 0, &line);
    // Sketch (0.02, 0.03) is model (0.02, 0, -0.03). If both entities were read without
    // conversion, the frame's origin would come out at (0, 0.03, 0).
    manager->CreatePoint(0.02, 0.03, 0, &point);
    ASSERT_TRUE(line && point);
    manager->InsertSketch(VARIANT_TRUE);
    Open();
    // Picks by object instead of by name. The entity is selected in the part under the box's own
    // mark, and then handed to the page as that box's selection.
    const auto pick = [&](long box, IDispatch* entity, long type) {
        long mark = 0;
        Control(box).get_Mark(&mark);
        m_Part->Select(entity, type, true, mark);
        ASSERT_TRUE(m_Host->Select(Control(box), {{entity, type, L"entity"}}, error)) << error;
    };
    pick(Page::kFirstBoxId, line, swSelEXTSKETCHSEGS);
    ASSERT_EQ(Control(Page::kFirstComboId).Items().size(), 3u) << "a line is an axis";
    ASSERT_TRUE(m_Host->SetValue(Control(Page::kFirstComboId), L"Map to Z axis", error)) << error;
    pick(Page::kFirstBoxId + 1, point, swSelEXTSKETCHPOINTS);
    const tMatrix34d& frame = m_Page->GetPageTransformation();
    // The axis keeps the direction from the line's start to its end, which is -Z in the model.
    EXPECT_NEAR(frame.GetAxisZ().z, -1, 1e-12);
    // The point (0.02, 0, -0.03) onto the line through the origin along Z.
    EXPECT_NEAR(frame.GetTranslation().x, 0, 1e-12);
    EXPECT_NEAR(frame.GetTranslation().y, 0, 1e-12);
    EXPECT_NEAR(frame.GetTranslation().z, -0.03, 1e-12);
}

TEST_F(AlignMeshPageTest, AsViewportTakesTheViewFrameFacingTheViewerAtTheWindowCentre)
{
    Open();
    Pick(Page::kFirstBoxId, L"Top Plane");
    std::string error;
    ASSERT_TRUE(m_Host->Press(Control(Page::kAsViewportId), error)) << error;
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    tMatrix34d expected;
    view->GetTransformation().GetMatrix(expected);
    // The inverse of the view's matrix gives the view's axes in model space.
    expected.Invert();
    // A half turn about X keeps X and reverses Y and Z, since cos(pi) is -1; this is what makes Z
    // face the viewer.
    expected = expected * Rotation(0, std::numbers::pi);
    const cModelView& hostView = m_Part->View();
    tVector3d centre;
    // The middle pixel is taken back to a model point, which replaces the translation left by the
    // inversion.
    view->GetTransformation().ScreenToWorld(hostView.Width() / 2, hostView.Height() / 2, centre);
    expected.SetTranslation(centre);
    ExpectSameMatrix(m_Page->GetPageTransformation(), expected, 1e-9);
    EXPECT_TRUE(Control(Page::kFirstBoxId).Selection().empty()) << "the page was reset first";
}

TEST_F(AlignMeshPageTest, AnAttachedEvaluatorAnswersForTheMovedScan)
{
    auto* evaluator =
        static_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*m_Scan, cPointEvaluator::GetPropertyName()));
    evaluator->Evaluate(*m_Scan->GetMesh(), cPointEvaluator::DefaultCellSize, false, 10);
    evaluator->GetTree().SwapFlag(true);
    Open();
    Pick(Page::kFirstBoxId, L"Right Plane");
    SetNumber(Page::kFirstOffsetId, 0.25);
    Answer(IDYES);
    ASSERT_TRUE(PressOk());
    // The evaluator may become ready some time after OK has returned, so it is polled for up to
    // about 4 seconds, 400 times 10 ms.
    for (int wait = 0; wait < 400 && !evaluator->IsReady(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(evaluator->IsReady());
    // The yardstick is a new evaluator built from the moved mesh with the same arguments. An
    // attached one still holding the old positions would measure other distances.
    cPointEvaluator fresh(L"fresh", nullptr);
    fresh.Evaluate(*m_Scan->GetMesh(), cPointEvaluator::DefaultCellSize, false, 10);
    fresh.GetTree().SwapFlag(true);
    for (const tVector3f query : {tVector3f(0.1f, 0.2f, 0.3f), tVector3f(-0.5f, 0.5f, 1.0f), Vertex(2)})
        EXPECT_DOUBLE_EQ(evaluator->FindClosest(query).distance, fresh.FindClosest(query).distance);
}

TEST_F(AlignMeshPageTest, APointCloudMovesThroughItsPlacement)
{
    m_Scan->SetVisible(false);
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", true);
    // Open would select the scan, so its steps are repeated here with the cloud.
    Select({L"cloud"});
    ASSERT_EQ(m_Addin->OnAlignMesh(), S_OK);
    m_Host = m_App->Pages().Shown();
    ASSERT_NE(m_Host, nullptr);
    ASSERT_EQ(m_Page->GetPointCloudObject(), cloud);
    Pick(Page::kFirstBoxId, L"Top Plane");
    const tMatrix34d page = m_Page->GetPageTransformation();
    const tMatrix34d old = cloud->GetCloud()->m_matPlacement;
    Answer(IDYES);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(m_Answers.Shown().at(0).text, L"This will transform the point cloud to the new position.\nThere is no "
                                            L"undo for this operation.\nDo you want to continue?");
    // The inverse stands on the left of the old placement, so the page's motion acts after it, in
    // model space. Both matrices were copied before OK, which changes them.
    tMatrix34d inverse = page;
    inverse.Invert();
    ExpectSameMatrix(cloud->GetCloud()->m_matPlacement, inverse * old);
}

TEST_F(AlignMeshPageTest, HelpTakesOnlyAShortPlainLanguageCode)
{
    Open();
    // The plain two-letter code goes through. A code with characters that would add another
    // parameter, an empty one and one of nine letters all fall back to English.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"de", L"&lang=de"}, {L"x&what=evil", L"&lang=en"}, {L"", L"&lang=en"}, {L"abcdefghi", L"&lang=en"}};
    for (const auto& [code, ending] : cases)
    {
        // Emptied in each round, so that the count of 1 below belongs to this code alone.
        ClearShellExecuteRequests();
        theApp.m_LanguageCode = code;
        std::string error;
        ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
        ASSERT_EQ(ShellExecuteRequests().size(), 1u);
        EXPECT_TRUE(ShellExecuteRequests()[0].file.ends_with(std::wstring(L"?what=alignmesh") + ending))
            << std::string(code, code + std::wcslen(code));
    }
    ClearShellExecuteRequests();
}

} // namespace
