/*
 * Runs made-up brushed points through FitSketchEntities and checks the outcome, the entity types
 * in order and selected dimensions. The point builders work in millimetres and Section packs their
 * points into one polyline, while the fitted entities come back in metres, so 12 mm is expected as
 * 0.012. Most cases sit in a table run by one parameterised test. The hexagon needs its own loop
 * over the sides, and SnapLineToAxes is called directly with its angle limits.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "pagegeometry/sketchfit/fittedentityends.h"
#include "pagegeometry/sketchfit/sketchentityfits.h"

namespace
{
using tPoints = std::vector<tVector3d>;

// Brushed section points in millimetres, one polyline.
tFloatSectionCollection Section(const tPoints& points)
{
    // The points are narrowed to float here, which is one reason the expected values are compared
    // with tolerances.
    tFloatSectionCollection section;
    tFramePolyline<tVertex<float>> polyline;
    for (const tVector3d& p : points)
        polyline.AddPoint3f(tVector3f(p));
    section.Add(polyline);
    return section;
}

// Both end angles are included, so `count` must be at least 2 or the division by count - 1 fails.
// With `from` greater than `to` the points run clockwise.
tPoints ArcPoints(const tVector3d& centre, double radius, double from, double to, int count)
{
    tPoints points;
    for (int i = 0; i < count; ++i)
    {
        // For a full turn with 73 points the step is 5 degrees, and the last point repeats the
        // first, which closes the ring.
        const double a = from + (to - from) * i / (count - 1);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), 0.0);
    }
    return points;
}

tPoints SegmentPoints(const tVector3d& a, const tVector3d& b, int count)
{
    tPoints points;
    // The index is converted to double before dividing; an integer division would put all points
    // but the last on `a`.
    for (int i = 0; i < count; ++i)
        points.push_back(a + (b - a) * (double(i) / (count - 1)));
    return points;
}

// Points along one brushed side of a section: a line with the scan's noise across it.
tPoints NoisySegmentPoints(const tVector3d& a, const tVector3d& b, int count, double sigma)
{
    // The fixed seed repeats the same noise on each run, so a case cannot pass or fail by chance.
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, sigma);
    // Turning the direction by 90 degrees gives the offset axis. It is normalised so that sigma is
    // a distance in millimetres, whatever the length of the segment.
    tVector3d across(-(b - a).y, (b - a).x, 0.0);
    across.Normalize();
    tPoints points = SegmentPoints(a, b, count);
    for (tVector3d& p : points)
        p += across * noise(random);
    return points;
}

// Strings the parts together in the given order. Where two parts meet, the shared point appears
// twice.
tPoints Join(std::initializer_list<tPoints> parts)
{
    tPoints all;
    for (const tPoints& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One fit with its expected result. The types are compared in order, and `check` may therefore
// index the entities by position.
struct stFitCase
{
    std::string name;
    std::int32_t mode;
    tPoints points;
    eSketchFitOutcome outcome;
    std::vector<std::int32_t> types;
    std::function<void(const std::vector<cPrimitive>&)> check;
};

void PrintTo(const stFitCase& c, std::ostream* os) { *os << c.name; }

const double kPi = std::numbers::pi;

std::vector<stFitCase> FitCases()
{
    // A 40 mm chord with a 1.5 mm sagitta: under 5 % of the chord.
    const double shallowRadius = (20.0 * 20.0 + 1.5 * 1.5) / (2.0 * 1.5);
    // With half chord 20 and sagitta 1.5 the radius is 402.25 / 3 = 134.08 mm and the half angle
    // about 8.6 degrees. Placing the centre at y = 1.5 - radius puts the arc's ends on y = 0 and
    // its top at 1.5.
    const double shallowHalfAngle = std::asin(20.0 / shallowRadius);
    return {
        {"shallow arc gives a line in AutoFit",
         SketchFitAuto,
         ArcPoints({0, -shallowRadius + 1.5, 0}, shallowRadius, kPi / 2 - shallowHalfAngle, kPi / 2 + shallowHalfAngle,
                   41),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeLine},
         {}},
        {"closed ring gives a circle in AutoFit",
         SketchFitAuto,
         ArcPoints({5, 5, 0}, 12.0, 0.0, 2.0 * kPi, 73),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeCircle},
         [](const std::vector<cPrimitive>& e) {
             // The radius is held in `value` and the centre in vertex[0].
             EXPECT_NEAR(e[0].value, 0.012, 1e-6);
             EXPECT_NEAR(e[0].vertex[0].x, 0.005, 1e-6);
         }},
        {"a deep arc in AutoFit is a circle, never an arc",
         SketchFitAuto,
         ArcPoints({0, 0, 0}, 10.0, 0.0, kPi / 2, 30),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeCircle},
         {}},
        {"equal line and arc RMS adds nothing",
         SketchFitAuto,
         {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
         eSketchFitOutcome::NothingAdded,
         {},
         {}},
        {"a line within a degree of x snaps to the mean y",
         SketchFitLine,
         SegmentPoints({0, 10, 0}, {20, 10.2, 0}, 21),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeLine},
         [](const std::vector<cPrimitive>& e) {
             // The line climbs 0.2 over 20 mm, about 0.57 degrees, so it is levelled. Both ends
             // take the mean of 10 and 10.2 mm, and their y values must be equal, not merely
             // close.
             EXPECT_DOUBLE_EQ(e[0].vertex[0].y, e[0].vertex[1].y);
             EXPECT_NEAR(e[0].vertex[0].y, 0.0101, 1e-7);
         }},
        {"a line at 30 degrees is left as fitted",
         SketchFitLine,
         SegmentPoints({0, 0, 0}, {20 * std::cos(kPi / 6), 20 * std::sin(kPi / 6), 0}, 21),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeLine},
         [](const std::vector<cPrimitive>& e) {
             // The slope is compared without its sign, so the check does not depend on which end
             // the fit made the start.
             const tVector3d d = e[0].vertex[1].GetPosition() - e[0].vertex[0].GetPosition();
             EXPECT_NEAR(std::fabs(d.y / d.x), std::tan(kPi / 6), 1e-6);
         }},
        {"coincident points make no line and stay selected",
         SketchFitLine,
         {{3, 3, 0}, {3, 3, 0}},
         eSketchFitOutcome::KeepPoints,
         {},
         {}},
        {"an arc runs counter-clockwise whichever way it was brushed",
         SketchFitArc,
         ArcPoints({0, 0, 0}, 10.0, kPi / 2, 0.0, 20),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeArc},
         [](const std::vector<cPrimitive>& e) {
             // vertex[3] is the centre. The cross product from the start to the middle point has a
             // positive z only when the turn is counter-clockwise, although the input runs from 90
             // degrees down to 0.
             const tVector3d c = e[0].vertex[3].GetPosition();
             EXPECT_GT(CrossProduct(e[0].vertex[0].GetPosition() - c, e[0].vertex[1].GetPosition() - c).z, 0.0);
             EXPECT_NEAR(e[0].value, 0.01, 1e-6);
         }},
        {"collinear points give no arc and stay selected",
         SketchFitArc,
         SegmentPoints({0, 0, 0}, {10, 5, 0}, 10),
         eSketchFitOutcome::KeepPoints,
         {},
         {}},
        {"too few points fit nothing",
         SketchFitCircle,
         {{0, 0, 0}, {1, 0, 0}},
         eSketchFitOutcome::NothingAdded,
         {},
         {}},
        {"a point is the mean of the points",
         SketchFitPoint,
         {{1, 2, 0}, {3, 4, 0}},
         eSketchFitOutcome::Added,
         {cPrimitive::TypePoint},
         [](const std::vector<cPrimitive>& e) {
             // The means of 1 and 3 and of 2 and 4 are 2 and 3 mm.
             EXPECT_NEAR(e[0].vertex[0].x, 0.002, 1e-9);
             EXPECT_NEAR(e[0].vertex[0].y, 0.003, 1e-9);
         }},
        // Right, top and left sides of a 40 x 20 rectangle; the corners are brushed too.
        {"three brushed sides of a rectangle give three lines",
         SketchFitRectangle,
         Join({SegmentPoints({20, -10, 0}, {20, 10, 0}, 41), SegmentPoints({20, 10, 0}, {-20, 10, 0}, 81),
               SegmentPoints({-20, 10, 0}, {-20, -10, 0}, 41), SegmentPoints({-20, -10, 0}, {-19.5, -10, 0}, 2),
               SegmentPoints({19.5, -10, 0}, {20, -10, 0}, 2)}),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeLine, cPrimitive::TypeLine, cPrimitive::TypeLine},
         [](const std::vector<cPrimitive>& e) {
             // The bottom side would have both ends at y = -10 mm. Its two brushed stubs are only
             // 0.5 mm long, too little to make a fourth line.
             for (const cPrimitive& side : e)
                 EXPECT_FALSE(std::fabs(side.vertex[0].y + 0.01) < 1e-4 && std::fabs(side.vertex[1].y + 0.01) < 1e-4)
                     << "the bottom side was only brushed at its corners";
         }},
        {"one brushed side of a section is no rectangle",
         SketchFitRectangle,
         NoisySegmentPoints({-56, 3, 0}, {56.2, 3.4, 0}, 400, 0.02),
         eSketchFitOutcome::NothingAdded,
         {},
         {}},
        {"one brushed side off the axes is no rectangle",
         SketchFitRectangle,
         NoisySegmentPoints({0, 0, 0}, {60, 35, 0}, 300, 0.05),
         eSketchFitOutcome::NothingAdded,
         {},
         {}},
        {"a slot gives two lines and two arcs of its half width",
         SketchFitSlot,
         Join({SegmentPoints({5, -20, 0}, {5, 20, 0}, 41), ArcPoints({0, 20, 0}, 5.0, 0.0, kPi, 20),
               SegmentPoints({-5, 20, 0}, {-5, -20, 0}, 41), ArcPoints({0, -20, 0}, 5.0, kPi, 2 * kPi, 20)}),
         eSketchFitOutcome::Added,
         {cPrimitive::TypeLine, cPrimitive::TypeLine, cPrimitive::TypeArc, cPrimitive::TypeArc},
         [](const std::vector<cPrimitive>& e) {
             // The lines come first in the result, so the arcs are at 2 and 3. Their radius is
             // half the 10 mm between the sides.
             EXPECT_NEAR(e[2].value, 0.005, 2e-4);
             EXPECT_NEAR(e[3].value, 0.005, 2e-4);
         }},
        {"a slot thinner than 0.001 mm adds nothing",
         SketchFitSlot,
         Join({SegmentPoints({0.0004, -20, 0}, {0.0004, 20, 0}, 41),
               SegmentPoints({-0.0004, 20, 0}, {-0.0004, -20, 0}, 41)}),
         eSketchFitOutcome::NothingAdded,
         {},
         {}},
    };
}

class SketchEntityFit : public testing::TestWithParam<stFitCase>
{
};

// Fits each case with default settings and compares the outcome and the types before looking at
// any dimension.
TEST_P(SketchEntityFit, GivesTheEntitiesOfTheMode)
{
    const stFitCase& c = GetParam();
    const stSketchFitResult result = FitSketchEntities(c.mode, Section(c.points), stSketchFitSettings());
    EXPECT_EQ(result.outcome, c.outcome);
    std::vector<std::int32_t> types;
    for (const cPrimitive& e : result.entities)
        types.push_back(e.type);
    EXPECT_EQ(types, c.types);
    // The checks index entities directly, so they run only when the types, and with them the
    // number of entities, are as expected. Otherwise they could read past the end.
    if (c.check && types == c.types)
        c.check(result.entities);
}

INSTANTIATE_TEST_SUITE_P(Modes, SketchEntityFit, testing::ValuesIn(FitCases()));
} // namespace

TEST(SketchEntityFit, HexagonHasSidesParallelToTheLongerExtent)
{
    // A regular hexagon of apothem 10 mm with two sides along x.
    const double side = 10.0 / std::sin(kPi / 3.0);
    const tPoints corners{{-side / 2, 10, 0}, {side / 2, 10, 0},   {side, 0, 0},
                          {side / 2, -10, 0}, {-side / 2, -10, 0}, {-side, 0, 0}};
    tPoints points;
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        // The index wraps from the last corner to the first to close the outline.
        const tPoints edge = SegmentPoints(corners[i], corners[(i + 1) % 6], 11);
        points.insert(points.end(), edge.begin(), edge.end());
    }
    const stSketchFitResult result = FitSketchEntities(SketchFitHexagon, Section(points), stSketchFitSettings());
    ASSERT_EQ(result.entities.size(), 6u);
    int alongX = 0;
    for (const cPrimitive& line : result.entities)
    {
        EXPECT_EQ(line.type, cPrimitive::TypeLine);
        const tVector3d d = line.vertex[1].GetPosition() - line.vertex[0].GetPosition();
        EXPECT_NEAR(d.Length(), side * 0.001, 1e-4);
        // Counts the sides that lie along x; a hexagon turned by 30 degrees would have none.
        alongX += std::fabs(d.y) < 1e-9 ? 1 : 0;
    }
    EXPECT_EQ(alongX, 2);
}

// Checks the angle limit on lines given as two points. A slope of 0.01 is about 0.57 degrees and
// snaps within 1 degree, while 0.1 is about 5.7 and stays. The second case passes a negative angle
// and still snaps, so only its size matters. The last line, 5e-7 long, is refused.
TEST(SketchEntityFit, LineSnapsHorizontalThenVerticalOnlyWithinTheAngle)
{
    const struct
    {
        tVector3d start, end;
        double angle;
        bool ok;
        bool horizontal, vertical;
    } cases[] = {
        {{0, 0, 0}, {1, 0.01, 0}, 0.017453292519943295, true, true, false},
        {{0, 0, 0}, {0.01, 1, 0}, -0.017453292519943295, true, false, true},
        {{0, 0, 0}, {1, 0.1, 0}, 0.017453292519943295, true, false, false},
        {{0, 0, 0}, {5e-7, 0, 0}, 0.0, false, false, false},
    };
    for (const auto& c : cases)
    {
        // SnapLineToAxes changes its arguments, so it works on copies of the constant table
        // entries.
        tVector3d s = c.start, e = c.end;
        EXPECT_EQ(SnapLineToAxes(s, e, c.angle), c.ok);
        if (!c.ok)
            continue;
        // Exact comparison is meant here: a snapped line has one identical coordinate at both
        // ends.
        EXPECT_EQ(s.y == e.y, c.horizontal);
        EXPECT_EQ(s.x == e.x, c.vertical);
    }
}
