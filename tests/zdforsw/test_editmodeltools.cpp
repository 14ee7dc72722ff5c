// Each Edit Model tool under the mouse, on the 3 x 3-face cage of the view fixture with snapping
// off: its press, moves and release have the tool's effect on the cage (or its selection), and a
// tool left half way (another tool chosen) gives back the cage exactly as it was and keeps none of
// its picks. The drag of the selection has rows of its own: the welds of a dragged point and a
// dragged edge (with the weld target hovered on the way), one undo taking a drag back, the hover.
#include "tests/zdforsw/editmodelviewtest.h"

#include <ostream>
#include <vector>

namespace
{

// Both selection bits together; the rows below use them to check that the surviving weld target,
// or a clicked boundary edge, ends up selected.
constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// The cage as the user can see it: every control point and the number of faces.
struct stCageState
{
    // Control points in the order of the cage's vertex list, so two states are equal only if that
    // order is kept as well as the coordinates.
    std::vector<tVector3f> points;
    std::uint32_t faces = 0;
    // The comparison is exact, with no tolerance: an undo or an abandoned gesture has to give back
    // the same floats, not merely close ones. Faces are compared by number alone.
    bool operator==(const stCageState&) const = default;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// type; without it a failed EXPECT_EQ would show the state as raw bytes.
void PrintTo(const stCageState& state, std::ostream* os)
{
    *os << state.faces << " faces;";
    for (const tVector3f& p : state.points)
        *os << " (" << p.x << ", " << p.y << ", " << p.z << ")";
}

// Declared ahead to break a circle: the function pointer types name the fixture, stToolCase holds
// such pointers, and the fixture takes stToolCase as its parameter type.
class EditModelToolTest;
using tStep = void (*)(EditModelToolTest&);
using tCheck = void (*)(EditModelToolTest&, const stCageState& before);

// One row feeds two tests: one runs prepare, button, act and check, the other prepare, button and
// partial. The steps are plain function pointers, so a row's lambdas cannot capture anything and
// must reach the page and cage through the fixture they are given.
struct stToolCase
{
    const char* name;
    long button;
    // Tool mode expected straight after the button press, before any mouse event.
    eEditModelTool chosen;
    // Before the tool's button: what the tool works on.
    tStep prepare;
    // The tool's whole gesture, its effect and the tool chosen after it.
    tStep act;
    // Receives the state taken after prepare and the button press but before act, so it measures
    // the gesture alone.
    tCheck check;
    // Add face and align fall back to Select once they are done; extrapolate and brush smooth stay
    // chosen.
    eEditModelTool toolAfter;
    // A gesture the tool is left in half way.
    tStep partial;
};

void PrintTo(const stToolCase& c, std::ostream* os) { *os << c.name; }

// The members are public, and the base's Cage, Page and SetControl are made public again, because
// the rows' lambdas are not members of the class.
class EditModelToolTest : public EditModelViewTest, public testing::WithParamInterface<stToolCase>
{
public:
    void SetPreferences() override { theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 0); }
    using EditModelViewTest::Cage;
    using EditModelViewTest::Page;

