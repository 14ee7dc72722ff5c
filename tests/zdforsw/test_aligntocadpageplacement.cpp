// Placing the scan on the Align Interactively page: drags of the manipulator's handles scaled by
// the drag strength, "Move to Model", "As Viewport" and the reference that takes the manipulator
// away.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/pick/pickpixels.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/streams/scenebuilders.h"
#include "tests/zdforsw/aligntocadpagetest.h"
#include "zdforsw/image/cgdipimage.h"

namespace
{

constexpr std::int32_t kArrowX = 4;
constexpr std::int32_t kRingZ = 12;
constexpr std::int32_t kSphereX = 13;

class ScanPlacementTest : public AlignToCADPageTest
{
protected:
    CDocView& View() { return *m_Document->GetActiveDocView(); }
    const cZDWTransformation& Transformation() { return View().GetTransformation(); }
    // A pixel of the handle in the manipulator's pick image: the one nearest the middle of them all.
    // The pointer moved over the view's corner, beside every handle, has the page draw the image as
    // in a session: the view's last repaint told the page that its image was stale.
    POINT HandlePixel(std::int32_t handle)
    {
        m_Part->View().Mouse(eMouseAction::Move, 0, 0);
        cGDIPImage* image = View().GetImage();
        EXPECT_NE(image, nullptr);
        if (!image)
            return {-1, -1};
        const auto* bits = static_cast<const std::uint8_t*>(image->LockBits(nullptr, true));
        const stPickPixels pixels{bits, image->GetWidth(), image->GetHeight(), image->GetStride()};
        std::vector<POINT> found;
        for (std::int32_t y = 0; y < pixels.height; ++y)
            for (std::int32_t x = 0; x < pixels.width; ++x)
                if (std::uint32_t id = 0; ReadPickId(pixels, x, y, id) && id == kWidgetPickBase + handle)
                    found.push_back({x, y});
        image->UnlockBits();
        EXPECT_FALSE(found.empty()) << "handle " << handle;
        if (found.empty())
            return {-1, -1};
        double mx = 0, my = 0;
        for (const POINT& p : found)
        {
            mx += p.x;
            my += p.y;
        }
        mx /= found.size();
        my /= found.size();
        return *std::min_element(found.begin(), found.end(), [&](const POINT& a, const POINT& b) {
            return std::hypot(a.x - mx, a.y - my) < std::hypot(b.x - mx, b.y - my);
        });
    }
    // Hover, press, move in steps with the button held, release.
    void Drag(POINT from, POINT to, int steps = 5)
    {
        cModelView& view = m_Part->View();
        view.Mouse(eMouseAction::Move, from.x, from.y);
        view.Mouse(eMouseAction::LeftDown, from.x, from.y);
        for (int i = 1; i <= steps; ++i)
            view.Mouse(eMouseAction::DragMove, from.x + (to.x - from.x) * i / steps,
                       from.y + (to.y - from.y) * i / steps);
        view.Mouse(eMouseAction::LeftUp, to.x, to.y);
    }
    void SetStrength(int percent)
    {
        std::string error;
        ASSERT_TRUE(m_Host->SetValue(Control(tPage::kDragStrength), std::to_wstring(percent), error)) << error;
        ASSERT_EQ(m_Page->GetDragStrength(), percent);
    }
    // Two picked points, so that their clearing shows.
    void PickTwoPoints()
    {
        m_Page->ClearPickedPoints();
        Expand(L"N Points Align", true);
        const tVector3d centre = Corner(7) * 0.5;
        ClickNear(Corner(7), centre, tPage::kCtrlHeld);
        ClickNear(Corner(3), centre, tPage::kCtrlHeld);
        ASSERT_EQ(m_Page->GetPickedPoints().size(), 2u);
        Expand(L"Interactive", true);
    }
    // The scan's turn about world z since `before`, from its first edge.
    static double TurnAboutZ(cMeshObject* scan, const std::vector<tVector3d>& before)
    {
        const tVector3d a = before[1] - before[0], b = VertexOf(scan, 1) - VertexOf(scan, 0);
        return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    }
    static std::vector<tVector3d> Vertices(cMeshObject* scan)
    {
        std::vector<tVector3d> out;
        for (unsigned i = 0; i < scan->GetMesh()->GetVertexCount(); ++i)
            out.push_back(VertexOf(scan, i));
        return out;
    }
};

} // namespace

