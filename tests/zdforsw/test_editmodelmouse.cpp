// The Edit Model page under the mouse, on the 3 x 3-face cage of the view fixture with snapping
// off: the add-face tools, the press and double-click, drags of the selection (threshold, slide
// directions, pinned surface points, symmetry, fixed points), the release's welds and box
// selection, the duplication at a drag start, and the ray pick through the reference meshes.
#include "tests/zdforsw/editmodelviewtest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/system/processorcount.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/capture.h"
#include "platform/win32/keyboard.h"
#include "scene/cdrawoptions.h"
#include "scene/cmeshobject.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "zdforsw/pages/editmodel/cdcstateguard.h"

namespace
{

// Selection is held in two state bits. The tests set the surface bit when they select by hand, and
// pass the mask of both where an element must have lost its selection altogether.
constexpr std::uint32_t kSurfaceLayer = ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | kSurfaceLayer;

// A control point steers the surface but need not lie on it, so the tests read two positions per
// vertex: Limit for the point on the surface, Control for the cage point. Pixels to press are
// taken from the surface point. Which of the two an operation has to move depends on the case, so
// an assertion on the wrong one can fail although the drag was right.
tVector3f Limit(const cSubDVertex* v) { return tVector3f(v->GetReferencePosition().GetPosition()); }
tVector3f Control(const cSubDVertex* v) { return tVector3f(v->m_point.GetPosition()); }
// The subtraction is done in float before widening, so two equal positions give exactly 0.0 and a
// test may compare with EXPECT_EQ for "did not move".
double Gap(const tVector3f& a, const tVector3f& b) { return tVector3d(a - b).Length(); }

// Gestures are built here from single mouse actions sent to the part's view, so a test passes
// through the same press, move and release handling as a user's drag. Tests that call the
// selection drag directly skip that handling and have to prepare the selection themselves.
class EditModelMouseTest : public EditModelViewTest
{
protected:
    void SetPreferences() override { theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 0); }
    void TearDown() override
    {
        // Alt is lifted before the base class tears down, so a test that ends early with the key
        // held does not pass it on to the next one.
        SetAsyncKeyDown(VK_MENU, false);
        EditModelViewTest::TearDown();
    }
    // The keys argument carries the Windows mouse flags: 4 for Shift, 8 for Ctrl, 0 for none. Alt
    // has no such flag and is set through SetAsyncKeyDown instead.
    void Mouse(eMouseAction action, POINT p, long keys = 0) { m_Part->View().Mouse(action, p.x, p.y, keys); }
    void Click(POINT p, long keys = 0)
    {
        // The pointer moves first because a press acts on what lies under it, and that hover
        // element is brought up to date by the move.
        MoveTo(p);
        Mouse(eMouseAction::LeftDown, p, keys);
        Mouse(eMouseAction::LeftUp, p, keys);
    }
    // Button down at a, moves in steps to b with the button held, up at b.
    void Drag(POINT a, POINT b, long keys = 0, int steps = 4)
    {
        MoveTo(a);
        Mouse(eMouseAction::LeftDown, a, keys);
        // Multiplying before dividing keeps the integer path exact at its end: with i equal to
        // steps the pointer is on b. A drag of -5 pixels in 4 steps passes -1, -2 and -3 before it
        // reaches -5. With no steps the loop is skipped and the release follows the press
        // directly.
        for (int i = 1; i <= steps; ++i)
            Mouse(eMouseAction::DragMove, {a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps}, keys);
        Mouse(eMouseAction::LeftUp, b, keys);
    }
    // The point is taken on the plane z = 0, where the fixture's flat cage lies, with its vertices
    // at whole numbers. At(2.5, 2.5) is therefore the middle of the last face.
    POINT At(float x, float y) const { return PixelOf(tVertex<float>(x, y, 0.0f)); }
    static POINT Offset(POINT p, LONG dx, LONG dy) { return {p.x + dx, p.y + dy}; }
    // The vertices are stored row by row, four to a row, with i along x and j along y: Grid(2, 1)
    // is entry 6. Both indices must lie in 0 to 3. The pointers come from the fixture's list, so a
    // test that copies another surface into the cage has to walk the cage's own lists instead.
    cSubDVertex* Grid(int i, int j) const { return m_Points[std::size_t(j * 4 + i)]; }
    // The two grid positions must be neighbours, since only then does an edge join them.
    cSubDEdge* EdgeBetween(int i0, int j0, int i1, int j1) const { return Grid(i0, j0)->FindEdgeTo(Grid(i1, j1)); }
    std::uint32_t FaceCount() const { return Cage().GetFaces().GetCount(); }
    // Walks to the end of the face list, which relies on a new face being appended there. The cage
    // must have at least one face, as the result is dereferenced; the tests check the face count
    // first.
    cSubDFace& LastFace() const
    {
        cSubDFace* last = nullptr;
        for (cSubDFace& face : Cage().GetFaces())
            last = &face;
        return *last;
    }
    // The sign of the face's corner-order normal along the viewing direction (+z here).
    static double FacingOfCorners(const cSubDFace& face)
    {
        const auto c = face.GetCorners();
        // The two sides that meet at corner 0 give the normal, and only its sign matters. Corners
        // (0,0), (1,0), (1,1), (0,1) give +1, and the same square listed the other way round gives
        // -1. Two faces look the same way when the product of their values is positive.
        return CrossProduct(Control(c[1]) - Control(c[0]), Control(c[3]) - Control(c[0])).z;
    }
    // Brings the surface up to date after a test has changed the cage directly. It has to run
    // before surface points are read or the mouse is used on the new cage.
    void Rebuild() { Cage().Update(ProcessorCount, true, false, false); }
};

