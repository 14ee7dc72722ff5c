// Editing the 3D sketch with the mouse and the page's commands, over a stand-in flat scan seen
// from its front and the host modeller's spline curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "pagegeometry/sketch3d/splinepreview.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "polylines/undefinedpoint.h"
#include "zdforsw/pages/sketch3d/csketchonscaneditor.h"
#include "zdforsw/pages/sketch3d/hostcurvetessellator.h"

namespace
{
// Plays scripted mouse steps and commands into a cSketchOnScanEditor and checks the sketch,
// selection and undo depth it ends with. The editor reaches its surroundings through
// cFlatScanContext, which answers picks from a flat scan computed by formula, builds curves with
// the host modeller and counts the notifications it gets. Pixels and world points convert into
// each other by a fixed scale, so an expected position can be written as the pixel that was
// clicked. Each script runs on a new context and editor, after ResetForActivation. Two further
// tests cover inserting a point into a finished spline and the preview curve by itself.
constexpr double kScanDepth = -0.01;
constexpr double kScanHalfWidth = 0.1;

// A view from +z, 1 pixel per millimetre, the world origin at pixel (400, 300); the scan is the
// plane z = -0.01 for |x| <= 0.1 (pixels 300 to 500).
class cFlatScanContext final : public ISketchScanContext
{
public:
    cFlatScanContext() : m_Tessellate(MakeHostCurveTessellator(CComPtr<IModeler>(new cModeler)))
    {
        // Pixel rows grow downwards, so y is negated, and z with it, which keeps the matrix a
        // rotation. At 1000 pixels per metre, world (0.05, 0.02) lands on pixel (450, 280).
        tMatrix34d front;
        front.At(1, 1) = -1.0;
        front.At(2, 2) = -1.0;
        front.SetTranslation(tVector3d(400.0, 300.0, 0.0));
        m_View.Set(front, 1000.0);
    }

    const cZDWTransformation* GetActiveView() override { return &m_View; }
    bool IsRedrawDeferred() override { return false; }
    tVertex<float> PickPointOnScan(std::int32_t x, std::int32_t y) override
    {
        tVector3d p;
        m_View.ScreenToWorld(x, y, p);
        tVertex<float> hit;
        // A miss is marked both by the coordinate and by the flag. Pixel x = 600 is world x = 0.2,
        // beyond the half width of 0.1, so it keeps this mark.
        hit.x = FLT_MAX;
        hit.flags = tVertex<float>::FlagInvalid;
        // The view looks straight along z, so the x and y of the unprojected pixel are already
        // those of the hit; just the depth is replaced by the scan's.
        if (std::fabs(p.x) <= kScanHalfWidth)
            hit = tVertex<float>(tVector3f(tVector3d(p.x, p.y, kScanDepth)));
        return hit;
    }
    bool FindClosestScanPoint(const tVector3d& p, tVector3d& closest) override
    {
        // Limits x alone, as the plane has no end in y. A point dragged to x = 0.105 comes back at
        // x = 0.1, and the search cannot fail.
        closest = tVector3d(std::clamp(p.x, -kScanHalfWidth, kScanHalfWidth), p.y, kScanDepth);
        return true;
    }
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function.
    void RebuildSplinePreview(cPrimitive& spline) override { ::RebuildSplinePreview(spline, m_Tessellate); }
    void RecolourEntry(cPrimitive&) override { ++recoloured; }
    void RecolourSketch(std::vector<cPrimitive>&) override { ++recolouredWhole; }
    // Reports that no pixel could be read, so the hovered splines in these tests are found without
    // an id from the image.
    bool ReadPickImage(std::int32_t, std::int32_t, std::uint32_t&) override { return false; }
    void InvalidatePickImage() override { ++pickImages; }
    void UpdatePickImage() override {}
    void RedrawView() override { ++redraws; }

    stPixel PixelOf(const tVector3d& p) const
    {
        stPixel pixel;
        m_View.WorldToScreen(p, pixel.x, pixel.y);
        return pixel;
    }