    // Reads control points, whereas the movement checks in the rows read limit points through
    // GetReferencePosition.
    stCageState State() const
    {
        stCageState state;
        for (const cSubDVertex& v : Cage().GetVertices())
            state.points.push_back(tVector3f(v.m_point.GetPosition()));
        state.faces = Cage().GetFaces().GetCount();
        return state;
    }
    void Mouse(eMouseAction action, POINT p) { m_Part->View().Mouse(action, p.x, p.y); }
    void Click(POINT p)
    {
        MoveTo(p);
        Mouse(eMouseAction::LeftDown, p);
        Mouse(eMouseAction::LeftUp, p);
    }
    void Drag(POINT a, POINT b)
    {
        MoveTo(a);
        Mouse(eMouseAction::LeftDown, a);
        // Multiplying before dividing keeps short drags alive in integer arithmetic: for 3 pixels
        // the steps are 0, 1, 2 and 3, while dividing first would give 0 each time. The fourth
        // step lands exactly on b, where the button is then released.
        for (int i = 1; i <= 4; ++i)
            Mouse(eMouseAction::DragMove, {a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4});
        Mouse(eMouseAction::LeftUp, b);
    }
    void Hover(POINT p) { MoveTo(p); }
    // The button pressed at a and held through moves in four steps to b; no release.
    void HoldAndMove(POINT a, POINT b)
    {
        // The button is still down on return, so the caller either sends more moves and a LeftUp
        // itself or leaves the tool with the gesture open.
        MoveTo(a);
        Mouse(eMouseAction::LeftDown, a);
        for (int i = 1; i <= 4; ++i)
            Mouse(eMouseAction::DragMove, {a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4});
    }
    using EditModelViewTest::SetControl;
    POINT At(float x, float y) const { return PixelOf(tVertex<float>(x, y, 0.0f)); }
    // Aims at the limit point on the surface, which for a curved part of the cage is not where the
    // control point lies.
    POINT LimitPixel(int i, int j) const { return PixelOf(Grid(i, j)->GetReferencePosition()); }
    // Four points to a row, with i and j from 0 to 3: Grid(1, 2) is m_Points[9]. The pointers are
    // those kept from the start, so after a weld only a vertex that survived it may be used.
    cSubDVertex* Grid(int i, int j) const { return m_Points[std::size_t(j * 4 + i)]; }
    cSubDEdge* EdgeBetween(int i0, int j0, int i1, int j1) const { return Grid(i0, j0)->FindEdgeTo(Grid(i1, j1)); }
    // The two grid points must be joined by an edge, since the result of the lookup is
    // dereferenced.
    POINT PixelOfEdge(int i0, int j0, int i1, int j1) const { return EdgePixel(*EdgeBetween(i0, j0, i1, j1)); }
    // Four corners in the empty view right of the cage.
    static constexpr float kFace[4][2] = {{3.15f, 0.2f}, {3.4f, 0.2f}, {3.4f, 0.8f}, {3.15f, 0.8f}};
};

// Stands in for an empty prepare step, because the tests call the pointer without checking it for
// null.
void Nothing(EditModelToolTest&) {}

const stToolCase kCases[] = {
    {"select: a drag moves the point under the pointer", CPMPEditModelPage::kSelectManipulate, eEditModelTool::Select,
     [](EditModelToolTest& t) { t.Page()->GetWidget().SetShown(false); },
     [](EditModelToolTest& t) {
         const POINT p = t.LimitPixel(1, 1);
         t.Drag(p, {p.x + 20, p.y});
     },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_GT(t.Grid(1, 1)->GetReferencePosition().x, 1.1f);
         // The drag runs level across the window, so y has to stay at 1 while x grows.
         EXPECT_NEAR(t.Grid(1, 1)->GetReferencePosition().y, 1.0f, 1e-4f);
         EXPECT_EQ(t.State().faces, before.faces);
     },
     eEditModelTool::Select, [](EditModelToolTest& t) { t.Click(t.LimitPixel(1, 1)); }},
    {"select: a corner dragged onto a boundary vertex welds into it", CPMPEditModelPage::kSelectManipulate,
     eEditModelTool::Select, Nothing,
     [](EditModelToolTest& t) {
         // The release is 3 pixels off the target in both directions, so the weld has to work from
         // near the vertex and not only from exactly on it.
         const POINT target = t.LimitPixel(0, 2);
         t.Drag(t.LimitPixel(0, 0), {target.x + 3, target.y + 3});
     },
     [](EditModelToolTest& t, const stCageState& before) {
         // Two vertices become one: the 4 x 4 points go from 16 to 15.
         EXPECT_EQ(t.State().points.size(), before.points.size() - 1);
         EXPECT_TRUE(t.Grid(0, 2)->HasState(kBothLayers));
         EXPECT_FALSE(t.Page()->SelectionDrag().IsDragging());
     },
     eEditModelTool::Select,
     [](EditModelToolTest& t) {
         // Within the click's four pixels no drag starts.
         const POINT p = t.LimitPixel(0, 0);
         t.HoldAndMove(p, {p.x + 3, p.y - 3});
         EXPECT_FALSE(t.Page()->SelectionDrag().IsDragging());
     }},
    {"select: a boundary edge dragged onto the boundary edge hovered under it welds onto it",
     CPMPEditModelPage::kSelectManipulate, eEditModelTool::Select,
     [](EditModelToolTest& t) { t.SetControl(L"19", L"off"); },
     [](EditModelToolTest& t) {
         // On the way only a boundary edge stays hovered as the weld target: an inner edge does not.
         const POINT inner = t.PixelOfEdge(1, 1, 1, 2);
         t.HoldAndMove(t.PixelOfEdge(0, 1, 0, 2), inner);
         // A failed ASSERT leaves only this lambda; the test body still goes on to the row's
         // check.
         ASSERT_TRUE(t.Page()->SelectionDrag().IsDragging());
         EXPECT_EQ(t.Page()->GetHoverElement(), nullptr);
         const POINT target = t.PixelOfEdge(3, 1, 3, 2);
         // The second leg is sent by hand because HoldAndMove would press the button again and so
         // begin another gesture.
         for (int i = 1; i <= 4; ++i)
             t.Mouse(eMouseAction::DragMove,
                     {inner.x + (target.x - inner.x) * i / 4, inner.y + (target.y - inner.y) * i / 4});
         // Checked before the release, while the target is still a boundary edge and the drag is
         // still going on.
         EXPECT_EQ(t.Page()->GetHoverElement(), t.EdgeBetween(3, 1, 3, 2));
         t.Mouse(eMouseAction::LeftUp, target);
     },
     [](EditModelToolTest& t, const stCageState&) {
         // The target edge is an inner edge now, and selected.
         const cSubDEdge* target = t.EdgeBetween(3, 1, 3, 2);
         // The edge is looked up again after the weld. The left column's faces now meet the right
         // column's along it, so it has a face on each side and is no longer boundary.
         ASSERT_NE(target, nullptr);
         EXPECT_FALSE(target->IsBoundary());
         EXPECT_TRUE(target->HasState(kBothLayers));
     },
     eEditModelTool::Select,
     [](EditModelToolTest& t) {
         const POINT p = t.PixelOfEdge(0, 1, 0, 2);
         t.HoldAndMove(p, {p.x - 3, p.y});
         EXPECT_FALSE(t.Page()->SelectionDrag().IsDragging());
     }},
    {"select: a drag is taken back whole by one undo", CPMPEditModelPage::kSelectManipulate, eEditModelTool::Select,
     [](EditModelToolTest& t) { t.Page()->GetWidget().SetShown(false); },
     [](EditModelToolTest& t) {
         const POINT p = t.LimitPixel(1, 1);
         t.Drag(p, {p.x + 20, p.y + 10});
         // Shows that the drag did move the point; otherwise an undo with nothing to take back
         // would also leave the state equal to the one before.
         ASSERT_GT(t.Grid(1, 1)->GetReferencePosition().x, 1.1f);
         EXPECT_TRUE(t.Page()->Undo());
     },
     [](EditModelToolTest& t, const stCageState& before) { EXPECT_EQ(t.State(), before); }, eEditModelTool::Select,
     [](EditModelToolTest& t) { t.Hover(t.LimitPixel(1, 1)); }},
    {"select: with the button up the pointer hovers and moves nothing", CPMPEditModelPage::kSelectManipulate,
     eEditModelTool::Select, Nothing, [](EditModelToolTest& t) { t.Hover(t.LimitPixel(2, 1)); },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_EQ(t.Page()->GetHoverElement(), t.Grid(2, 1));
         EXPECT_FALSE(t.Page()->SelectionDrag().IsDragging());
         EXPECT_EQ(t.State(), before);
     },
     eEditModelTool::Select, [](EditModelToolTest& t) { t.Hover(t.PixelOfEdge(1, 1, 2, 1)); }},
    {"add face, four corners: the fourth press adds the face", CPMPEditModelPage::kAddQuadFace, eEditModelTool::AddFace,
     Nothing,
     [](EditModelToolTest& t) {
         for (const auto& c : EditModelToolTest::kFace)
             t.Click(t.At(c[0], c[1]));
     },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_EQ(t.State().faces, before.faces + 1);
         EXPECT_EQ(t.Page()->AddFaceTool().GetCornerPicks(), nullptr);
     },
     eEditModelTool::Select,
     [](EditModelToolTest& t) {
         for (int i = 0; i < 3; ++i)
             t.Click(t.At(EditModelToolTest::kFace[i][0], EditModelToolTest::kFace[i][1]));
         // Makes sure the tool really holds picks at this point, so that finding none after the
         // switch to Select means they were dropped.
         ASSERT_NE(t.Page()->AddFaceTool().GetCornerPicks(), nullptr);
         t.Hover(t.At(3.2f, 0.7f));
     }},
    {"add face, rectangle: the second press adds the face", CPMPEditModelPage::kAddQuadFace, eEditModelTool::AddFace,
     [](EditModelToolTest& t) { t.Page()->OnOptionCheck(CPMPEditModelPage::kAddRectangularFace); },
     [](EditModelToolTest& t) {
         // Corners 0 and 2 lie diagonally opposite, (3.15, 0.2) and (3.4, 0.8), and so fix the
         // whole rectangle.
         t.Click(t.At(EditModelToolTest::kFace[0][0], EditModelToolTest::kFace[0][1]));
         t.Click(t.At(EditModelToolTest::kFace[2][0], EditModelToolTest::kFace[2][1]));
     },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_EQ(t.State().faces, before.faces + 1);
         EXPECT_EQ(t.Page()->AddFaceTool().GetRectPicks(), nullptr);
     },
     eEditModelTool::Select,
     [](EditModelToolTest& t) {
         t.Click(t.At(EditModelToolTest::kFace[0][0], EditModelToolTest::kFace[0][1]));
         ASSERT_NE(t.Page()->AddFaceTool().GetRectPicks(), nullptr);
         t.Hover(t.At(3.3f, 0.6f));
     }},
    {"extrapolate: a click selects the boundary edge and the manipulator goes", CPMPEditModelPage::kExtrapolate,
     eEditModelTool::Extrapolate, Nothing, [](EditModelToolTest& t) { t.Click(t.PixelOfEdge(1, 0, 2, 0)); },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_TRUE(t.EdgeBetween(1, 0, 2, 0)->HasState(kBothLayers));
         EXPECT_FALSE(t.Page()->GetWidget().IsActive());
         // A click without a drag only selects: no face is grown and no point moves.
         EXPECT_EQ(t.State(), before);
     },
     eEditModelTool::Extrapolate, [](EditModelToolTest& t) { t.Click(t.PixelOfEdge(1, 0, 2, 0)); }},
    {"extrapolate: a boundary edge dragged out grows new faces, without the duplicate handle",
     CPMPEditModelPage::kExtrapolate, eEditModelTool::Extrapolate,
     [](EditModelToolTest& t) { t.SetControl(L"19", L"off"); },
     [](EditModelToolTest& t) {
         const POINT p = t.PixelOfEdge(1, 0, 2, 0);
         // Window y grows downwards, so adding 40 pulls the edge of row 0 away from the cage.
         t.Drag(p, {p.x, p.y + 40});
     },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_GT(t.State().faces, before.faces);
         EXPECT_FALSE(t.Page()->GetWidget().IsActive());
     },
     eEditModelTool::Extrapolate,
     [](EditModelToolTest& t) {
         const POINT p = t.PixelOfEdge(1, 0, 2, 0);
         t.HoldAndMove(p, {p.x, p.y + 3});
     }},
    {"brush smooth: the mouse leaves the cage and its selection alone", CPMPEditModelPage::kBrushSmooth,
     eEditModelTool::BrushSmooth, Nothing, [](EditModelToolTest& t) { t.Drag(t.LimitPixel(1, 1), t.LimitPixel(2, 2)); },
     [](EditModelToolTest& t, const stCageState& before) {
         EXPECT_EQ(t.State(), before);
         // The flags are refreshed first so that the three queries below answer for the selection
         // as it is after the drag.
         t.Page()->UpdateSelectionFlags();
         EXPECT_FALSE(t.Page()->HasSelectedVertex() || t.Page()->HasSelectedEdge() || t.Page()->HasSelectedFace());
     },
     eEditModelTool::BrushSmooth, [](EditModelToolTest& t) { t.Drag(t.LimitPixel(1, 1), t.LimitPixel(2, 2)); }},
    {"align: a press lines the selected edge up at the pressed height", CPMPEditModelPage::kAlign,
     eEditModelTool::Align, [](EditModelToolTest& t) { t.Click(t.PixelOfEdge(1, 3, 2, 3)); },
     [](EditModelToolTest& t) {
         t.Hover(t.At(1.5f, 2.5f));
         t.Click(t.At(1.5f, 2.5f));
     },
     [](EditModelToolTest& t, const stCageState& before) {
         // The height comes from the tool's own plane because the press falls on a whole pixel:
         // the plane may be up to 0.02 from 2.5, but the edge's ends must meet the plane within
         // 0.001.
         const float height = float(t.Page()->AlignTool().Plane().origin.y);
         EXPECT_NEAR(height, 2.5f, 0.02f);
         for (const int i : {1, 2})
             EXPECT_NEAR(t.Grid(i, 3)->GetReferencePosition().y, height, 1e-3f) << i;
         EXPECT_EQ(t.State().faces, before.faces);
     },
     eEditModelTool::Select, [](EditModelToolTest& t) { t.Hover(t.At(1.5f, 2.5f)); }},
};