// ---- The add-face tools ----

TEST_F(EditModelMouseTest, FourCornerToolCollectsThreeCornersAndFacesTheViewerEitherWay)
{
    const POINT square[4] = {At(0.2f, 0.2f), At(0.8f, 0.2f), At(0.8f, 0.8f), At(0.2f, 0.8f)};
    double facing = 0.0;
    // The first round goes round the square in one direction and stores the facing, the second
    // presses the same pixels in the order 3, 2, 1, 0. Without correction by the tool the two
    // normals would have opposite signs.
    for (const bool reversed : {false, true})
    {
        const std::uint32_t faces = FaceCount();
        Page()->OnButtonPress(CPMPEditModelPage::kAddQuadFace);
        for (int i = 0; i < 3; ++i)
        {
            Click(square[reversed ? 3 - i : i]);
            ASSERT_NE(Page()->AddFaceTool().GetCornerPicks(), nullptr);
            // The pick count equals the presses made so far, while the cage is untouched and the
            // tool stays active. Only the fourth press may change either.
            EXPECT_EQ(Page()->AddFaceTool().GetCornerPicks()->count, i + 1);
            EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::AddFace);
            EXPECT_EQ(FaceCount(), faces);
        }
        Click(square[reversed ? 0 : 3]);
        EXPECT_EQ(FaceCount(), faces + 1) << reversed;
        EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Select);
        EXPECT_EQ(Page()->AddFaceTool().GetCornerPicks(), nullptr);
        const double now = FacingOfCorners(LastFace());
        EXPECT_NE(now, 0.0);
        if (reversed)
        {
            // The first round has nothing to compare with, so the sign test waits for the second.
            // The product is positive only if both faces look the same way, and neither value can
            // be zero here.
            EXPECT_GT(now * facing, 0.0);
        }
        facing = now;
    }
}

TEST_F(EditModelMouseTest, QuadsWithoutAreaAreRefusedAndBothToolsFaceTheSameWay)
{
    // The four-corner tool over the rectangle's corners, its fourth press first on the third
    // corner (refused: the tool waits for another), then the rectangle tool over the same pixels,
    // its second press first on the first pixel (refused).
    const POINT a = At(1.2f, 1.2f), b = At(1.8f, 1.7f);
    // The corners go round the rectangle, so the quad does not cross itself. Listing a, b and then
    // the other two would fold it.
    const POINT corners[4] = {a, {a.x, b.y}, b, {b.x, a.y}};
    const std::uint32_t faces = FaceCount();
    Page()->OnButtonPress(CPMPEditModelPage::kAddQuadFace);
    // The repeated third pixel is the refused press: the count has to stay at 3 afterwards, so
    // that the proper fourth corner can still complete the face.
    for (const POINT p : {corners[0], corners[1], corners[2], corners[2]})
        Click(p);
    EXPECT_EQ(FaceCount(), faces);
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::AddFace);
    ASSERT_NE(Page()->AddFaceTool().GetCornerPicks(), nullptr);
    EXPECT_EQ(Page()->AddFaceTool().GetCornerPicks()->count, 3);
    Click(corners[3]);
    ASSERT_EQ(FaceCount(), faces + 1);
    const double fourCorners = FacingOfCorners(LastFace());

    // The finished face has put the page back to the select tool, so the add-face tool is opened
    // again before the option switches it to rectangles.
    Page()->OnButtonPress(CPMPEditModelPage::kAddQuadFace);
    Page()->OnOptionCheck(CPMPEditModelPage::kAddRectangularFace);
    Click(a);
    ASSERT_NE(Page()->AddFaceTool().GetRectPicks(), nullptr);
    // One press already gives two picks here, because the opposite corner exists from the start
    // and moves with the pointer. The four-corner tool counts only real presses.
    EXPECT_EQ(Page()->AddFaceTool().GetRectPicks()->count, 2);
    Click(a);
    EXPECT_EQ(FaceCount(), faces + 1);
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::AddFace);

    // The opposite corner follows the pointer; the next press makes the face there.
    MoveTo(b);
    EXPECT_EQ(Page()->AddFaceTool().GetRectPicks()->corners[1].x, b.x);
    Click(b);
    EXPECT_EQ(FaceCount(), faces + 2);
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Select);
    EXPECT_EQ(Page()->AddFaceTool().GetRectPicks(), nullptr);
    for (const cSubDVertex* corner : LastFace().GetCorners())
    {
        const POINT p = PixelOf(corner->m_point);
        // Going from pixel to space and back can round by one pixel, hence the tolerance. Each
        // corner must be near one of the two pressed columns and one of the two pressed rows.
        EXPECT_TRUE(std::abs(p.x - a.x) <= 1 || std::abs(p.x - b.x) <= 1) << p.x;
        EXPECT_TRUE(std::abs(p.y - a.y) <= 1 || std::abs(p.y - b.y) <= 1) << p.y;
    }
    EXPECT_GT(FacingOfCorners(LastFace()) * fourCorners, 0.0);
}