    // Running totals that are not reset. A test notes the value before an action and compares it
    // with the one after.
    int recoloured = 0;
    int recolouredWhole = 0;
    int pickImages = 0;
    int redraws = 0;

private:
    cZDWTransformation m_View;
    tCurveTessellator m_Tessellate;
};

// One scripted step: c click (down and up), d down, u up, m move, D double click at (x, y);
// M mode x; R "Remove Last"; F "Finish"; Z undo; X delete.
struct stStep
{
    char op;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Steps run strictly in order and the editor keeps its state between them, so a script may end in
// the middle of a drag and leave the release to its check. An unknown letter fails the test and
// leaves this function, skipping the remaining steps.
void RunScript(cSketchOnScanEditor& editor, const std::vector<stStep>& steps)
{
    for (const stStep& s : steps)
        switch (s.op)
        {
        case 'c':
            editor.OnLeftButtonDown(s.x, s.y, 0);
            editor.OnLeftButtonUp(s.x, s.y, 0);
            break;
        case 'd':
            editor.OnLeftButtonDown(s.x, s.y, 0);
            break;
        case 'u':
            editor.OnLeftButtonUp(s.x, s.y, 0);
            break;
        case 'm':
            editor.OnMouseMove(s.x, s.y, 0);
            break;
        case 'D':
            editor.OnLeftButtonDoubleClick(s.x, s.y, 0);
            break;
        case 'M':
            editor.SetMode(s.x);
            break;
        case 'R':
            editor.RemoveLast();
            break;
        case 'F':
            editor.Finish();
            break;
        case 'Z':
            editor.Undo();
            break;
        case 'X':
            editor.DeleteSelection();
            break;
        default:
            FAIL() << s.op;
        }
}

// Inverse of the context's view, at the scan's depth: pixel (450, 280) gives (0.05, 0.02, -0.01).
tVector3d World(std::int32_t x, std::int32_t y)
{
    return tVector3d((x - 400) / 1000.0, (300 - y) / 1000.0, kScanDepth);
}

// Picked points pass through float on their way into the sketch, so they are compared with a
// margin. 1e-6 m is a thousandth of a pixel here, far too little to hide a wrong pixel.
void ExpectAt(const tVertex<double>& v, const tVector3d& p)
{
    EXPECT_NEAR(v.x, p.x, 1e-6);
    EXPECT_NEAR(v.y, p.y, 1e-6);
    EXPECT_NEAR(v.z, p.z, 1e-6);
}

constexpr std::int32_t Modify = cSketchOnScanEditor::ModeModify;
constexpr std::int32_t Points = cSketchOnScanEditor::ModeCreatePoints;

struct stScript
{
    // Becomes the last part of the test's name, so it must be unique among the scripts and hold
    // letters, digits or underscores.
    std::string name;
    std::vector<stStep> steps;
    std::function<void(cSketchOnScanEditor&, cFlatScanContext&)> check;
};

class SketchOnScanEditing : public testing::TestWithParam<stScript>
{
};
} // namespace

TEST_P(SketchOnScanEditing, ScriptLeavesTheExpectedSketch)
{
    cFlatScanContext context;
    cSketchOnScanEditor editor(context);
    // Leaves the editor in spline creation, which is why scripts that begin with a click place
    // spline points without setting a mode.
    editor.ResetForActivation();
    RunScript(editor, GetParam().steps);
    GetParam().check(editor, context);
}

// A three-point spline through (350, 300), (400, 280), (450, 300), finished.
const std::vector<stStep> kThreePointSpline = {{'c', 350, 300}, {'c', 400, 280}, {'c', 450, 300}, {'D', 450, 300}};

// Takes the first script by value, so the shared constant it is called with stays unchanged for
// other scripts.
std::vector<stStep> Then(std::vector<stStep> first, std::initializer_list<stStep> more)
{
    first.insert(first.end(), more);
    return first;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, SketchOnScanEditing,
    testing::Values(
        stScript{"ClickClickDoubleClickGivesATwoPointSpline",
                 {{'c', 350, 300}, {'m', 420, 310}, {'c', 450, 300}, {'D', 450, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     const cPrimitive& s = e.GetSketch()[0];
                     // The double click lands where the second click already placed a point and
                     // must end the spline without adding a third.
                     ASSERT_EQ(s.points.size(), 2u);
                     ExpectAt(s.points[0], World(350, 300));
                     ExpectAt(s.points[1], World(450, 300));
                     ASSERT_GT(s.polyline.GetCount(), 2u);
                     for (const tVertex<double>& v : s.polyline.vertices)
                         EXPECT_NEAR(v.y, 0.0, 1e-7); // a straight segment
                     EXPECT_TRUE(e.GetCurrentSpline().points.empty());
                     // The clicks and the finish together leave a single undo step for the whole
                     // spline.
                     EXPECT_EQ(e.GetUndoDepth(), 1u);
                 }},
        stScript{"DoubleClickWithoutAClickGivesNothing",
                 {{'D', 350, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     EXPECT_TRUE(e.GetSketch().empty());
                     // A double click that creates nothing must not leave an empty undo step
                     // either.
                     EXPECT_EQ(e.GetUndoDepth(), 0u);
                 }},
        stScript{"ClickOffTheScanPlacesNothing",
                 {{'c', 600, 300}, {'M', Points}, {'c', 600, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     // Pixel 600 misses the scan; the script clicks there once in spline creation
                     // and once in point creation.
                     EXPECT_TRUE(e.GetSketch().empty());
                     EXPECT_TRUE(e.GetCurrentSpline().points.empty());
                 }},
        stScript{"RemoveLastOnOnePlacedPointEmptiesTheSpline",
                 {{'c', 350, 300}, {'R'}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) { EXPECT_TRUE(e.GetCurrentSpline().points.empty()); }},
        stScript{"TheFloatingPointFollowsTheCursorAndUndoTakesBackAClick",
                 {{'c', 350, 300}, {'c', 400, 300}, {'m', 430, 290}, {'Z'}, {'m', 440, 310}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     const auto& points = e.GetCurrentSpline().points;
                     // The list holds the placed points and, last, the one floating at the cursor.
                     // Undo takes back the click at (400, 300), so one placed point and the
                     // floating one remain, and the next move carries the latter to (440, 310).
                     ASSERT_EQ(points.size(), 2u);
                     ExpectAt(points[0], World(350, 300));
                     ExpectAt(points[1], World(440, 310));
                 }},
        stScript{"ThreePlacedPointsSnapBackToTheFirstToCloseTheSpline",
                 {{'c', 350, 300}, {'c', 400, 280}, {'c', 450, 300}, {'m', 353, 297}, {'c', 353, 297}, {'F'}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     const auto& points = e.GetSketch()[0].points;
                     ASSERT_EQ(points.size(), 4u);
                     // The last click was 3 pixels right of and 3 above the first point. Exact
                     // equality shows that it took over that point's position; the scan point
                     // under the cursor would be 3 mm off in x and y.
                     EXPECT_EQ(points[3].GetPosition(), points[0].GetPosition());
                 }},
        stScript{"PressMoveThreePixelsAndReleaseSelectsWithoutDragging",
                 {{'M', Points},
                  {'c', 400, 300},
                  {'M', Modify},
                  {'d', 402, 300},
                  {'m', 403, 300},
                  {'m', 406, 302},
                  {'u', 406, 302},
                  {'d', 460, 300},
                  {'m', 470, 300},
                  {'m', 490, 300},
                  {'u', 490, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     ExpectAt(e.GetSketch()[0].vertex[0], World(400, 300));
                     // Selecting, and the small move during the press, must not take a snapshot.
                     EXPECT_EQ(e.GetUndoDepth(), 1u); // only the placing
                     // The second press grabbed nothing and selected nothing.
                     EXPECT_EQ(e.GetSketch()[0].flag[0], 0);
                 }},
        stScript{"AReleaseAfterThreePixelsLeavesThePointSelected",
                 {{'M', Points},
                  {'c', 400, 300},
                  {'M', Modify},
                  {'d', 402, 300},
                  {'m', 403, 300},
                  {'m', 406, 302},
                  {'u', 406, 302}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     // The same steps as the script before, without its second press: the point is
                     // selected here, so it was the press on empty scan that cleared it there.
                     EXPECT_EQ(e.GetSketch()[0].flag[0], 1);
                     EXPECT_FALSE(e.IsDragging());
                 }},
        stScript{"DragOffTheScanKeepsTheViewDepthAndTheReleaseDropsOnTheNearestScanPoint",
                 {{'M', Points}, {'c', 495, 300}, {'M', Modify}, {'d', 495, 300}, {'m', 495, 300}, {'m', 505, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext& c) {
                     // The script has no release, so the check sees the drag still running and
                     // releases the button itself.
                     ASSERT_TRUE(e.IsDragging());
                     ExpectAt(e.GetSketch()[0].vertex[0], World(505, 300)); // off the scan, at its depth
                     const int whole = c.recolouredWhole;
                     e.OnLeftButtonUp(505, 300, 0);
                     // The release moves the point from x = 0.105 to the scan's edge at 0.1, the
                     // answer of FindClosestScanPoint.
                     ExpectAt(e.GetSketch()[0].vertex[0], tVector3d(kScanHalfWidth, 0.0, kScanDepth));
                     EXPECT_EQ(c.recolouredWhole, whole + 1);
                     EXPECT_FALSE(e.IsDragging());
                 }},
        stScript{"DragOntoAnotherPointSnapsOntoItAndStaysThere",
                 {{'M', Points},
                  {'c', 400, 300},
                  {'c', 450, 310},
                  {'M', Modify},
                  {'d', 400, 300},
                  {'m', 400, 300},
                  {'m', 420, 305},
                  {'m', 448, 308},
                  {'u', 448, 308}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 2u);
                     // The last move ends 2 pixels from the other point in x and y. Compared
                     // exactly, as the dragged point must take over the position and keep it
                     // through the release.
                     EXPECT_EQ(e.GetSketch()[0].vertex[0].GetPosition(), e.GetSketch()[1].vertex[0].GetPosition());
                     EXPECT_TRUE(IsUndefinedPoint(e.GetSnapPoint()));
                 }},
        stScript{"DeletingTheMiddlePointLeavesATwoPointSpline",
                 Then(kThreePointSpline, {{'M', Modify}, {'c', 400, 280}, {'X'}}),
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     const auto& points = e.GetSketch()[0].points;
                     ASSERT_EQ(points.size(), 2u);
                     ExpectAt(points[0], World(350, 300));
                     ExpectAt(points[1], World(450, 300));
                     // One step for the finished spline, one for the deletion.
                     EXPECT_EQ(e.GetUndoDepth(), 2u);
                     EXPECT_FALSE(e.DeleteSelection()); // nothing selected any more
                 }},
        stScript{"UndoInTheMiddleOfADragEndsIt",
                 {{'M', Points},
                  {'c', 400, 300},
                  {'c', 450, 300},
                  {'M', Modify},
                  {'d', 450, 300},
                  {'m', 450, 300},
                  {'m', 470, 300},
                  {'Z'},
                  {'Z'},
                  {'m', 480, 300},
                  {'u', 480, 300}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     // The placings and the drag make three undo steps. The first undo takes back
                     // the drag, the second the placing of the dragged point, so the later move
                     // and release must find nothing to drag and leave the other point alone.
                     ASSERT_EQ(e.GetSketch().size(), 1u);
                     ExpectAt(e.GetSketch()[0].vertex[0], World(400, 300));
                 }},
        stScript{"UndoAfterADragRestoresEveryGrabbedPoint",
                 {{'c', 350, 300},
                  {'c', 400, 300},
                  {'D', 400, 300},
                  {'c', 400, 300},
                  {'c', 450, 320},
                  {'D', 450, 320},
                  {'M', Modify},
                  {'c', 400, 300},
                  {'d', 400, 300},
                  {'m', 400, 300},
                  {'m', 420, 330},
                  {'u', 420, 330},
                  {'Z'}},
                 [](cSketchOnScanEditor& e, cFlatScanContext&) {
                     // The first spline ends where the second begins, so the drag from (400, 300)
                     // grabs a point of each, and a single undo has to bring both back. The
                     // selection made before the drag must be gone as well.
                     ASSERT_EQ(e.GetSketch().size(), 2u);
                     ExpectAt(e.GetSketch()[0].points[1], World(400, 300));
                     ExpectAt(e.GetSketch()[1].points[0], World(400, 300));
                     for (const cPrimitive& s : e.GetSketch())
                         for (const tVertex<double>& p : s.points)
                             EXPECT_FALSE(p.IsSelected());
                 }}),
    [](const testing::TestParamInfo<stScript>& info) { return info.param.name; });

// A double click on a hovered spline inserts a point between the two that enclose the place.
TEST(SketchOnScanInsertion, DoubleClickOnTheHoveredCurveInsertsBetweenTheEnclosingPoints)
{
    cFlatScanContext context;
    cSketchOnScanEditor editor(context);
    editor.ResetForActivation();
    RunScript(editor, kThreePointSpline);
    editor.SetMode(Modify);
    const cPrimitive& spline = editor.GetSketch()[0];
    // Three quarters along the curve lies between the second and third points, so the new point
    // belongs at index 2. The reference points into the editor's sketch and is read before the
    // insertion changes it.
    const tVertex<double>& onCurve = spline.polyline.vertices[spline.polyline.vertices.size() * 3 / 4];
    const stPixel cursor = context.PixelOf(onCurve.GetPosition());
    editor.OnMouseMove(cursor.x, cursor.y, 0);
    ASSERT_EQ(editor.GetHoveredSpline(), 0);
    const int pickImages = context.pickImages;
    editor.OnLeftButtonDoubleClick(cursor.x, cursor.y, 0);
    const auto& points = editor.GetSketch()[0].points;
    ASSERT_EQ(points.size(), 4u);
    // Expects the scan point of the cursor's pixel, not the curve vertex, since going through a
    // whole pixel loses the fraction.
    ExpectAt(points[2], World(cursor.x, cursor.y)); // the scan point under the cursor
    ExpectAt(points[3], World(450, 300));
    EXPECT_EQ(editor.GetHoveredSpline(), -1);
    // The inserted point changes the curve, so the pick image must be invalidated, and just once.
    EXPECT_EQ(context.pickImages, pickImages + 1);

    // Where a spline point already lies, nothing changes and no snapshot is taken.
    const std::size_t depth = editor.GetUndoDepth();
    const auto& curve = editor.GetSketch()[0].polyline.vertices;
    // A quarter along lies between the first two points, away from the place of the first
    // insertion.
    const stPixel elsewhere = context.PixelOf(curve[curve.size() / 4].GetPosition());
    editor.OnMouseMove(elsewhere.x, elsewhere.y, 0);
    ASSERT_EQ(editor.GetHoveredSpline(), 0);
    // Puts a spline point exactly on the hovered place without rebuilding the curve, so that the
    // double click meets an existing point.
    editor.GetSketch()[0].points[1].SetPosition(editor.GetHoveredCurvePoint());
    editor.OnLeftButtonDoubleClick(elsewhere.x, elsewhere.y, 0);
    EXPECT_EQ(editor.GetSketch()[0].points.size(), 4u);
    EXPECT_EQ(editor.GetUndoDepth(), depth);
    // The hover survives because nothing was inserted; after the real insertion above it was
    // cleared.
    EXPECT_EQ(editor.GetHoveredSpline(), 0);
}

// The preview of five scan points made by the host modeller: from the first point to the last,
// within 1e-6 of every point, no leg longer than 0.2 mm.
TEST(SketchOnScanPreview, HostCurveRunsThroughTheScanPointsAtTheResamplingStep)
{
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    for (const tVector3d& p : {tVector3d(0, 0, 0), tVector3d(0.01, 0.004, 0.001), tVector3d(0.02, -0.003, 0),
                               tVector3d(0.035, 0.002, 0.002), tVector3d(0.05, 0, 0)})
        spline.points.emplace_back(p);
    RebuildSplinePreview(spline, MakeHostCurveTessellator(CComPtr<IModeler>(new cModeler)));
    const auto& v = spline.polyline.vertices;
    // The ends are 0.05 m apart, which takes at least 250 legs of 0.2 mm, and the curve through
    // the offset points is longer than that.
    ASSERT_GT(v.size(), 250u);
    EXPECT_LT(tVertex<double>::Distance(v.front(), spline.points.front()), 1e-9);
    EXPECT_LT(tVertex<double>::Distance(v.back(), spline.points.back()), 1e-9);
    for (const tVertex<double>& p : spline.points)
    {
        // Starts above any distance possible on this 5 cm curve, so the first leg replaces it.
        double nearest = 1.0;
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
        {
            const tVector3d a = v[i].GetPosition(), d = v[i + 1].GetPosition() - a;
            // Projects the point onto the leg and limits the result to its two ends: 0 is the
            // start, 1 the end, and 0.5 a point beside the middle. Measuring to the vertices alone
            // could miss by up to half a leg, 0.1 mm, far more than the 1e-6 allowed.
            const double t = std::clamp((p.GetPosition() - a).Dot(d) / d.LengthSquared(), 0.0, 1.0);
            nearest = std::min(nearest, (a + d * t - p.GetPosition()).Length());
        }
        EXPECT_LT(nearest, 1e-6);
    }
    // Written as i + 1 < size so that the unsigned count cannot wrap below zero. The 1e-12 allows
    // for rounding in a leg of exactly the full step.
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        EXPECT_LE(tVertex<double>::Distance(v[i], v[i + 1]), stSplinePreview::ResampleStep + 1e-12);

    // The copy already carries a finished curve, so the count of 0 shows that a failed rebuild
    // removes the old polyline instead of leaving it beside the points.
    cPrimitive refused = spline;
    RebuildSplinePreview(refused, MakeHostCurveTessellator(nullptr));
    EXPECT_EQ(refused.polyline.GetCount(), 0u);
}