TEST_P(EditModelToolTest, TheGestureHasTheToolsEffect)
{
    const stToolCase& c = GetParam();
    c.prepare(*this);
    Page()->OnButtonPress(c.button);
    ASSERT_EQ(Page()->GetToolMode(), c.chosen);
    // Taken after the button press, so whatever prepare or the button itself changes is not
    // counted as the gesture's effect.
    const stCageState before = State();
    c.act(*this);
    c.check(*this, before);
    EXPECT_EQ(Page()->GetToolMode(), c.toolAfter);
}

TEST_P(EditModelToolTest, LeftHalfWayTheCageIsAsItWasAndNoPicksStay)
{
    const stToolCase& c = GetParam();
    c.prepare(*this);
    Page()->OnButtonPress(c.button);
    const stCageState before = State();
    c.partial(*this);
    // Choosing Select is what abandons the gesture; in the Select rows it is the same tool pressed
    // again, in some of them with the mouse button still held.
    Page()->OnButtonPress(CPMPEditModelPage::kSelectManipulate);
    EXPECT_EQ(State(), before);
    EXPECT_EQ(Page()->AddFaceTool().GetCornerPicks(), nullptr);
    EXPECT_EQ(Page()->AddFaceTool().GetRectPicks(), nullptr);
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Select);
}