class EditModelSnappingTest : public EditModelMouseTest
{
protected:
    // Replaces the base setting of 0, so the same gestures run with snapping on.
    void SetPreferences() override { theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1); }
};

TEST_F(EditModelSnappingTest, CornersSnapOntoTheScanAndFallBackToTheViewPlane)
{
    // The fixture's scan covers [0, 1]^2 at height z = x / 2, facing the viewer.
    ASSERT_TRUE(Page()->IsSnapping());
    Page()->OnButtonPress(CPMPEditModelPage::kAddQuadFace);
    // The first press meets the scan, whose height at x = 0.5 is 0.25. The second lies outside the
    // scan's unit square, so no surface is there to snap to and the corner is placed in the view
    // plane.
    Click(At(0.5f, 0.5f));
    Click(At(2.5f, 2.5f));
    const stQuadCornerPoints* picks = Page()->AddFaceTool().GetCornerPicks();
    ASSERT_NE(picks, nullptr);
    ASSERT_EQ(picks->count, 2);
    EXPECT_NEAR(picks->points[0].z, 0.25f, 0.01f);
    // FLT_MAX in a normal's x marks a corner that found no scan. A reader of the normals has to
    // test for it before using them.
    EXPECT_NE(picks->normals[0].x, FLT_MAX);
    EXPECT_GT(picks->normals[0].z, 0.0f);
    EXPECT_EQ(picks->normals[1].x, FLT_MAX);
    EXPECT_NEAR(picks->points[1].x, 2.5f, 0.02f);
}

// ---- Press and double-click ----

TEST_F(EditModelMouseTest, RubberBandStartsOnlyOverEmptySpace)
{
    const POINT empty{5, 5};
    MoveTo(empty);
    Mouse(eMouseAction::LeftDown, empty);
    // An x of -1 means that no rubber band is active. The mouse capture is taken with the press
    // and must be gone after the release, or later mouse messages would keep going to this window.
    EXPECT_EQ(Page()->SelectionDrag().RubberBandStart().x, empty.x);
    EXPECT_NE(GetCapture(), nullptr);
    Mouse(eMouseAction::LeftUp, empty);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Page()->SelectionDrag().RubberBandStart().x, -1);

    // Over a vertex: none. Over a manipulator handle of the selected vertex: none either, and
    // the handle's drag begins.
    const POINT vertex = PixelOf(Grid(1, 1)->GetReferencePosition());
    Click(vertex);
    ASSERT_TRUE(Grid(1, 1)->HasState(kSurfaceLayer));
    MoveTo(vertex);
    // The vertex is selected by now, so this press differs from the click before it: it meets an
    // element that belongs to the selection already.
    Mouse(eMouseAction::LeftDown, vertex);
    EXPECT_EQ(Page()->SelectionDrag().RubberBandStart().x, -1);
    Mouse(eMouseAction::LeftUp, vertex);

    ASSERT_TRUE(Page()->GetWidget().IsActive());
    POINT handle{-1, -1};
    // The handles' pixels are not known here, so the search walks outwards from the vertex, 8 to
    // 118 pixels, to the right, up and diagonally; up is negative y in pixels. A pixel counts only
    // if a handle is there and no cage element is, since the press must reach the handle. The
    // inner break leaves one loop, and the condition on handle.x ends the other.
    for (LONG d = 8; d < 120 && handle.x < 0; d += 2)
        for (const POINT p : {Offset(vertex, d, 0), Offset(vertex, 0, -d), Offset(vertex, d, -d)})
        {
            MoveTo(p);
            if (Page()->GetWidget().GetCurrentHandle() != 0 && !Page()->GetHoverElement())
            {
                handle = p;
                break;
            }
        }
    ASSERT_GE(handle.x, 0);
    Mouse(eMouseAction::LeftDown, handle);
    EXPECT_EQ(Page()->SelectionDrag().RubberBandStart().x, -1);
    EXPECT_TRUE(Page()->GetWidget().IsDragging());
    Mouse(eMouseAction::LeftUp, handle);
}