TEST_F(ScanPlacementTest, AnArrowDragMovesByTheStrengthsShareOfTheMouseAndIsUndoneWhole)
{
    AddBoxBody();
    cMeshObject* scan = AddScan();
    Open(L"*Front");
    for (const int strength : {100, 50, 0})
    {
        SCOPED_TRACE(strength);
        PickTwoPoints();
        SetStrength(strength);
        const std::vector<std::uint8_t> before = MeshBytes(scan);
        const tVector3d start = VertexOf(scan, 0);
        const POINT from = HandlePixel(kArrowX);
        Drag(from, {from.x + 50, from.y});
        const double expected = Transformation().PixelsToWorldLength(50) * strength / 100.0;
        const tVector3d moved = VertexOf(scan, 0) - start;
        EXPECT_NEAR(moved.x, expected, 1e-3 * Transformation().PixelsToWorldLength(50));
        EXPECT_NEAR(moved.y, 0.0, 1e-9);
        EXPECT_NEAR(moved.z, 0.0, 1e-9);
        // Even a drag that moves nothing is one placement: the points are gone and undo is ready.
        EXPECT_TRUE(m_Page->GetPickedPoints().empty());
        EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoMesh);
        EXPECT_FALSE(m_Page->IsDragInProgress());
        // The manipulator followed the scan.
        EXPECT_LT((m_Page->GetWidget().GetPlacement().GetTranslation() - tVector3d(scan->GetBoundingBox()->GetCenter()))
                      .Length(),
                  1e-6);
        Undo();
        EXPECT_EQ(MeshBytes(scan), before);
    }
}

TEST_F(ScanPlacementTest, ARingDragAtHalfStrengthTurnsHalfAsFar)
{
    cMeshObject* scan = AddScan();
    Open(L"*Front");
    double turns[2] = {0, 0};
    for (int k = 0; k < 2; ++k)
    {
        SetStrength(k == 0 ? 100 : 50);
        const std::vector<tVector3d> before = Vertices(scan);
        const POINT from = HandlePixel(kRingZ);
        // Across the ring about the centre on the screen.
        std::int32_t cx = 0, cy = 0;
        Transformation().WorldToScreen(m_Page->GetWidget().GetPlacement().GetTranslation(), cx, cy);
        const double angle = std::atan2(from.y - cy, from.x - cx) + 0.5;
        const double radius = std::hypot(from.x - cx, from.y - cy);
        Drag(from,
             {static_cast<LONG>(std::lround(cx + radius * std::cos(angle))),
              static_cast<LONG>(std::lround(cy + radius * std::sin(angle)))},
             8);
        turns[k] = TurnAboutZ(scan, before);
        // A turn about z alone: the box keeps its depth.
        for (unsigned i = 0; i < before.size(); ++i)
            EXPECT_NEAR(VertexOf(scan, i).z, before[i].z, 1e-7);
        Undo();
    }
    EXPECT_GT(std::abs(turns[0]), 0.01);
    EXPECT_NEAR(turns[1] / turns[0], 0.5, 0.02);
}

TEST_F(ScanPlacementTest, AScaleStepIsNotAppliedAndAPressBesideTheHandlesMovesNothing)
{
    cMeshObject* scan = AddScan();
    Open(L"*Front");
    const std::vector<std::uint8_t> before = MeshBytes(scan);
    // The page hides the spheres; shown once, they could be picked and dragged.
    m_Page->GetWidget().SetScaleHandlesShown(true);
    const POINT sphere = HandlePixel(kSphereX);
    Drag(sphere, {sphere.x + 40, sphere.y});
    EXPECT_EQ(MeshBytes(scan), before);

    Drag({5, 5}, {60, 40});
    EXPECT_EQ(MeshBytes(scan), before);
}

TEST_F(ScanPlacementTest, MoveToModelPutsTheBoxCentreOnTheBodiesOrOnTheOrigin)
{
    // Without a body first: the body then stays for the second round.
    for (const bool body : {false, true})
    {
        SCOPED_TRACE(body ? "body" : "no body");
        if (body)
            AddBoxBody();
        tMatrix34d away;
        away.SetTranslation(0.03, -0.02, 0.01);
        cMeshObject* scan = AddScan(away * ScanMotion());
        Open();
        const std::vector<std::uint8_t> before = MeshBytes(scan);
        Press(tPage::kMoveToModel);
        const tVector3d target = body ? Corner(7) * 0.5 : tVector3d();
        EXPECT_LT((tVector3d(scan->GetBoundingBox()->GetCenter()) - target).Length(), 1e-7);
        EXPECT_LT((m_Page->GetWidget().GetPlacement().GetTranslation() - target).Length(), 1e-6);
        Undo();
        EXPECT_EQ(MeshBytes(scan), before);

        std::string error;
        ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
        m_Document->GetScene().DeleteObject(scan);
    }
}

