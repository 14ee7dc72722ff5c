/*
 * Drives the interactive alignment page as a user would: a scan or point cloud goes into the part
 * before the page opens, and then typed numbers, button presses and keyed clicks move it. The
 * outcome is read from the page's state and from the mesh or placement, compared byte by byte
 * where a step has to be fully reversed. The ways back are tested along with the moves: Undo,
 * Reset and Cancel. The answer script and the settings live outside the page, so the test that
 * installs a script also removes it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/features/cfeature.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "platform/wgl/headlesssurface.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/streams/scenebuilders.h"
#include "tests/zdforsw/aligntocadpagetest.h"
#include "zdforsw/application/czdforswapp.h"

// Expanding a group closes the other two and sets the mode, while collapsing one leaves the mode
// as it was.
TEST_F(AlignToCADPageTest, ActivationStartsInteractiveAndTheGroupsSetTheModeLikeAnAccordion)
{
    AddScan();
    Open();
    EXPECT_EQ(m_Page->GetMode(), tPage::kModeInteractive);
    EXPECT_EQ(m_Page->GetDragStrength(), 100);
    EXPECT_EQ(Control(tPage::kDragStrength).SliderPosition(), 100);
    EXPECT_EQ(m_Page->GetWidget().GetPixelSize(), 600);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoNone);
    EXPECT_TRUE(Group(L"N Points Align").IsVisible());
    EXPECT_TRUE(Control(tPage::kMoveToModel).IsVisible());
    EXPECT_TRUE(m_Page->GetWidget().IsShown());

    // The steps build on each other. After Fine Alignment is collapsed the mode is still fine
    // alignment, and it changes when the next group is expanded.
    const struct
    {
        const wchar_t* group;
        bool expanded;
        std::int32_t mode;
    } steps[] = {
        {L"N Points Align", true, tPage::kModeNPoints},        {L"Fine Alignment", true, tPage::kModeFineAlignment},
        {L"Fine Alignment", false, tPage::kModeFineAlignment}, {L"N Points Align", true, tPage::kModeNPoints},
        {L"N Points Align", false, tPage::kModeNPoints},       {L"Interactive", true, tPage::kModeInteractive}};
    for (const auto& step : steps)
    {
        Expand(step.group, step.expanded);
        EXPECT_EQ(m_Page->GetMode(), step.mode);
        // After a collapse the state of the other groups is not checked, just the mode and the
        // manipulator.
        if (step.expanded)
        {
            for (const wchar_t* other : {L"Interactive", L"N Points Align", L"Fine Alignment"})
                EXPECT_EQ(Group(other).IsExpanded(), std::wstring(other) == step.group);
        }
        // The manipulator shows in the Interactive mode only.
        EXPECT_EQ(m_Page->GetWidget().IsShown(), step.mode == tPage::kModeInteractive);
    }
}

// Expanding a group may show the frame drawn before, with only the manipulator drawn again: every
// group must still show what a whole redraw shows, the picked points' markers and the manipulator
// included.
TEST_F(AlignToCADPageTest, EachExpandedGroupShowsWhatAWholeRedrawShows)
{
    // Reading pixels needs a real rendering surface, so the test is skipped where none can be
    // opened.
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    AddBoxBody();
    AddScan(ScanMotion());
    Open();
    cModelView& view = m_Part->View();
    // Reads the frame as it stands, without asking for a redraw; that is what lets it reveal a
    // stale one.
    const auto shown = [&view] {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0;
        EXPECT_TRUE(view.ReadFramePixels(pixels, width, height));
        return pixels;
    };
    // Repaints the view before reading, which gives the frame the displayed one is measured
    // against.
    const auto redrawn = [&] {
        view.Repaint();
        return shown();
    };
    std::map<std::wstring, std::vector<std::uint8_t>> frames;
    const auto expand = [&](const wchar_t* group, const std::wstring& name) {
        Expand(group, true);
        // The displayed frame has to be read before redrawn() is called, because the repaint
        // replaces it.
        const std::vector<std::uint8_t> frame = shown();
        EXPECT_EQ(frame, redrawn()) << std::string(name.begin(), name.end());
        frames[name] = frame;
    };
    expand(L"N Points Align", L"points, none picked");
    const tVector3d centre = Corner(7) * 0.5;
    ClickNear(Corner(7), centre, tPage::kCtrlHeld);
    // The scan's corner 7 lies where ScanMotion takes the body's corner 7, so the click and its
    // centre go through the same motion.
    ClickNear(Corner(7, ScanMotion()), ScanMotion().TransformPoint(centre), tPage::kShiftHeld);
    ASSERT_EQ(m_Page->GetPickedPoints().size(), 2u);
    const std::vector<std::uint8_t> markers = redrawn();
    expand(L"Fine Alignment", L"fine");
    expand(L"N Points Align", L"points, two picked");
    expand(L"Interactive", L"interactive");
    expand(L"Fine Alignment", L"fine again");
    expand(L"Interactive", L"interactive again");
    // The markers and the manipulator are drawn: the frames tell the groups apart.
    EXPECT_EQ(frames[L"points, two picked"], markers);
    // The markers belong to the N Points group: with two points picked, its frame differs from
    // that of Fine Alignment.
    EXPECT_NE(frames[L"points, two picked"], frames[L"fine"]);
    // With nothing picked, the two groups look alike, so the difference above comes from the
    // markers.
    EXPECT_EQ(frames[L"points, none picked"], frames[L"fine"]);
    EXPECT_NE(frames[L"interactive"], frames[L"fine"]);
    // Passing through the other groups leaves no trace in the frame.
    EXPECT_EQ(frames[L"fine again"], frames[L"fine"]);
}

TEST_F(AlignToCADPageTest, APointCloudGetsNeitherTheMeshOnlyGroupsNorMoveToModel)
{
    cVectorPointCloudObject* cloud = MakeCloud(40, false, false);
    ASSERT_TRUE(m_Document->GetScene().AddObject(cloud));
    cloud->SetVisible(true);
    Open();
    EXPECT_FALSE(Group(L"N Points Align").IsVisible());
    EXPECT_FALSE(Group(L"Fine Alignment").IsVisible());
    EXPECT_FALSE(Control(tPage::kMoveToModel).IsVisible());

    // Typed offsets move the placement only; undo puts its twelve doubles back exactly.
    const tMatrix34d before = cloud->GetCloud()->m_matPlacement;
    SetNumber(tPage::kOffsetX, 0.25);
    SetNumber(tPage::kRotateZ, 0.5);
    Press(tPage::kOffsetsApply);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoCloudPlacement);
    EXPECT_GT((cloud->GetCloud()->m_matPlacement.GetTranslation() - before.GetTranslation()).Length(), 0.1);
    Undo();
    // Compared bit by bit because undo has to return the stored placement; multiplying by the
    // inverse motion could leave rounding errors.
    EXPECT_EQ(std::memcmp(&cloud->GetCloud()->m_matPlacement, &before, sizeof(tMatrix34d)), 0);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoNone);
}

TEST_F(AlignToCADPageTest, TypedOffsetsTurnAboutTheReferenceOrTheManipulatorAndUndoRestoresTheMesh)
{
    cMeshObject* scan = AddScan();
    cPartGeometry& geometry = *cPartGeometry::Of(*m_Part);
    const std::wstring pivot = geometry.AddPoint(MakeHostObject<cRefPoint>(gp_Pnt(0.02, 0.0, 0.0)), L"Pivot")->Name();
    const std::wstring spine =
        geometry.AddAxis(MakeHostObject<cRefAxis>(gp_Pnt(0.0, 0.0, 0.0), gp_Pnt(0.0, 0.05, 0.0)), L"Spine")->Name();
    Open();

    // One way of fixing the frame for the offsets: a point, an axis, or no reference, where the
    // manipulator at the centre of the scan's bounding box takes over.
    struct stCase
    {
        const std::wstring* reference;
        // The frame F the offsets are given in.
        tMatrix34d frame;
        bool rotationsAboutXY;
    };
    tMatrix34d atPivot, alongSpine, atCentre;
    atPivot.SetTranslation(0.02, 0.0, 0.0);
    // For an axis, the frame starts on the spine and takes its first direction, (0, 1, 0), from
    // it.
    alongSpine.SetFrame(tVector3d(0, 0, 0), tVector3d(0, 1, 0), tVector3d(1, 0, 0));
    atCentre.SetTranslation(tVector3d(scan->GetBoundingBox()->GetCenter()));
    const stCase cases[] = {{&pivot, atPivot, true}, {&spine, alongSpine, false}, {nullptr, atCentre, true}};
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.reference ? "reference" : "manipulator");
        std::string error;
        m_Part->ClearSelection();
        // Both the part's selection and the page's box are emptied, or the reference of the
        // previous case would carry over into the next.
        ASSERT_TRUE(m_Host->ClearSelection(Control(tPage::kReference), error)) << error;
        if (c.reference)
        {
            ASSERT_TRUE(m_Part->SelectByName(*c.reference, L"", false, 0));
            const stSelectedItem& picked = m_Part->Selection().Items().back();
            ASSERT_TRUE(m_Host->Select(Control(tPage::kReference), {{picked.object, picked.type, *c.reference}}, error))
                << error;
        }
        EXPECT_EQ(m_Page->IsReferenceValid(), c.reference != nullptr);
        // For the axis the X rotation box is disabled, yet the 0.1 set in it below still enters
        // the expected motion.
        EXPECT_EQ(Control(tPage::kRotateX).IsEnabled(), c.rotationsAboutXY);

        const std::vector<std::uint8_t> before = MeshBytes(scan);
        std::vector<tVector3d> corners;
        for (unsigned i = 0; i < 8; ++i)
            corners.push_back(VertexOf(scan, i));
        const double d[3] = {0.003, -0.002, 0.001}, r[3] = {0.1, -0.2, 0.3};
        for (int k = 0; k < 3; ++k)
        {
            // Counting on from kOffsetX and kRotateX needs the X, Y and Z ids to be consecutive.
            SetNumber(tPage::kOffsetX + k, d[k]);
            SetNumber(tPage::kRotateX + k, r[k]);
        }
        Press(tPage::kOffsetsApply);

        tMatrix34d local;
        local.TranslateBy(d[0], d[1], d[2]);
        local.RotateAroundAxisX(r[0]);
        local.RotateAroundAxisY(r[1]);
        local.RotateAroundAxisZ(r[2]);
        tMatrix34d inverse = c.frame;
        inverse.Invert();
        // A point is taken into the reference frame, moved there and taken back. The pivot (0.02,
        // 0, 0) is the origin of its own frame, so the rotations turn about it and not about the
        // model origin.
        const tMatrix34d expected = c.frame * local * inverse;
        for (unsigned i = 0; i < 8; ++i)
            EXPECT_LT((VertexOf(scan, i) - expected.TransformPoint(corners[i])).Length(), 1e-7) << i;
        // Apply empties the boxes, so pressing it again would not repeat the motion.
        for (const long id :
             {tPage::kOffsetX, tPage::kOffsetY, tPage::kOffsetZ, tPage::kRotateX, tPage::kRotateY, tPage::kRotateZ})
            EXPECT_EQ(Control(id).NumberValue(), 0.0) << id;
        EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoMesh);

        Undo();
        // The motion is checked within 1e-7 because vertices hold floats, but undo has to return
        // exactly the same bytes.
        EXPECT_EQ(MeshBytes(scan), before);
        EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoNone);
        // A second undo finds nothing to restore.
        Undo();
        EXPECT_EQ(MeshBytes(scan), before);
    }
}

// Undo here swaps in another mesh object instead of writing positions back, so an evaluator built
// from the old mesh must not stay attached.
TEST_F(AlignToCADPageTest, UndoOfAReplacedMeshDetachesWhatHeldTheOldOne)
{
    cMeshObject* scan = AddScan();
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*scan, cPointEvaluator::GetPropertyName()));
    ASSERT_NE(evaluator, nullptr);
    evaluator->Evaluate(*scan->GetMesh(), 0.0005f, false, 10);
    Open();
    // Kept for comparing addresses; after the undo it must not be followed.
    const cMesh* old = scan->GetMesh();
    SetNumber(tPage::kOffsetZ, 0.01);
    Press(tPage::kOffsetsApply);
    // Cleared after Apply, so that the flag found at the end can come from the undo alone.
    scan->SetModified(false);
    Undo();
    EXPECT_NE(scan->GetMesh(), old);
    EXPECT_FALSE(scan->HasProperty(cPointEvaluator::GetPropertyName()));
    EXPECT_TRUE(scan->IsModified());
}

TEST_F(AlignToCADPageTest, ANegativeSearchToleranceBecomesTheSmallestAndIsStored)
{
    AddScan();
    Open();
    VARIANT_BOOL ignored = VARIANT_FALSE;
    // A host that lets a typed value past the range.
    static_cast<IPropertyManagerPageNumberbox&>(Control(tPage::kSearchTolerance))
        .SetRange2(swNumberBox_Length, -1e8, 1e8, VARIANT_TRUE, 0.0005, 0.0005, 0.0005, &ignored);
    // The part has nothing to align to: each Apply says so, after the tolerance is taken.
    cAnswerQueue answers;
    stAnswer ok;
    ok.button = IDOK;
    // One answer for each of the three cases below, as each Apply brings up one message box.
    for (int i = 0; i < 3; ++i)
        answers.Push(ok);
    SetAnswerScript(&answers);
    // A negative value is replaced, -3 by 1e-5, but zero is not negative and stays zero.
    for (const auto& [typed, kept] : {std::pair{-3.0, 1e-5}, std::pair{0.0, 0.0}, std::pair{0.002, 0.002}})
    {
        SetNumber(tPage::kSearchTolerance, typed);
        Press(tPage::kFineAlignApply);
        EXPECT_EQ(Control(tPage::kSearchTolerance).NumberValue(), kept) << typed;
        EXPECT_EQ(m_Page->GetFineAlignTolerance(), kept) << typed;
        // Starts at -1, which matches none of the kept values, so a read that fills nothing in
        // cannot pass.
        double stored = -1;
        EXPECT_TRUE(theApp.GetSettings()->GetDouble(L"Preferences", L"FineAlignTolerance", stored));
        EXPECT_EQ(stored, kept) << typed;
    }
    // The script points at a local queue, so it has to be taken off before the queue goes out of
    // scope.
    SetAnswerScript(nullptr);
    EXPECT_EQ(answers.Remaining(), 0u);
}

// Points are paired by the order of picking: the first scan point belongs to the first reference
// point, and so on. The same button applies the registration and then takes it back.
TEST_F(AlignToCADPageTest, FourPickedPairsRegisterTheScanOntoTheBodyAndResetRestoresIt)
{
    AddBoxBody();
    const tMatrix34d motion = ScanMotion();
    cMeshObject* scan = AddScan(motion);
    Open();
    Expand(L"N Points Align", true);
    const std::vector<std::uint8_t> imported = MeshBytes(scan);
    const tVector3d centre = Corner(7) * 0.5;

    // Ctrl and Shift together pick nothing.
    ClickNear(Corner(7), centre, tPage::kCtrlHeld | tPage::kShiftHeld);
    EXPECT_TRUE(m_Page->GetPickedPoints().empty());

    const unsigned corners[4] = {7, 3, 5, 6};
    for (const unsigned c : corners)
        ClickNear(Corner(c), centre, tPage::kCtrlHeld);
    for (int k = 0; k < 4; ++k)
    {
        // Checked before each click, so with 0, 1, 2 and 3 scan points against four reference
        // points; the fourth pair is what enables the button.
        EXPECT_FALSE(Control(tPage::kPointsApply).IsEnabled()) << k;
        ClickNear(Corner(corners[k], motion), motion.TransformPoint(centre), tPage::kShiftHeld);
    }
    ASSERT_EQ(m_Page->GetPickedPoints().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(m_Page->GetPickedPoints()[i].isRefPoint, i < 4 ? 1 : 0) << i;
    EXPECT_TRUE(Control(tPage::kPointsApply).IsEnabled());

    Press(tPage::kPointsApply);
    ASSERT_TRUE(m_Page->IsRegistrationApplied());
    // All eight corners are compared although four were picked, which shows that the whole scan
    // was moved correctly.
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_LT((VertexOf(scan, i) - Corner(i)).Length(), 1e-4) << i;
    // The scan markers moved with the scan onto their partners; the reference ones stayed.
    for (int k = 0; k < 4; ++k)
        EXPECT_LT((m_Page->GetPickedPoints()[4 + k].point - m_Page->GetPickedPoints()[k].point).Length(), 1e-4) << k;
    EXPECT_EQ(Control(tPage::kPointsApply).Caption(), L"Reset");
    // While a registration is applied, the points it was computed from cannot be removed.
    EXPECT_FALSE(Control(tPage::kRemoveAllPoints).IsEnabled());

    Press(tPage::kPointsApply);
    EXPECT_EQ(MeshBytes(scan), imported);
    EXPECT_FALSE(m_Page->IsRegistrationApplied());
    EXPECT_EQ(Control(tPage::kPointsApply).Caption(), L"Apply");

    // One more pick after "Apply" does not take the registration's way back away.
    Press(tPage::kPointsApply);
    ClickNear(Corner(7), centre, tPage::kCtrlHeld);
    EXPECT_EQ(m_Page->GetPickedPoints().size(), 9u);
    // Five reference points now face four scan points, but the button stays enabled because it
    // stands for Reset.
    EXPECT_TRUE(Control(tPage::kPointsApply).IsEnabled());
    Press(tPage::kPointsApply);
    EXPECT_EQ(MeshBytes(scan), imported);
    // Reset also returns the points to those held at Apply, so the ninth one goes.
    EXPECT_EQ(m_Page->GetPickedPoints().size(), 8u);
    EXPECT_FALSE(m_Page->IsRegistrationApplied());
}

// Points on one line leave the rotation about that line open, so no registration can be computed
// from them.
TEST_F(AlignToCADPageTest, CollinearReferencePointsChangeNothing)
{
    AddBoxBody();
    cMeshObject* scan = AddScan(ScanMotion());
    Open();
    Expand(L"N Points Align", true);
    const std::vector<std::uint8_t> before = MeshBytes(scan);
    const tVector3d centre = Corner(7) * 0.5;
    // Three points along the top edge from corner 6 to corner 7, and a fourth on it too.
    for (const double t : {0.1, 0.4, 0.7, 0.9})
        ClickNear(Corner(6) + (Corner(7) - Corner(6)) * t, centre, tPage::kCtrlHeld);
    for (const unsigned c : {7u, 3u, 5u, 6u})
        ClickNear(Corner(c, ScanMotion()), ScanMotion().TransformPoint(centre), tPage::kShiftHeld);
    // The button goes by the number of pairs, not by their position; the collinear points are
    // turned down when it is pressed.
    ASSERT_TRUE(Control(tPage::kPointsApply).IsEnabled());
    Press(tPage::kPointsApply);
    EXPECT_FALSE(m_Page->IsRegistrationApplied());
    EXPECT_EQ(MeshBytes(scan), before);
    EXPECT_EQ(m_Page->GetPickedPoints().size(), 8u);
}

TEST_F(AlignToCADPageTest, RemoveAllPointsIsUndoneAndPlainClicksTakeTheNearestSurface)
{
    AddBoxBody();
    AddScan(ScanMotion());
    Open();
    Expand(L"N Points Align", true);
    const tVector3d centre = Corner(7) * 0.5;
    ClickNear(Corner(7), centre, tPage::kCtrlHeld);
    ClickNear(Corner(7, ScanMotion()), ScanMotion().TransformPoint(centre), tPage::kShiftHeld);
    // No key is held, so the page itself decides which surface the click belongs to.
    ClickNear(Corner(3), centre, 0);
    const std::vector<stPickedPoint> picked = m_Page->GetPickedPoints();
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_TRUE(Control(tPage::kRemoveAllPoints).IsEnabled());
    Press(tPage::kRemoveAllPoints);
    EXPECT_TRUE(m_Page->GetPickedPoints().empty());
    EXPECT_FALSE(Control(tPage::kRemoveAllPoints).IsEnabled());
    Undo();
    EXPECT_EQ(m_Page->GetPickedPoints(), picked);
    // Undo of the last pick takes that pick away.
    ClickNear(Corner(5), centre, tPage::kCtrlHeld);
    // Takes back one pick, unlike the undo above, which brought back all three points at once.
    Undo();
    EXPECT_EQ(m_Page->GetPickedPoints(), picked);
}

TEST_F(AlignToCADPageTest, CancelPutsTheScanBackAndOkKeepsIt)
{
    for (const long reason : {swPropertyManagerPageClose_Cancel, swPropertyManagerPageClose_Okay})
    {
        SCOPED_TRACE(reason);
        cMeshObject* scan = AddScan();
        const tVector3d start = VertexOf(scan, 0);
        Open();
        // Two separate applies of 0.01 add up to 0.02. Cancel has to return to the position at
        // opening, not merely undo the last step.
        for (int k = 0; k < 2; ++k)
        {
            SetNumber(tPage::kOffsetX, 0.01);
            Press(tPage::kOffsetsApply);
        }
        std::string error;
        ASSERT_TRUE(m_Host->UserClose(reason, error)) << error;
        EXPECT_FALSE(m_Page->IsActive());
        const double moved = (VertexOf(scan, 0) - start).x;
        EXPECT_NEAR(moved, reason == swPropertyManagerPageClose_Okay ? 0.02 : 0.0, 1e-7);
        // Removed so that the next round opens the page with its own scan alone.
        m_Document->GetScene().DeleteObject(scan);
    }
}