TEST_F(EditModelMouseTest, DoubleClickSelectsTheEdgeLoopOrTheRegionAndTheReleaseKeepsIt)
{
    // The inner edges x = 1 form one loop from the bottom to the top boundary.
    const POINT edge = EdgePixel(*EdgeBetween(1, 1, 1, 2));
    MoveTo(edge);
    Mouse(eMouseAction::LeftDown, edge);
    Mouse(eMouseAction::LeftUp, edge);
    // Windows sends a double-click in place of the second press, and a release still follows it.
    // That last release must not reduce the loop to the one edge under the pointer.
    Mouse(eMouseAction::LeftDoubleClick, edge);
    Mouse(eMouseAction::LeftUp, edge);
    for (int j = 0; j < 3; ++j)
        EXPECT_TRUE(EdgeBetween(1, j, 1, j + 1)->HasState(kSurfaceLayer)) << j;
    // The neighbouring loop at x = 2 must stay out, which shows that the selection follows the
    // loop and does not spread sideways.
    EXPECT_FALSE(EdgeBetween(2, 1, 2, 2)->HasState(kBothLayers));

    // Entry 3 of the selection mode list is "Faces only", so the double-click now means a region,
    // here the whole connected cage.
    SetSelectionType(3);
    Page()->ClearSelection();
    const POINT face = At(2.5f, 2.5f);
    MoveTo(face);
    Mouse(eMouseAction::LeftDoubleClick, face);
    Mouse(eMouseAction::LeftUp, face);
    // The masked state is compared with the mask itself, so that both bits are required and one
    // alone would fail.
    for (const cSubDFace& f : Cage().GetFaces())
        EXPECT_EQ(f.m_state & kBothLayers, kBothLayers);

    // Only the select tool selects by double-click; with another the release after it selects
    // nothing either.
    SetSelectionType(0);
    Page()->ClearSelection();
    Page()->ChooseTool(eEditModelTool::Extrapolate);
    const POINT boundary = EdgePixel(*EdgeBetween(0, 1, 0, 2));
    MoveTo(boundary);
    // The edge must really be under the pointer. Otherwise the empty selection below would prove
    // nothing about the tool.
    ASSERT_NE(Page()->GetHoverElement(), nullptr);
    Mouse(eMouseAction::LeftDoubleClick, boundary);
    Mouse(eMouseAction::LeftUp, boundary);
    for (const cSubDEdge& e : Cage().GetEdges())
        EXPECT_FALSE(e.HasState(kBothLayers));
}

// ---- Dragging ----

TEST_F(EditModelMouseTest, DragStartsBeyondFourPixelsAndShiftDragsTheWholeSelection)
{
    // The manipulator off: its handles would take the presses.
    Page()->GetWidget().SetShown(false);
    cSubDVertex* a = Grid(1, 1);
    cSubDVertex* b = Grid(2, 2);
    const POINT pa = PixelOf(a->GetReferencePosition());
    MoveTo(pa);
    Mouse(eMouseAction::LeftDown, pa);
    // This point is more than 5 pixels away in a straight line, yet no drag starts, because the
    // threshold applies to each axis separately. Five pixels along x alone pass it.
    Mouse(eMouseAction::DragMove, Offset(pa, 4, -4));
    EXPECT_FALSE(Page()->SelectionDrag().IsDragging());
    Mouse(eMouseAction::DragMove, Offset(pa, 5, 0));
    EXPECT_TRUE(Page()->SelectionDrag().IsDragging());
    Mouse(eMouseAction::LeftUp, Offset(pa, 5, 0));
    EXPECT_FALSE(Page()->SelectionDrag().IsDragging());
    EXPECT_GT(Limit(a).x, 1.0f);

    // a stays selected; a Shift-drag of b adds it and both move by the same step.
    ASSERT_TRUE(a->HasState(kBothLayers));
    const tVector3f aBefore = Control(a), bBefore = Control(b);
    const POINT pb = PixelOf(b->GetReferencePosition());
    // Vertex b is not part of the selection when it is pressed, so the drag replaces the selection
    // with b, and a neither stays selected nor moves.
    Drag(pb, Offset(pb, 0, -20), 0, 4);
    EXPECT_FALSE(a->HasState(kBothLayers)) << "a plain drag of a vertex drags it alone";
    EXPECT_EQ(Gap(Control(a), aBefore), 0.0);

    // The plain drag has cleared a, so it is selected again by hand. The pixel of b is read anew
    // as well, since b has moved since the first press.
    a->SetState(kSurfaceLayer);
    const tVector3f aBefore2 = Control(a), bBefore2 = Control(b);
    const POINT pb2 = PixelOf(b->GetReferencePosition());
    Drag(pb2, Offset(pb2, 0, -20), 4 /* Shift */, 4);
    EXPECT_TRUE(a->HasState(kBothLayers));
    EXPECT_TRUE(b->HasState(kBothLayers));
    EXPECT_GT(Control(a).y, aBefore2.y);
    // Both control points must travel the same way, which shows that the selection moves as one.
    EXPECT_NEAR(Control(a).y - aBefore2.y, Control(b).y - bBefore2.y, 1e-5);
    EXPECT_NE(Gap(Control(b), bBefore), 0.0);
}

