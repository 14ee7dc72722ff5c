/*
 * Checks how marked ends of sketch lines and arcs are brought together, either at a sharp corner
 * or through a fillet arc, and how single fits are chained. Small entities are built with Line,
 * Arc and Marked, put into a cFittedEntityList, and read back after one list operation together
 * with the undo depth and the link counts. The corner cases sit in a table run by one
 * parameterised test, which also checks that a refused pair keeps its vertices. Fillet tests take
 * their radius from generated section points or from a given value. The remaining tests call the
 * geometry helpers directly, without a list.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "fitting/circumcentre.h"
#include "pagegeometry/sketchfit/cfittedentitylist.h"
#include "pagegeometry/sketchfit/cornerfillet.h"
#include "pagegeometry/sketchfit/fittedentityends.h"

namespace
{
// The start goes to vertex[0] and the end to vertex[1], so the checks below read a line's marked
// end as vertex[0] or vertex[1].
cPrimitive Line(double x1, double y1, double x2, double y2)
{
    return MakeLineEntity(tVector3d(x1, y1, 0), tVector3d(x2, y2, 0));
}

// The counter-clockwise arc about the centre between the angles.
cPrimitive Arc(double cx, double cy, double r, double from, double to)
{
    // The middle point is taken at the mean of the two angles, so `to` must be greater than `from`
    // for the arc to run counter-clockwise. An arc past 180 degrees is written with an angle above
    // pi, as in 3 * kPi / 4 to 5 * kPi / 4, whose middle is at pi.
    const auto at = [&](double a) { return tVector3d(cx + r * std::cos(a), cy + r * std::sin(a), 0.0); };
    return MakeArcEntity(at(from), at(0.5 * (from + to)), at(to), tVector3d(cx, cy, 0), r);
}

// The key is the index of the marked vertex: 0 is the start of either kind, 1 the end of a line
// and 2 the end of an arc, since vertex[1] of an arc is its middle. The entity is passed by value,
// so the caller's copy stays unmarked.
cPrimitive Marked(cPrimitive e, int key)
{
    e.flag[key] = 1;
    return e;
}

// Compares x and y only; z is left unchecked.
void ExpectAt(const tVector3d& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// One pair of entities with the expected result. `check` sees the joined entities; a refused case
// leaves it empty, because the test then compares the vertices with the input.
struct stCornerCase
{
    std::string name;
    std::vector<cPrimitive> entities;
    bool joined;
    std::function<void(const std::vector<cPrimitive>&)> check;
};

void PrintTo(const stCornerCase& c, std::ostream* os) { *os << c.name; }

const double kPi = std::numbers::pi;

std::vector<stCornerCase> CornerCases()
{
    // The link count is set by hand, since no second entity shares this end. The geometry matches
    // the first case, which does join, so the link alone causes the refusal.
    cPrimitive linked = Marked(Line(0, 0, 1, 0), 1);
    linked.endConnections = 1;
    return {
        {"two lines extend to meet",
         {Marked(Line(0, 0, 1, 0), 1), Marked(Line(2, 1, 2, 2), 0)},
         true,
         [](const std::vector<cPrimitive>& e) {
             // The first line runs along y = 0 and the second stands on x = 2, so they cross at
             // (2, 0). The first grows by 1 at its end and the second by 1 at its start, where it
             // was marked.
             ExpectAt(e[0].vertex[1].GetPosition(), 2, 0);
             ExpectAt(e[1].vertex[0].GetPosition(), 2, 0);
         }},
        {"overlapping lines are trimmed to meet",
         {Marked(Line(0, 0, 3, 0), 1), Marked(Line(2, -1, 2, 2), 1)},
         true,
         [](const std::vector<cPrimitive>& e) {
             // Here the marked ends lie past the crossing: (3, 0) is cut back to (2, 0), and the
             // second line keeps its start (2, -1) while its end drops from (2, 2).
             ExpectAt(e[0].vertex[1].GetPosition(), 2, 0);
             ExpectAt(e[1].vertex[1].GetPosition(), 2, 0);
         }},
        {"a far-end mark puts the corner behind the other end",
         {Marked(Line(0, 0, 1, 0), 1), Marked(Line(2, 1, 2, 2), 1)},
         false,
         {}},
        {"parallel lines", {Marked(Line(0, 0, 1, 0), 1), Marked(Line(0, 1, 1, 1), 1)}, false, {}},
        {"a circle", {Marked(Line(0, 0, 1, 0), 1), Marked(MakeCircleEntity(tVector3d(3, 0, 0), 1), 0)}, false, {}},
        {"a point", {Marked(Line(0, 0, 1, 0), 1), Marked(MakePointEntity(tVector3d(3, 0, 0)), 0)}, false, {}},
        {"a linked end", {linked, Marked(Line(2, 1, 2, 2), 0)}, false, {}},
        {"arcs whose circles only touch",
         {Marked(Arc(0, 0, 1, -kPi / 4, kPi / 4), 2), Marked(Arc(2, 0, 1, 3 * kPi / 4, 5 * kPi / 4), 0)},
         false,
         {}},
        {"a line meets an arc's circle at the crossing nearer its marked end",
         {Marked(Line(-3, 0, -2, 0), 1), Marked(Arc(0, 0, 1, kPi / 2, kPi * 0.9), 2)},
         true,
         [](const std::vector<cPrimitive>& e) {
             // The line meets the unit circle at (-1, 0) and (1, 0). Its marked end (-2, 0) is 1
             // away from the first and 3 from the second. The arc stopped at 0.9 pi, so its end is
             // carried on to pi while the radius stays 1.
             ExpectAt(e[0].vertex[1].GetPosition(), -1, 0);
             ExpectAt(EntityEndPoint(e[1]), -1, 0);
             EXPECT_NEAR(e[1].value, 1.0, 1e-12);
         }},
        {"cutting arcs join at the crossing nearer the first arc's end",
         {Marked(Arc(0, 0, 1, -kPi / 2, 0.2), 2), Marked(Arc(1.5, 0, 1, kPi / 2 + 0.5, kPi + 1.2), 0)},
         true,
         [](const std::vector<cPrimitive>& e) {
             // Unit circles about (0, 0) and (1.5, 0) cross at x = 0.75, y = ±0.661. The first arc
             // ends at angle 0.2, about (0.98, 0.20), which is nearer the upper crossing, hence
             // the positive y.
             const tVector3d a = EntityEndPoint(e[0]), b = EntityStartPoint(e[1]);
             EXPECT_NEAR((a - b).Length(), 0.0, 1e-9);
             EXPECT_NEAR(a.x, 0.75, 1e-9);
             EXPECT_GT(a.y, 0.0);
         }},
    };
}

class CornerIntersect : public testing::TestWithParam<stCornerCase>
{
};

// Runs one corner step for each pair and checks both outcomes with the same code: the returned
// indices, the undo depth, the marks and the geometry.
TEST_P(CornerIntersect, JoinsTheMarkedEndsOrRefuses)
{
    const stCornerCase& c = GetParam();
    cFittedEntityList list;
    list.Entities() = c.entities;
    const std::vector<std::size_t> changed = list.CornerIntersect();
    EXPECT_EQ(!changed.empty(), c.joined);
    // A refused corner must not leave an undo step behind, or the next undo would appear to do
    // nothing.
    EXPECT_EQ(list.UndoDepth(), c.joined ? 1u : 0u);
    for (const cPrimitive& e : list.Entities())
        EXPECT_EQ(e.flag[0] | e.flag[1] | e.flag[2] | e.flag[3], 0) << "marks are cleared after the step";
    // For a refused pair all four vertices must equal the input exactly, with no tolerance. The
    // loop is skipped when a join is expected, as the ends move then.
    for (std::size_t i = 0; !c.joined && i < c.entities.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(list.Entities()[i].vertex[k].GetPosition(), c.entities[i].vertex[k].GetPosition());
    // Calling an empty std::function throws, so the check is tested before it is used.
    if (c.check && c.joined)
        c.check(list.Entities());
}

// The prefix registers these cases as Pairs/CornerIntersect, which keeps them apart from the plain
// TEST of the CornerIntersect suite further down.
INSTANTIATE_TEST_SUITE_P(Pairs, CornerIntersect, testing::ValuesIn(CornerCases()));

// Section points of an L with a rounded corner of 5 mm: along x, a quarter circle, along y.
std::vector<tVector3d> RoundedCornerPoints()
{
    // Yields 51 + 29 + 51 = 131 points in one continuous run, from (0.03, 0) side to side only in
    // the sense that both legs touch the arc: the legs hold its end points.
    std::vector<tVector3d> points;
    for (int i = 0; i <= 50; ++i)
        points.emplace_back(0.005 + 0.025 * i / 50.0, 0.0, 0.0);
    // Starts at 1 and stops at 29 because the arc's ends, (0.005, 0) and (0, 0.005), already
    // belong to the two legs; including them would double those points.
    for (int i = 1; i < 30; ++i)
    {
        // The angle falls from -90 towards -180 degrees about the centre (0.005, 0.005). At i = 15
        // it is -135 degrees, which gives the point (0.00146, 0.00146).
        const double a = -kPi / 2 - (kPi / 2) * i / 30.0;
        points.emplace_back(0.005 + 0.005 * std::cos(a), 0.005 + 0.005 * std::sin(a), 0.0);
    }
    for (int i = 0; i <= 50; ++i)
        points.emplace_back(0.0, 0.005 + 0.025 * i / 50.0, 0.0);
    return points;
}
} // namespace

TEST(CornerFillet, FollowsTheSectionPointsInTheCorner)
{
    const std::vector<tVector3d> points = RoundedCornerPoints();
    cFittedEntityList list;
    // The source hands out a pointer to the local vector, so `points` has to outlive the list; it
    // is declared first and therefore destroyed last.
    list.SetSectionPointSource([&points] { return &points; });
    // The lines share the sharp corner at the origin: the first ends there and the second starts
    // there, which is why the marks are 1 and 0.
    list.Entities() = {Marked(Line(0.03, 0, 0, 0), 1), Marked(Line(0, 0, 0, 0.03), 0)};
    CountEndLinks(list.Entities());
    // No usable radius is passed in, so the 5 mm expected below, within 1 %, can only come from
    // the section points.
    list.FilletMarkedEnds(-FLT_MAX);
    ASSERT_EQ(list.Entities().size(), 3u);
    const cPrimitive& fillet = list.Entities()[2];
    EXPECT_EQ(fillet.type, cPrimitive::TypeArc);
    EXPECT_NEAR(fillet.value, 0.005, 0.005 * 0.01);
    // The lines were trimmed to the fillet's ends: every end there is linked.
    EXPECT_EQ(list.Entities()[0].endConnections, 1);
    EXPECT_EQ(list.Entities()[1].startConnections, 1);
    EXPECT_EQ(fillet.startConnections + fillet.endConnections, 2);
    // The line was cut back from the origin to where the rounding begins, 5 mm along x.
    EXPECT_NEAR(list.Entities()[0].vertex[1].x, 0.005, 1e-4);
    // Adding the arc and trimming both lines count as a single undo step.
    EXPECT_EQ(list.UndoDepth(), 1u);
}

TEST(CornerFillet, RefusesBelowTheMinimumRadiusAndWithoutSectionPoints)
{
    const std::vector<tVector3d> points = RoundedCornerPoints();
    bool atStart1 = false, atStart2 = false;
    stFilletPoints fillet;
    const cPrimitive a = Line(0.03, 0, 0, 0), b = Line(0, 0, 0, 0.03);
    // The rounding has a radius of 5 mm, so it passes a minimum of 1 mm and fails one of 10 mm in
    // the later call. The two flags report which end lies at the corner: `a` ends there and `b`
    // starts there.
    EXPECT_TRUE(ComputeAutoFillet(&points, a, b, 0.001, atStart1, atStart2, fillet));
    EXPECT_FALSE(atStart1);
    EXPECT_TRUE(atStart2);
    EXPECT_FALSE(ComputeAutoFillet(&points, a, b, 0.01, atStart1, atStart2, fillet));
    EXPECT_FALSE(ComputeAutoFillet(nullptr, a, b, 0.001, atStart1, atStart2, fillet));
    // Straight on: no corner to round.
    EXPECT_FALSE(
        ComputeAutoFillet(&points, Line(-0.03, 0, 0, 0), Line(0, 0, 0.03, 0), 0.001, atStart1, atStart2, fillet));
}

TEST(CornerFillet, GivenRadiusIsTangentToBothEntities)
{
    const double r = 0.5;
    // By symmetry the two circles cross at x = 1.25, where y = sqrt(4 - 1.25²) = 1.561, an angle
    // of about 51.3 degrees. Seen from the second centre the same point lies at pi minus that
    // angle.
    const double crossing = std::atan2(std::sqrt(4.0 - 1.5625), 1.25);
    const struct
    {
        const char* name;
        cPrimitive first, second;
        bool atStart1, atStart2;
    } cases[] = {
        {"line-line", Line(3, 0, 0, 0), Line(0, 0, 0, 3), false, true},
        {"line-arc", Line(-3, 0, -1, 0), Arc(0, 0, 1, kPi / 2, kPi), false, false},
        {"arc-line", Arc(0, 0, 1, kPi / 2, kPi), Line(-3, 0, -1, 0), false, false},
        // Circles of radius 2 about (0, 0) and (2.5, 0) cross at angle `crossing` of the first.
        {"arc-arc", Arc(0, 0, 2, -kPi / 2, crossing), Arc(2.5, 0, 2, kPi - crossing, kPi * 1.5), false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stFilletPoints fillet;
        ASSERT_TRUE(ComputeFillet(c.first, c.second, c.atStart1, c.atStart2, r, fillet));
        tVector3d centre;
        // The circle through both tangent points and the middle must have the requested radius,
        // which ties the three output points together.
        EXPECT_NEAR(CircleRadiusThroughPoints(fillet.tangent1, fillet.middle, fillet.tangent2, centre), r, 1e-9);
        // T1 lies on the first entity, T2 on the second.
        const auto onEntity = [](const cPrimitive& e, const tVector3d& p) {
            if (e.type == cPrimitive::TypeArc)
                return std::fabs((p - e.vertex[3].GetPosition()).Length() - e.value);
            // The cross product with the direction vanishes only for points in line with the
            // entity.
            const tVector3d d = EntityStartDirection(e);
            return CrossProduct(p - e.vertex[0].GetPosition(), d).Length();
        };
        EXPECT_NEAR(onEntity(c.first, fillet.tangent1), 0.0, 1e-9);
        EXPECT_NEAR(onEntity(c.second, fillet.tangent2), 0.0, 1e-9);
    }
    stFilletPoints fillet;
    EXPECT_FALSE(ComputeFillet(Line(-3, 0, 0, 0), Line(0, 0, 3, 0), false, true, r, fillet)) << "parallel";
    EXPECT_FALSE(ComputeFillet(Line(-3, 0, -1, 0), Arc(0, 0, 1, kPi / 2, kPi), false, false, 1.5, fillet))
        << "wider than the arc";
    // After a refusal the tangent point holds FLT_MAX, so the output must not be used as a
    // position without looking at the return value.
    EXPECT_EQ(fillet.tangent1.x, FLT_MAX);
}

TEST(CornerIntersect, CirclesMeetAtTwoPointsOnceOrNever)
{
    tVector3d p1, p2;
    // The centres differ by 2 in z, yet two crossings are found: only the distance of 1 in the
    // plane counts. The results take z = 1, midway between the centres.
    EXPECT_EQ(IntersectCircles2D(tVector3d(0, 0, 0), 1, tVector3d(1, 0, 2), 1, p1, p2), 2);
    EXPECT_NEAR(p1.x, 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(p1.y), std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(p1.y, -p2.y, 1e-12);
    EXPECT_EQ(p1.z, 1.0);
    // At a distance equal to the sum of the radii the circles touch, and both outputs receive the
    // same point.
    EXPECT_EQ(IntersectCircles2D(tVector3d(0, 0, 0), 1, tVector3d(2, 0, 0), 1, p1, p2), 1);
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(IntersectCircles2D(tVector3d(0, 0, 0), 1, tVector3d(3, 0, 0), 1, p1, p2), 0);
    // The small circle lies wholly inside the large one, as 0.1 is less than 3 - 1.
    EXPECT_EQ(IntersectCircles2D(tVector3d(0, 0, 0), 1, tVector3d(0.1, 0, 0), 3, p1, p2), 0);
    // Identical circles share all their points, but the count is 0, so a caller cannot take 0 to
    // mean that they are apart.
    EXPECT_EQ(IntersectCircles2D(tVector3d(0, 0, 0), 1, tVector3d(0, 0, 0), 1, p1, p2), 0);
}

TEST(SketchEntityEnds, TrimmedArcsStayUnderHalfATurnCounterClockwise)
{
    cPrimitive arc = Arc(0, 0, 1, 0, kPi / 2);
    // The ends are handed over in clockwise order. Kept as given, the arc would run 270 degrees
    // counter-clockwise; swapped, it covers 90 degrees with its middle at 45.
    SetArcEnds(arc, tVector3d(0, 1, 0), tVector3d(1, 0, 0));
    ExpectAt(arc.vertex[0].GetPosition(), 1, 0);
    ExpectAt(arc.vertex[2].GetPosition(), 0, 1);
    ExpectAt(arc.vertex[1].GetPosition(), std::sqrt(0.5), std::sqrt(0.5));

    cPrimitive through;
    ASSERT_TRUE(SetArcThroughPoints(through, tVector3d(0, 1, 0), tVector3d(-1, 0, 0), tVector3d(0, -1, 0)));
    EXPECT_EQ(through.type, cPrimitive::TypeArc);
    ExpectAt(through.vertex[0].GetPosition(), 0, 1);
    ExpectAt(through.vertex[3].GetPosition(), 0, 0);
    EXPECT_NEAR(through.value, 1.0, 1e-12);
    ASSERT_TRUE(SetArcThroughPoints(through, tVector3d(0, -1, 0), tVector3d(-1, 0, 0), tVector3d(0, 1, 0)));
    // Clockwise points are turned round.
    ExpectAt(through.vertex[0].GetPosition(), 0, 1);
    // Collinear points have no circle. The entity held a valid arc before the call, so the type of
    // 0 shows that a failure also clears the old one.
    EXPECT_FALSE(SetArcThroughPoints(through, tVector3d(0, 0, 0), tVector3d(1, 0, 0), tVector3d(2, 0, 0)));
    EXPECT_EQ(through.type, 0);
}

TEST(SketchEntityEnds, LinksCountSharedEndsOfLinesPointsAndCircles)
{
    // The lines share (1, 0), the point sits on the first line's start, and the circle of radius 1
    // about (0, 1) reports its end at (1, 1), on the second line's end.
    std::vector<cPrimitive> entities{Line(0, 0, 1, 0), Line(1, 0, 1, 1), MakePointEntity(tVector3d(0, 0, 0)),
                                     MakeCircleEntity(tVector3d(0, 1, 0), 1.0)};
    CountEndLinks(entities);
    EXPECT_EQ(entities[0].startConnections, 2) << "a point on a line's end links it through both its ends";
    EXPECT_EQ(entities[0].endConnections, 1);
    EXPECT_EQ(entities[1].startConnections, 1);
    EXPECT_EQ(entities[1].endConnections, 2) << "the circle's one reported end is its start and its end";
    EXPECT_EQ(entities[2].startConnections, 1);
    EXPECT_EQ(entities[2].endConnections, 1);
    EXPECT_EQ(CountEndsAtPoint(entities, tVector3d(0, 0, 0), FLT_EPSILON), 3) << "a point counts twice";
    EXPECT_EQ(CountEndsAtPoint(entities, tVector3d(1, 0, 0), FLT_EPSILON), 2) << "circles never count";
}

TEST(SketchEntityEnds, TangentOnlyForAStraightOrSmoothContinuation)
{
    // This is the cosine of half a degree, so the 0.6 degree bend below is just too much.
    const double cosine = 0.9999619230641713;
    EXPECT_TRUE(AreTangentAtSharedEnd(Line(0, 0, 1, 0), Line(1, 0, 2, 0), 1e-7, cosine));
    EXPECT_TRUE(AreTangentAtSharedEnd(Line(0, 0, 1, 0), Line(2, 0, 1, 0), 1e-7, cosine)) << "either orientation";
    EXPECT_FALSE(AreTangentAtSharedEnd(Line(0, 0, 1, 0), Line(1, 0, 2, std::tan(0.6 * kPi / 180)), 1e-7, cosine));
    EXPECT_TRUE(AreTangentAtSharedEnd(Line(-1, 1, 0, 1), Arc(0, 0, 1, kPi / 2, kPi), 1e-7, cosine) ||
                AreTangentAtSharedEnd(Line(1, 1, 0, 1), Arc(0, 0, 1, 0, kPi / 2), 1e-7, cosine));
    EXPECT_FALSE(AreTangentAtSharedEnd(MakePointEntity(tVector3d(1, 0, 0)), Line(1, 0, 2, 0), 1e-7, cosine));
    // A rise of 1e-8 is below FLT_EPSILON, about 1.2e-7, and counts as level.
    EXPECT_TRUE(IsHorizontalLine(Line(0, 0, 1, 1e-8), FLT_EPSILON));
    EXPECT_FALSE(IsVerticalLine(Line(0, 0, 1, 1e-8), FLT_EPSILON));
}

TEST(AutoJoin, ChainsEachFitToTheOpenEndAndUndoRestoresTheChain)
{
    cFittedEntityList list;
    list.AppendFitted({Line(0, 0, 1, 0)}, true);
    // With nothing to join to, the first line only opens the chain: it becomes the chain's entity
    // and no free end is chosen yet, shown as -1.
    list.AutoConnect(true, 0.001);
    EXPECT_EQ(list.List().chainIndex, 0);
    EXPECT_EQ(list.List().chainFreeEnd, -1);

    list.AppendFitted({Line(2, 1, 2, 2)}, true);
    list.AutoConnect(true, 0.001);
    const std::vector<cPrimitive>& e = list.Entities();
    // The first line's end moves from (1, 0) and the new line's start from (2, 1), both to the
    // crossing. The new line then carries the chain, with its far end, 1, left open.
    ExpectAt(e[0].vertex[1].GetPosition(), 2, 0);
    ExpectAt(e[1].vertex[0].GetPosition(), 2, 0);
    EXPECT_EQ(list.List().chainIndex, 1);
    EXPECT_EQ(list.List().chainFreeEnd, 1);
    EXPECT_EQ(list.UndoDepth(), 2u) << "the join is part of its fit's undo step";

    // Undo has to bring back more than the entity count: the first line's end returns to (1, 0),
    // and the chain index and free end return to their values before the second fit.
    ASSERT_TRUE(list.UndoLastFit());
    ASSERT_EQ(list.Entities().size(), 1u);
    ExpectAt(list.Entities()[0].vertex[1].GetPosition(), 1, 0);
    EXPECT_EQ(list.List().chainIndex, 0);
    EXPECT_EQ(list.List().chainFreeEnd, -1);

    list.AppendFitted({MakeCircleEntity(tVector3d(5, 5, 0), 1)}, true);
    list.AutoConnect(true, 0.001);
    EXPECT_EQ(list.List().chainIndex, -1) << "a circle ends the chain";
}

TEST(AutoJoin, CtrlStrokeOverMeetingEntitiesAddsOneFillet)
{
    const std::vector<tVector3d> points = RoundedCornerPoints();
    cFittedEntityList list;
    list.SetSectionPointSource([&points] { return &points; });
    list.Entities() = {Marked(Line(0.03, 0, 0, 0), 1), Marked(Line(0, 0, 0, 0.03), 0)};
    CountEndLinks(list.Entities());
    bool done = false;
    list.AutoCorner(done);
    EXPECT_TRUE(done);
    ASSERT_EQ(list.Entities().size(), 3u);
    // The same stroke over the fillet's ends again finds the fillet there already.
    list.Entities()[0].flag[1] = 1;
    list.Entities()[2].flag[0] = 1;
    // `done` is still true from the first call, so the false expected next proves that AutoCorner
    // writes it even when it adds nothing.
    list.AutoCorner(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(list.Entities().size(), 3u);
}