// Tests are named by row number since the rows' names hold spaces and commas, which GoogleTest
// does not accept. A row put in the middle therefore renames those after it.
INSTANTIATE_TEST_SUITE_P(EveryTool, EditModelToolTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<stToolCase>& info) { return std::to_string(info.index); });

// Snapping on: the release that ends a drag lets a single dragged element go.
class EditModelSnappingToolTest : public EditModelToolTest
{
public:
    // Used through TEST_F, so there is no row here and GetParam must not be called.
    void SetPreferences() override { theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1); }
};

// A drag is over at its release: another tool's click after it is a click of its own, and so does
// not let the selection go as the end of a drag would.
TEST_F(EditModelSnappingToolTest, AnotherToolsClickAfterADragIsNoDragsEnd)
{
    Page()->OnButtonPress(CPMPEditModelPage::kSelectManipulate);
    Page()->GetWidget().SetShown(false);
    const POINT p = LimitPixel(1, 1);
    Drag(p, {p.x + 20, p.y});
    // Selected only after the drag's release, which may clear a selection itself, and on a vertex
    // other than the dragged one, so that only the later click could let it go.
    Grid(2, 2)->SetState(ST_ISubDElement::StateSelected);
    Page()->OnButtonPress(CPMPEditModelPage::kBrushSmooth);
    // x = 3.3 is beyond the cage's last column at x = 3, so the click meets no element that could
    // change the selection.
    Click(At(3.3f, 0.5f));
    EXPECT_TRUE(Grid(2, 2)->HasState(ST_ISubDElement::StateSelected));
}

} // namespace