TEST_F(EditModelMouseTest, OneSurfacePointFollowsTheDisplacementAndHeldNeighboursStay)
{
    const tVector3f d(0.1f, -0.05f, 0.2f);
    cSubDVertex* v = Grid(1, 1);
    for (const bool hold : {false, true})
    {
        if (hold)
            SetControl(L"20", L"on");
        // Surface points around v are recorded before the move. A face is reached through two of
        // v's edges, so corners repeat: four faces seen twice with three other corners each give
        // 24 entries for 8 vertices. The repeats only check the same point again. A boundary edge
        // would have an empty face slot, hence the null test.
        std::vector<std::pair<cSubDVertex*, tVector3f>> around;
        for (const cSubDEdge* edge : v->GetEdges())
            for (const cSubDFace* face : edge->m_face)
                if (face)
                    for (cSubDVertex* corner : face->GetCorners())
                        if (corner != v)
                            around.emplace_back(corner, Limit(corner));
        Page()->ClearSelection();
        v->SetState(kSurfaceLayer);
        const tVector3f before = Limit(v);
        // The surface point has to move by exactly d, so the control point must be moved by
        // whatever amount achieves that. The second round starts where the first left v, which is
        // why its position is read anew.
        Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
        EXPECT_LT(Gap(Limit(v), before + d), 1e-6) << hold;
        if (hold)
        {
            for (const auto& [corner, limit] : around)
                EXPECT_LT(Gap(Limit(corner), limit), 1e-5);
        }
    }
}

TEST_F(EditModelMouseTest, InnerEdgesSlideAlongTheirCrossEdgesOtherSelectionsMoveFreely)
{
    const tVector3f d(0.1f, 0.3f, 0.0f);
    const float length = float(tVector3d(d).Length());
    // Row x = 1 of inner edges: each end slides along x, the way the displacement points.
    for (int j = 0; j < 3; ++j)
        EdgeBetween(1, j, 1, j + 1)->SetState(kSurfaceLayer);
    // The slide directions must be prepared before the move, which otherwise follows the
    // displacement freely. They come from the selection, so the edges are selected first.
    Page()->SelectionDrag().PrepareSlideDirections();
    std::vector<tVector3f> before;
    for (int j = 0; j <= 3; ++j)
        before.push_back(Control(Grid(1, j)));
    Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
    for (int j = 0; j <= 3; ++j)
    {
        const tVector3f moved = Control(Grid(1, j)) - before[std::size_t(j)];
        // The full length of the displacement is used, not its x part: d = (0.1, 0.3, 0) has
        // length 0.316, so each end moves 0.316 along x and nothing along y. The sign of the slide
        // comes from the displacement.
        EXPECT_NEAR(moved.x, length, 1e-5) << j;
        EXPECT_NEAR(moved.y, 0.0f, 1e-5) << j;
    }
    // Directions stay on the vertices until cleared, and the cases below expect none.
    Cage().ClearDirections();

    // A boundary edge, or an inner edge with a lone vertex: no slide directions, the points
    // follow the displacement.
    struct stCase
    {
        cSubDEdge* edge;
        cSubDVertex* lone;
    };
    // The lone vertex (3, 3) is not an end of the edge (2,1)-(2,2), so the selection is no longer
    // made of inner edges only. In both cases the control points take d unchanged.
    for (const stCase& c : {stCase{EdgeBetween(0, 0, 1, 0), nullptr}, stCase{EdgeBetween(2, 1, 2, 2), Grid(3, 3)}})
    {
        Page()->ClearSelection();
        c.edge->SetState(kSurfaceLayer);
        if (c.lone)
            c.lone->SetState(kSurfaceLayer);
        Page()->SelectionDrag().PrepareSlideDirections();
        const tVector3f start = Control(c.edge->m_vertex[0]);
        Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
        EXPECT_LT(Gap(Control(c.edge->m_vertex[0]), start + d), 1e-5);
        EXPECT_FALSE(c.edge->m_vertex[0]->HasDirection());
    }
}

