/*
 * Checks how a coordinate frame is built up from at most three references (planes, axes, points),
 * and the line and plane geometry beneath it. Rows of a table drive one parameterised test, which
 * hands each row's references in step order to a new cReferenceAlignment and stops at the first
 * one it refuses. After an accepted step the frame must be right-handed and orthonormal; after a
 * refusal it must be exactly what it was before. Separate tests cover two planes at a small angle,
 * the order of steps with a restart at step 0, and the intersection helpers with their tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "pagegeometry/alignment/creferencealignment.h"

namespace
{

enum class eRef
{
    Plane,
    Axis,
    Point
};

struct stRef
{
    eRef kind;
    tVector3d point;
    // A plane's normal or an axis's line direction; it stays zero for a point, which has none.
    tVector3d direction{0, 0, 0};
    // Index of the frame axis to be turned along the direction: 0 for X, 1 for Y, 2 for Z. A point
    // keeps -1, which AddAt never passes on.
    int target = -1;
};

stRef Plane(tVector3d point, tVector3d normal, int target) { return {eRef::Plane, point, normal, target}; }
stRef Axis(tVector3d point, tVector3d direction, int target) { return {eRef::Axis, point, direction, target}; }
stRef Point(tVector3d point) { return {eRef::Point, point}; }

tVector3d Unit(tVector3d v)
{
    v.Normalize();
    return v;
}
// The unit vector at `degrees` from +Z, turned towards -Y.
tVector3d TiltedFromZ(double degrees)
{
    // The result has unit length without normalizing, since the squares of sine and cosine add up
    // to 1. At 0 degrees it is +Z, at 90 it is -Y.
    const double a = degrees * std::numbers::pi / 180;
    return {0, -std::sin(a), std::cos(a)};
}

// Passes on the alignment's own verdict: true if the reference was taken at this step, false if it
// was refused.
bool AddAt(cReferenceAlignment& alignment, int step, const stRef& ref)
{
    switch (ref.kind)
    {
    case eRef::Plane:
        return alignment.AddPlane(step, ref.point, ref.direction, ref.target);
    case eRef::Axis:
        return alignment.AddAxis(step, ref.point, ref.direction, ref.target);
    default:
        return alignment.AddPoint(step, ref.point);
    }
}

// Compares each component with an absolute tolerance, which suits the small coordinates used here.
void ExpectNear(const tVector3d& actual, const tVector3d& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

void ExpectRightHandedOrthonormal(const tMatrix34d& frame, const std::string& what)
{
    const tVector3d x = frame.GetAxisX(), y = frame.GetAxisY(), z = frame.GetAxisZ();
    EXPECT_NEAR(x.Length(), 1, 1e-12) << what;
    EXPECT_NEAR(y.Length(), 1, 1e-12) << what;
    EXPECT_NEAR(z.Length(), 1, 1e-12) << what;
    EXPECT_NEAR(x.Dot(y), 0, 1e-12) << what;
    EXPECT_NEAR(y.Dot(z), 0, 1e-12) << what;
    EXPECT_NEAR(z.Dot(x), 0, 1e-12) << what;
    // Lengths and dot products would also pass for a mirrored frame; only the determinant tells +1
    // from -1.
    EXPECT_NEAR(frame.Determinant(), 1, 1e-12) << what;
}

struct stFoldCase
{
    const char* name;
    std::vector<stRef> refs;
    // How many references the fold accepts before it stops.
    int accepted;
    // The expected flags name the first reference's kind and the second one's effect; a third
    // reference adds none. The second flag need not match the second reference's kind: a direction
    // on a new target gives kSecondLineKind after a plane and kSecondPlaneKind after an axis, so
    // plane then plane expects the line kind. kSecondOriginOnly stands where the second reference
    // moves the origin without fixing another axis.
    std::uint32_t flags;
    tVector3d origin;
    // Frame axes that must come out as given (index, direction).
    std::vector<std::pair<int, tVector3d>> axes;
};

// These must stay above kFoldCases, whose rows are built from their values.
const tVector3d X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1}, O{0, 0, 0};
using A = cReferenceAlignment;

// A row whose accepted count is below its number of references expects a refusal. Two rows worked
// through: the slanted axis starts at (1,1,5) and runs along (1,0,1), so reaching z = 0 means
// going back 5 in both x and z, to (-4,1,0). The inverted plane sends Z to -Z and keeps Y, so X
// has to become Y x -Z = -X for the frame to stay right-handed.
const stFoldCase kFoldCases[] = {
    // Step 0.
    {"single plane to Front", {Plane({1, 2, 3}, Z, 2)}, 1, A::kFirstPlane, {1, 2, 3}, {{0, X}, {1, Y}, {2, Z}}},
    {"inverted plane keeps world Y on the tie", {Plane(O, -Z, 2)}, 1, A::kFirstPlane, O, {{0, -X}, {1, Y}, {2, -Z}}},
    {"single point moves the world axes", {Point({4, 5, 6})}, 1, A::kFirstPoint, {4, 5, 6}, {{0, X}, {1, Y}, {2, Z}}},
    // Step 1, one row of each pairing.
    {"plane then point: projected onto the plane",
     {Plane({0, 0, 1}, Z, 2), Point({3, 4, 7})},
     2,
     A::kFirstPlane | A::kSecondOriginOnly,
     {3, 4, 1},
     {{2, Z}}},
    {"axis then point: projected onto the axis",
     {Axis({1, 0, 0}, Z, 2), Point({5, 5, 3})},
     2,
     A::kFirstAxis | A::kSecondOriginOnly,
     {1, 0, 3},
     {{2, Z}}},
    {"axis then plane on its target: their crossing",
     {Axis({1, 2, 0}, Z, 2), Plane({0, 0, 5}, Z, 2)},
     2,
     A::kFirstAxis | A::kSecondOriginOnly,
     {1, 2, 5},
     {{0, X}, {1, Y}, {2, Z}}},
    {"point then plane: orientation from the plane, origin stays",
     {Point({1, 1, 1}), Plane(O, Y, 1)},
     2,
     A::kFirstPoint | A::kSecondPlaneKind,
     {1, 1, 1},
     {{1, Y}}},
    {"axis then plane on another target: where they meet",
     {Axis(O, X, 0), Plane({2, 0, 0}, Unit({1, 1, 0}), 1)},
     2,
     A::kFirstAxis | A::kSecondPlaneKind,
     {2, 0, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"axis then plane along it: the plane's point onto the axis",
     {Axis(O, X, 0), Plane({3, 5, 0}, Y, 1)},
     2,
     A::kFirstAxis | A::kSecondPlaneKind,
     {3, 0, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"plane then plane: origin on the common line",
     {Plane({0, 0, 0.5}, Z, 2), Plane({0, 2, 0}, Y, 1)},
     2,
     A::kFirstPlane | A::kSecondLineKind,
     {0, 2, 0.5},
     {{0, X}, {1, Y}, {2, Z}}},
    {"plane then axis on its target: their crossing",
     {Plane({0, 0, 1}, Z, 2), Axis({3, 4, 0}, Z, 2)},
     2,
     A::kFirstPlane | A::kSecondOriginOnly,
     {3, 4, 1},
     {{2, Z}}},
    {"point then axis: orientation from the axis, origin stays",
     {Point({1, 2, 3}), Axis(O, Y, 0)},
     2,
     A::kFirstPoint | A::kSecondLineKind,
     {1, 2, 3},
     {{0, Y}}},
    {"axis then axis: the first axis's point nearest the second",
     {Axis(O, Z, 2), Axis({0, 5, 3}, X, 0)},
     2,
     A::kFirstAxis | A::kSecondPlaneKind,
     {0, 0, 3},
     {{0, X}, {1, Y}, {2, Z}}},
    {"plane then slanted axis: where it pierces the plane",
     {Plane(O, Z, 2), Axis({1, 1, 5}, Unit({1, 0, 1}), 0)},
     2,
     A::kFirstPlane | A::kSecondLineKind,
     {-4, 1, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"plane then axis above it: the axis moved into the plane",
     {Plane(O, Z, 2), Axis({1, 1, 5}, X, 0)},
     2,
     A::kFirstPlane | A::kSecondLineKind,
     {0, 1, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    // Step 1 refusals: the fold keeps the first frame and stops before the third reference.
    {"point after a point", {Point({1, 1, 1}), Point({2, 2, 2}), Point({3, 3, 3})}, 1, A::kFirstPoint, {1, 1, 1}, {}},
    {"two planes on one target", {Plane(O, Z, 2), Plane({0, 1, 0}, Y, 2)}, 1, A::kFirstPlane, O, {{2, Z}}},
    {"two axes on one target", {Axis(O, Z, 2), Axis({1, 0, 0}, Z, 2)}, 1, A::kFirstAxis, O, {{2, Z}}},
    {"plane on an axis's target but across it", {Axis(O, Z, 2), Plane(O, X, 2)}, 1, A::kFirstAxis, O, {{2, Z}}},
    {"two planes 4 degrees apart",
     {Plane(O, Z, 2), Plane({0, 1, 0}, TiltedFromZ(4), 1), Point({9, 9, 9})},
     1,
     A::kFirstPlane,
     O,
     {{2, Z}}},
    // Step 2.
    {"third point after two planes: on their common line",
     {Plane(O, Z, 2), Plane({0, 2, 0}, Y, 1), Point({7, 9, 9})},
     3,
     A::kFirstPlane | A::kSecondLineKind,
     {7, 2, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third plane across the origin line: where they meet",
     {Plane(O, Z, 2), Plane({0, 2, 0}, Y, 1), Plane({4, 0, 0}, X, 0)},
     3,
     A::kFirstPlane | A::kSecondLineKind,
     {4, 2, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third plane along the origin line: the foot of its point",
     {Plane(O, Z, 2), Plane({0, 2, 0}, Y, 1), Plane({5, 7, 7}, Unit({0, 1, 1}), 0)},
     3,
     A::kFirstPlane | A::kSecondLineKind,
     {5, 2, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third axis after two axes: the origin line's point nearest it",
     {Axis(O, Z, 2), Axis({0, 5, 3}, X, 0), Axis({1, 1, 8}, Unit({1, 1, 0}), 1)},
     3,
     A::kFirstAxis | A::kSecondPlaneKind,
     {0, 0, 8},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third axis after plane and axis: its crossing with the plane onto the origin line",
     {Plane(O, Z, 2), Axis({0, 1, 0}, X, 0), Axis({6, 3, 2}, Z, 1)},
     3,
     A::kFirstPlane | A::kSecondLineKind,
     {6, 1, 0},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third direction completes the orientation, origin stays",
     {Point({1, 2, 3}), Plane(O, Z, 2), Axis(O, Unit({1, 0, 1}), 0)},
     3,
     A::kFirstPoint | A::kSecondPlaneKind,
     {1, 2, 3},
     {{0, X}, {1, Y}, {2, Z}}},
    {"third direction on the primary target is refused",
     {Point({1, 2, 3}), Plane(O, Z, 2), Axis(O, X, 2)},
     2,
     A::kFirstPoint | A::kSecondPlaneKind,
     {1, 2, 3},
     {{2, Z}}},
    {"third direction too close to the primary axis is refused",
     {Plane(O, Z, 2), Point({1, 1, 1}), Plane(O, TiltedFromZ(3), 1)},
     2,
     A::kFirstPlane | A::kSecondOriginOnly,
     {1, 1, 0},
     {{2, Z}}},
    {"third point after an origin-only second is refused",
     {Plane(O, Z, 2), Point({1, 1, 1}), Point({5, 5, 5})},
     2,
     A::kFirstPlane | A::kSecondOriginOnly,
     {1, 1, 0},
     {{2, Z}}},
    {"third point after a point first is refused",
     {Point({1, 1, 1}), Axis(O, Z, 2), Point({5, 5, 5})},
     2,
     A::kFirstPoint | A::kSecondLineKind,
     {1, 1, 1},
     {{2, Z}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of
// stFoldCase. It makes a failing case show its row's name instead of raw bytes.
void PrintTo(const stFoldCase& c, std::ostream* out) { *out << c.name; }

class ReferenceFold : public testing::TestWithParam<stFoldCase>
{
};

TEST_P(ReferenceFold, BuildsTheFrameAndStopsAtTheFirstRefusal)
{
    const stFoldCase& c = GetParam();
    cReferenceAlignment alignment;
    int accepted = 0;
    for (int step = 0; step < static_cast<int>(c.refs.size()); ++step)
    {
        // A copy, so the next call cannot alter it. It is compared for exact equality after a
        // refusal, where even a rounding difference would fail.
        const tMatrix34d before = alignment.GetFrame();
        const std::uint32_t flagsBefore = alignment.GetFlags();
        if (!AddAt(alignment, step, c.refs[step]))
        {
            // A refusal changes nothing, so the caller falls back on the previous frame.
            for (int i = 0; i < 12; ++i)
                EXPECT_EQ(alignment.GetFrame().e[i], before.e[i]);
            EXPECT_EQ(alignment.GetFlags(), flagsBefore);
            // The refused step does not count: a refusal at step 1 leaves the alignment at step 0.
            EXPECT_EQ(alignment.GetStep(), step - 1);
            // Later references are not tried. In the row with planes 4 degrees apart, the point
            // (9,9,9) is never offered.
            break;
        }
        ++accepted;
        EXPECT_EQ(alignment.GetStep(), step);
        ExpectRightHandedOrthonormal(alignment.GetFrame(), c.name + std::string(" step ") + std::to_string(step));
    }
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(alignment.GetFlags(), c.flags);
    ExpectNear(alignment.GetFrame().GetTranslation(), c.origin, "origin");
    const tMatrix34d& frame = alignment.GetFrame();
    // Only the axes listed in the row are compared; the others are held just by the orthonormality
    // check made after each accepted step.
    for (const auto& [index, direction] : c.axes)
        ExpectNear(index == 0 ? frame.GetAxisX() : (index == 1 ? frame.GetAxisY() : frame.GetAxisZ()), direction,
                   "axis " + std::to_string(index));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceFold, testing::ValuesIn(kFoldCases),
                         [](const testing::TestParamInfo<stFoldCase>& info) {
                             // Test names may not contain the spaces and colons of the row names,
                             // so the index is used. Inserting a row renumbers the cases after it.
                             return "Case" + std::to_string(info.index);
                         });

// Counterpart to the table row refused at 4 degrees: the smallest accepted angle lies between the
// two.
TEST(ReferenceAlignment, PlanesSixDegreesApartMeetOnTheirCommonLine)
{
    const tVector3d second = TiltedFromZ(6);
    const tVector3d secondPoint{0, 1, 0};
    cReferenceAlignment alignment;
    ASSERT_TRUE(alignment.AddPlane(0, {3, 4, 0}, Z, 2));
    // Where z = 0, the second plane's equation shrinks to -sin(6°)(y - 1) = 0, so the common line
    // runs along X at y = 1. The foot of (3,4,0) on it is (3,1,0).
    ASSERT_TRUE(alignment.AddPlane(1, secondPoint, second, 1));
    const tMatrix34d& frame = alignment.GetFrame();
    const tVector3d origin = frame.GetTranslation();
    // On both planes, and the first plane's point's foot on that line.
    EXPECT_NEAR(origin.z, 0, 1e-9);
    EXPECT_NEAR(second.Dot(origin - secondPoint), 0, 1e-9);
    EXPECT_NEAR(origin.x, 3, 1e-9);
    ExpectNear(frame.GetAxisZ(), Z, "primary axis");
    // The second normal's part across Z becomes Y.
    ExpectNear(frame.GetAxisY(), -Y, "turned axis");
    // With Y turned to -Y and Z kept, this also forces the X axis to -X.
    ExpectRightHandedOrthonormal(frame, "six degrees");
}

TEST(ReferenceAlignment, StepsOutOfOrderAreRefused)
{
    cReferenceAlignment alignment;
    // Nothing has been placed yet, so step 1 has no frame to build on. The next two calls use
    // steps outside 0 to 2.
    EXPECT_FALSE(alignment.AddPoint(1, {1, 1, 1}));
    EXPECT_FALSE(alignment.AddPlane(-1, O, Z, 2));
    EXPECT_FALSE(alignment.AddPlane(3, O, Z, 2));
    ASSERT_TRUE(alignment.AddPlane(0, O, Z, 2));
    // Step 2 is refused while step 1 is still open.
    EXPECT_FALSE(alignment.AddPoint(2, {1, 1, 1}));
    // Target 3 names no frame axis. The refusal does not use up step 1, which the next call fills.
    EXPECT_FALSE(alignment.AddAxis(1, O, X, 3));
    ASSERT_TRUE(alignment.AddPoint(1, {1, 1, 1}));
    // A filled step cannot be filled again; changing it means starting from step 0.
    EXPECT_FALSE(alignment.AddPoint(1, {2, 2, 2}));
    // Step 0 always starts over.
    ASSERT_TRUE(alignment.AddPoint(0, {7, 7, 7}));
    // Equality, not a bit test: the flags of the earlier plane and second point must be gone.
    EXPECT_EQ(alignment.GetFlags(), cReferenceAlignment::kFirstPoint);
    ExpectNear(alignment.GetFrame().GetTranslation(), {7, 7, 7}, "restarted origin");
    ExpectNear(alignment.GetFrame().GetAxisZ(), Z, "restarted axes");
}

TEST(ReferenceGeometry, LinePlaneAndPlanePlaneIntersections)
{
    using namespace referencegeometry;
    tVector3d hit;
    // The direction need not have unit length: from z = 5 to z = 1 at -2 per unit takes a
    // parameter of 2, giving (1,1,1).
    ASSERT_TRUE(IntersectLinePlane({1, 1, 5}, {0, 0, -2}, {0, 0, 1}, Z, hit));
    ExpectNear(hit, {1, 1, 1}, "line meets plane");
    // Along the plane within the tolerance: 1e-4 |d|^2 >= (n.d)^2.
    EXPECT_FALSE(IntersectLinePlane(O, {1, 0, 0.009}, O, Z, hit));
    // 0.011 squared is 1.21e-4, just over the bound of about 1.0001e-4, while 0.009 squared is
    // 8.1e-5 and falls under it.
    EXPECT_TRUE(IntersectLinePlane(O, {1, 0, 0.011}, O, Z, hit));

    tVector3d point, direction;
    ASSERT_TRUE(IntersectPlanes(Z, {0, 0, 2}, X, {-1, 0, 0}, point, direction));
    ExpectNear(direction, Y, "common direction");
    // y is left unchecked because the common line runs along Y and the returned point may lie
    // anywhere on it. The direction's sign follows first normal cross second: Z x X = +Y.
    EXPECT_NEAR(point.x, -1, 1e-12);
    EXPECT_NEAR(point.z, 2, 1e-12);
    EXPECT_FALSE(IntersectPlanes(Z, O, TiltedFromZ(1), O, point, direction));

    // Components compare by magnitude, and a tie goes to the lowest index.
    EXPECT_EQ(DominantAxisIndex({1, -1, 1}), 0);
    EXPECT_EQ(DominantAxisIndex({0, -2, 2}), 1);
    EXPECT_EQ(DominantAxisIndex({0, 1, -2}), 2);

    // Parallel lines are equally far apart everywhere, so no single nearest point exists.
    EXPECT_FALSE(ClosestPointOnLine(O, X, {0, 1, 0}, X, point));
}

} // namespace