// What the viewport showed right of and above its centre lies along +X and +Y afterwards, the
// point under the centre at the origin, and the host shows its front view.
TEST_F(ScanPlacementTest, AsViewportTurnsTheScreenAxesOntoTheWorldAxes)
{
    cMeshObject* scan = AddScan(ScanMotion());
    Open();
    const cZDWTransformation view = Transformation();
    const RECT viewport = View().GetViewport();
    const double cx = (viewport.left + viewport.right) / 2, cy = (viewport.top + viewport.bottom) / 2;
    const double pixel = view.PixelsToWorldLength(1000) / 1000.0;
    std::vector<std::pair<double, double>> onScreen;
    for (unsigned i = 0; i < 8; ++i)
    {
        std::int32_t x = 0, y = 0;
        view.WorldToScreen(VertexOf(scan, i), x, y);
        onScreen.emplace_back((x - cx) * pixel, (cy - y) * pixel);
    }
    const std::vector<std::uint8_t> before = MeshBytes(scan);
    // The box's depth along the view: unchanged by the turn.
    const double edge = (VertexOf(scan, 7) - VertexOf(scan, 0)).Length();

    Press(tPage::kAsViewport);
    EXPECT_EQ(m_Part->View().Orientation(), L"*Front");
    for (unsigned i = 0; i < 8; ++i)
    {
        // Screen positions are whole pixels.
        EXPECT_NEAR(VertexOf(scan, i).x, onScreen[i].first, 1.5 * pixel) << i;
        EXPECT_NEAR(VertexOf(scan, i).y, onScreen[i].second, 1.5 * pixel) << i;
    }
    EXPECT_NEAR((VertexOf(scan, 7) - VertexOf(scan, 0)).Length(), edge, 1e-7);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoMesh);
    Undo();
    EXPECT_EQ(MeshBytes(scan), before);
}

TEST_F(ScanPlacementTest, AsViewportMovesAPointCloudByItsPlacement)
{
    cVectorPointCloudObject* cloud = MakeCloud(40, false, false);
    ASSERT_TRUE(m_Document->GetScene().AddObject(cloud));
    cloud->SetVisible(true);
    Open();
    const tMatrix34d before = cloud->GetCloud()->m_matPlacement;
    Press(tPage::kAsViewport);
    EXPECT_EQ(m_Page->GetUndoKind(), tPage::kUndoCloudPlacement);
    EXPECT_FALSE(cloud->GetCloud()->m_matPlacement.IsIdentity(1e-6));
    Undo();
    EXPECT_TRUE(cloud->GetCloud()->m_matPlacement == before);
}

TEST_F(ScanPlacementTest, AReferenceAxisTakesTheManipulatorAway)
{
    cMeshObject* scan = AddScan();
    cPartGeometry& geometry = *cPartGeometry::Of(*m_Part);
    const std::wstring spine =
        geometry.AddAxis(MakeHostObject<cRefAxis>(gp_Pnt(0.0, 0.0, 0.0), gp_Pnt(0.0, 0.05, 0.0)), L"Spine")->Name();
    Open(L"*Front");
    const POINT arrow = HandlePixel(kArrowX);
    std::string error;
    ASSERT_TRUE(m_Part->SelectByName(spine, L"", false, 0));
    const stSelectedItem& picked = m_Part->Selection().Items().back();
    ASSERT_TRUE(m_Host->Select(Control(tPage::kReference), {{picked.object, picked.type, spine}}, error)) << error;
    ASSERT_TRUE(m_Page->IsReferenceValid());
    EXPECT_FALSE(Control(tPage::kRotateX).IsEnabled());
    EXPECT_FALSE(Control(tPage::kRotateY).IsEnabled());
    EXPECT_TRUE(Control(tPage::kRotateZ).IsEnabled());

    const std::vector<std::uint8_t> before = MeshBytes(scan);
    Drag(arrow, {arrow.x + 50, arrow.y});
    EXPECT_EQ(m_Page->GetWidget().GetCurrentHandle(), 0);
    EXPECT_EQ(MeshBytes(scan), before);
}