TEST_F(EditModelMouseTest, SymmetryHoldsAndFixedPointsStay)
{
    // The order matters: the column x = 0 is marked as lying on the plane, then the plane is set,
    // and only then is the other half built from both. The rebuild makes the result current.
    for (int j = 0; j <= 3; ++j)
        Grid(0, j)->SetOnSymmetryPlane();
    Cage().SetSymmetryPlane(PlaneX0());
    Cage().RebuildMirroredHalf();
    Rebuild();
    SetControl(L"18", L"on");
    const tVector3f d(0.2f, 0.1f, 0.05f);

    cSubDVertex* onPlane = Grid(0, 1);
    onPlane->SetState(1);
    Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
    // A vertex on the plane loses the part of the move that would take it off: x stays 0 despite
    // d.x = 0.2, while y goes from 1 to 1.1.
    EXPECT_LE(std::fabs(Control(onPlane).x), FLT_EPSILON);
    EXPECT_NEAR(Control(onPlane).y, 1.1f, 1e-5);

    Page()->ClearSelection();
    cSubDVertex* off = Grid(2, 1);
    off->SetState(1);
    Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
    ASSERT_NE(off->GetTwin(), nullptr);
    // The mirrored vertex must follow by itself. If the vertex goes to (2.2, 1.1, 0.05), its twin
    // belongs at (-2.2, 1.1, 0.05).
    const tVector3f twin = Control(off->GetTwin()->AsVertex());
    EXPECT_LT(Gap(twin, tVector3f(-Control(off).x, Control(off).y, Control(off).z)), 1e-5);

    // A fixed vertex among the selection keeps its point of the surface.
    Page()->ClearSelection();
    cSubDVertex* fixed = Grid(2, 2);
    fixed->SetFixed();
    fixed->SetState(1);
    Grid(1, 2)->SetState(1);
    // The surface point is compared, not the control point. The neighbour (1, 2) moves, which
    // alone would pull the surface at the fixed vertex along, so holding it takes more than
    // leaving its control point where it is.
    const tVector3f held = Limit(fixed);
    Page()->SelectionDrag().MoveSelection(d, 0, 0, false);
    EXPECT_LT(Gap(Limit(fixed), held), 1e-5);
    EXPECT_GT(Control(Grid(1, 2)).z, 0.0f);
}

TEST_F(EditModelMouseTest, WeldCandidatesAreVisibleBoundaryVerticesAwayFromTheMovingOnes)
{
    Grid(0, 0)->SetState(kSurfaceLayer);
    Grid(3, 1)->SetVisible(false);
    Page()->SelectionDrag().CollectSnapCandidates();
    const std::vector<cSubDVertex*>& candidates = Page()->SelectionDrag().GetSnapCandidates();
    const auto offered = [&](int i, int j) {
        return std::find(candidates.begin(), candidates.end(), Grid(i, j)) != candidates.end();
    };
    for (const auto& [i, j] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 2}, {3, 1}})
        EXPECT_FALSE(offered(i, j)) << i << " " << j;
    for (const auto& [i, j] : {std::pair{2, 0}, {3, 0}, {0, 2}, {3, 3}})
        EXPECT_TRUE(offered(i, j)) << i << " " << j;
    // A 4 x 4 grid has 12 boundary vertices. Out go the moving corner, its neighbours (1, 0) and
    // (0, 1), and the hidden (3, 1), which leaves 8.
    EXPECT_EQ(candidates.size(), 12u - 4u);
}

// ---- Release ----

TEST_F(EditModelMouseTest, DraggedCornerWeldsOntoTheBoundaryVertexWithinReach)
{
    cSubDVertex* corner = Grid(0, 0);
    cSubDVertex* target = Grid(0, 2);
    const std::uint32_t vertices = Cage().GetVertices().GetCount();
    const POINT from = PixelOf(corner->GetReferencePosition());
    // The release is 3 pixels off the target in both axes, so the weld has to come from nearness
    // and not from an exact hit. The target (0, 2) is not a neighbour of the moving corner, which
    // would rule it out.
    const POINT to = Offset(PixelOf(target->GetReferencePosition()), 3, 3);
    Drag(from, to, 0, 8);
    EXPECT_EQ(Cage().GetVertices().GetCount(), vertices - 1);
    // The target outlives the weld and takes over the selection. The dragged vertex is not read
    // again, as the weld leaves one vertex fewer.
    EXPECT_TRUE(target->HasState(kSurfaceLayer));
}

TEST_F(EditModelMouseTest, RubberBandSelectsRemovesAndAddsButFivePixelsAreAClick)
{
    const POINT low = At(-0.4f, -0.4f), high = At(3.4f, 3.4f);
    Drag(low, high);
    for (const cSubDVertex& v : Cage().GetVertices())
        EXPECT_TRUE(v.HasState(kSurfaceLayer));
    EXPECT_TRUE(EdgeBetween(1, 1, 2, 1)->HasState(kSurfaceLayer));

    // Five pixels high: a click on empty space, which clears the selection.
    Drag(low, Offset(low, 40, -5));
    for (const cSubDVertex& v : Cage().GetVertices())
        EXPECT_FALSE(v.HasState(kBothLayers));

    Drag(low, high);
    // Shift takes the left column off (and its edges), Ctrl puts its bottom vertex back.
    Drag(low, At(0.5f, 3.4f), 4 /* Shift */);
    for (int j = 0; j <= 3; ++j)
        EXPECT_FALSE(Grid(0, j)->HasState(kBothLayers)) << j;
    EXPECT_FALSE(EdgeBetween(0, 1, 1, 1)->HasState(kBothLayers));
    EXPECT_TRUE(Grid(1, 1)->HasState(kSurfaceLayer));
    // This band covers the vertex (0, 0) alone. The far corner (3, 3) shows that adding keeps the
    // rest of the selection.
    Drag(low, At(0.5f, 0.5f), 8 /* Ctrl */);
    EXPECT_TRUE(Grid(0, 0)->HasState(kSurfaceLayer));
    EXPECT_TRUE(Grid(3, 3)->HasState(kSurfaceLayer));
}

TEST_F(EditModelMouseTest, ReleaseWithoutADocumentStillReleasesTheCapture)
{
    // The page is called directly, since the view that normally passes the mouse on goes away with
    // the document.
    Page()->OnLButtonDown(5, 5, 0);
    ASSERT_NE(GetCapture(), nullptr);
    CComBSTR title;
    ASSERT_EQ(m_Part->GetTitle(&title), S_OK);
    ASSERT_EQ(m_App->CloseDoc(title), S_OK);
    Page()->OnLButtonUp(5, 5, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---- Duplication ----

TEST_F(EditModelMouseTest, DuplicationGrowsRowsExtrudesFacesAndCopiesOneBoundaryVertex)
{
    // The bottom chain: one new row, its outer edges selected instead.
    std::vector<cSubDEdge*> chain;
    for (int i = 0; i < 3; ++i)
    {
        chain.push_back(EdgeBetween(i, 0, i + 1, 0));
        chain.back()->SetState(kSurfaceLayer);
    }
    // Three edges grow three faces, from 9 to 12. Only the three outer edges of the new row end up
    // selected, so a drag that follows pulls the new row and leaves the old edges in place.
    Page()->SelectionDrag().DuplicateSelection({0.0f, -1.0f, 0.0f}, false);
    EXPECT_EQ(FaceCount(), 12u);
    std::uint32_t selected = 0;
    for (const cSubDEdge& edge : Cage().GetEdges())
        selected += edge.HasState(kSurfaceLayer) ? 1 : 0;
    EXPECT_EQ(selected, 3u);
    for (const cSubDEdge* edge : chain)
        EXPECT_FALSE(edge->HasState(kBothLayers));
    Page()->ClearSelection();

    // A face: extruded, its top selected.
    cSubDFace& centre = FaceAt(4);
    centre.SetState(kSurfaceLayer);
    Page()->SelectionDrag().DuplicateSelection({0.0f, 0.0f, 1.0f}, false);
    EXPECT_GT(FaceCount(), 12u);
    EXPECT_FALSE(Page()->SelectionDrag().IsVertexDuplicated());
    Page()->ClearSelection();

    // Two vertices: nothing.
    const std::uint32_t faces = FaceCount();
    // Only a single vertex can be duplicated. The two are neighbours, but the edge between them is
    // not selected, so it does not count either.
    Grid(1, 1)->SetState(kSurfaceLayer);
    Grid(2, 1)->SetState(kSurfaceLayer);
    Page()->SelectionDrag().DuplicateSelection({1.0f, 0.0f, 0.0f}, false);
    EXPECT_EQ(FaceCount(), faces);
    EXPECT_FALSE(Page()->SelectionDrag().IsVertexDuplicated());
}

TEST_F(EditModelMouseTest, BoundaryVertexWithFourEdgesDuplicatesOntoItsLimitPoint)
{
    // Without the centre face its four corners are boundary vertices with four edges.
    ZD_SubDSurface holed;
    BuildGrid(holed, 3, 3, {{1, 1}});
    Cage().CopyFrom(holed);
    Rebuild();
    cSubDVertex* source = nullptr;
    // Vertices on the outer border have two or three edges, so four edges on a boundary vertex
    // identify a corner of the hole. The last match is used; any of the four would do.
    for (cSubDVertex& v : Cage().GetVertices())
        if (v.GetEdgeCount() == 4 && v.IsBoundaryVertex())
            source = &v;
    ASSERT_NE(source, nullptr);
    const tVector3f limit = Limit(source);
    source->SetState(kSurfaceLayer);
    const std::uint32_t vertices = Cage().GetVertices().GetCount();
    Page()->SelectionDrag().DuplicateSelection({1.0f, 0.0f, 0.0f}, false);
    EXPECT_TRUE(Page()->SelectionDrag().IsVertexDuplicated());
    ASSERT_EQ(Cage().GetVertices().GetCount(), vertices + 1);
    cSubDVertex* created = nullptr;
    // The new vertex is taken as the last one in the list, which holds only because the count
    // above has grown by exactly one.
    for (cSubDVertex& v : Cage().GetVertices())
        created = &v;
    EXPECT_TRUE(created->HasState(kSurfaceLayer));
    EXPECT_FALSE(source->HasState(kBothLayers));
    // The copy's control point starts on the surface point of its source, read before the
    // duplication.
    EXPECT_LT(Gap(Control(created), limit), 1e-6);
}

TEST_F(EditModelMouseTest, AltDragOfABoundaryEdgeDuplicatesOnce)
{
    // Without the duplicate handles only Alt duplicates: a plain drag of the bottom edge moves it,
    // an Alt-drag of the top edge grows one row, however many steps it takes.
    SetControl(L"19", L"off");
    const POINT bottom = EdgePixel(*EdgeBetween(1, 0, 2, 0));
    // Pixel y grows downwards, so +40 pulls the bottom edge away from the cage, and -40 does the
    // same for the top edge.
    Drag(bottom, Offset(bottom, 0, 40), 0, 6);
    EXPECT_EQ(FaceCount(), 9u);
    const POINT top = EdgePixel(*EdgeBetween(1, 3, 2, 3));
    SetAsyncKeyDown(VK_MENU, true);
    Drag(top, Offset(top, 0, -40), 0, 6);
    SetAsyncKeyDown(VK_MENU, false);
    // One edge gives one face. Duplicating on every move of the drag would have added up to six.
    EXPECT_EQ(FaceCount(), 10u);
}

// ---- The ray pick ----

// A square of two triangles over [0, 1]^2 at height z, facing +z or, flipped, -z.
std::unique_ptr<cMeshObject> Layer(float z, bool flipped)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}})
        mesh.AddVertex(x, y, z, false, 1e-6f);
    if (flipped)
    {
        // Swapping the last two corners turns the winding round: 0, 1, 2 runs counterclockwise
        // seen from +z, 0, 2, 1 clockwise, so the normal points to -z.
        mesh.AddTriangle(0u, 2u, 1u);
        mesh.AddTriangle(0u, 3u, 2u);
    }
    else
    {
        mesh.AddTriangle(0u, 1u, 2u);
        mesh.AddTriangle(0u, 2u, 3u);
    }
    mesh.FinishMesh(true);
    return object;
}

TEST_F(EditModelMouseTest, RayPickTakesTheNearerFacingVisibleLayer)
{
    // The ray along +z through (0.3, 0.6): the viewer looks down -z.
    tMatrix34d frame;
    // Near means near the viewer, that is the larger z: the layer at 0.5 has to win over the one
    // at 0 although the frame's origin lies at z = -2.
    BuildFrameFromDirection(frame, tVector3d(0.3, 0.6, -2.0), tVector3d(0, 0, 1), tVector3f(1, 0, 0));
    frame.Invert();
    struct stCase
    {
        const char* what;
        bool flipped;
        bool hidden;
        bool transparent;
        float z;
    };
    for (const stCase& c :
         {stCase{"near layer wins", false, false, false, 0.5f}, stCase{"facing away", true, false, false, 0.0f},
          stCase{"hidden", false, true, false, 0.0f}, stCase{"transparent", false, false, true, 0.0f}})
    {
        auto farLayer = Layer(0.0f, false);
        auto nearLayer = Layer(0.5f, c.flipped);
        if (c.hidden)
            for (unsigned t = 0; t < nearLayer->GetMesh()->GetTriangleCount(); ++t)
                nearLayer->GetMesh()->GetTriangle(t)->flags |= cMeshTriangle::FlagHidden;
        nearLayer->GetDrawOptions()->SetTransparent(c.transparent);
        // The page receives plain pointers, while the two layers belong to this loop round.
        Page()->SetReferenceMeshes({{tMatrix34d(), farLayer.get()}, {tMatrix34d(), nearLayer.get()}});
        // Triangle by triangle until the page's search tree is built, then through the tree.
        for (const bool throughTree : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.what << (throughTree ? ", through the tree" : ""));
            if (throughTree)
            {
                // The same pick is made with and without the tree, and both ways have to apply the
                // same rules on facing, hidden triangles and transparent meshes.
                Page()->RebuildSearchTree();
                ASSERT_NE(Page()->GetReadySearchTree(), nullptr);
            }
            cMeshTriangle* triangle = nullptr;
            const tVertex<float> hit = Page()->PickMeshAlongFrame(frame, &triangle);
            EXPECT_FALSE(hit.IsInvalid());
            EXPECT_NEAR(hit.x, 0.3f, 1e-5);
            EXPECT_NEAR(hit.y, 0.6f, 1e-5);
            EXPECT_NEAR(hit.z, c.z, 1e-5);
            EXPECT_NEAR(hit.nz, 1.0f, 1e-5);
            EXPECT_NE(triangle, nullptr);
        }
        // The references and the tree built over them are dropped here, before the layers are
        // destroyed at the end of the round.
        Page()->SetReferenceMeshes({});
        Page()->RebuildSearchTree();
    }
    // Nothing under the ray.
    Page()->SetReferenceMeshes({});
    EXPECT_TRUE(Page()->PickMeshAlongFrame(frame, nullptr).IsInvalid());
}

// ---- The overlay's device-context guard ----

TEST(DCStateGuard, RestoresTheStateOnceThoughReleasedTwice)
{
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    SetROP2(dc, R2_COPYPEN);
    {
        CDCStateGuard guard(dc);
        SetROP2(dc, R2_NOTXORPEN);
        // Release restores the saved mode at once. The mode is then changed again, so that a
        // second restore by the destructor would show up as R2_COPYPEN after the block.
        guard.Release();
        EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
        SetROP2(dc, R2_NOTXORPEN);
    }
    EXPECT_EQ(GetROP2(dc), R2_NOTXORPEN);
    // The context is the screen's and only borrowed, so it gets its usual mode back before it is
    // released.
    SetROP2(dc, R2_COPYPEN);
    ReleaseDC(nullptr, dc);
}

} // namespace
