// The host's CAD kernel: sketch curves whose edges answer from OCCT geometry.
#include "occkernel/coccedge.h"
#include "occkernel/cocckernel.h"
#include "sketch/curves/st_tlinecurve.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

namespace
{
// Checks that edges made by the OCCT kernel give real geometric answers. The fixture installs its
// own kernel before each test and releases it afterwards, so a sketch curve built in between
// reaches OCCT indirectly, while the other tests create edges from that kernel and call them
// directly. Each test sets a shape with known geometry, then compares points, directions,
// distances, control polygons or bounds with values worked out by hand.
tPolyline<tVertex<double>> Points(std::initializer_list<tVector3d> points)
{
    tPolyline<tVertex<double>> out;
    for (const tVector3d& p : points)
        out.vertices.emplace_back(p);
    return out;
}

// Compares each component separately, so a failure names the axis. The tight default suits
// closed-form results; spline directions pass a looser tolerance.
void ExpectNear(const tVector3d& got, const tVector3d& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

struct KernelFixture : testing::Test
{
    cOccKernel kernel;
    void SetUp() override { SetCADKernel(&kernel); }
    void TearDown() override { ReleaseCADKernel(); }
    // The caller owns the edge. The static cast relies on the installed kernel being a cOccKernel,
    // which is what gives tests access to Curve().
    std::unique_ptr<cOccEdge> NewEdge()
    {
        return std::unique_ptr<cOccEdge>(static_cast<cOccEdge*>(kernel.CreateEdge()));
    }
};
} // namespace

TEST_F(KernelFixture, ALineCurveGetsItsDistanceAndTangentFromTheGeometry)
{
    // Under the system's own kernel these answers are neutral (0 and the zero vector).
    ST_TLineCurve line;
    ASSERT_TRUE(line.Set({0, 0, 0}, {2, 0, 0}, tMatrix34d(), 0.0f));
    EXPECT_NEAR(line.DistanceToPoint(tVector3f(1, 1, 0)), 1.0, 1e-6);
    // The line ends at x = 2, so the distance is 3 - 2 = 1; an unbounded line would give 0.
    EXPECT_NEAR(line.DistanceToPoint(tVector3f(3, 0, 0)), 1.0, 1e-6) << "beyond the end: the distance to it";
    // The line is 2 long, so this also fixes the tangent as unit length.
    ExpectNear(line.GetStartTangent(), {1, 0, 0});
}

TEST_F(KernelFixture, EdgesAnswerPointsTangentsAndParametersOfTheirCurves)
{
    const auto arc = NewEdge();
    ASSERT_TRUE(arc->SetArc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}));
    EXPECT_EQ(arc->GetType(), SW_Edge::TypeArc);
    tVector3d p;
    ExpectNear(arc->GetMidPoint(p), {0, 1, 0});
    ExpectNear(arc->GetStartDirection(p), {0, 1, 0});
    ExpectNear(arc->GetEndDirection(p), {0, -1, 0});
    EXPECT_NEAR(arc->DistanceToPoint({0, 0, 0}), 1.0, 1e-12);
    double t0, t1;
    ASSERT_TRUE(arc->GetParameterRange(t0, t1));
    tVector3d d;
    ASSERT_TRUE(arc->Evaluate(t1, p, d));
    ExpectNear(p, {-1, 0, 0});

    tPolyline<tVertex<float>> chords;
    arc->Tessellate(chords, 1e-3);
    // Two vertices would be one chord along the diameter, its middle a full radius from the arc.
    ASSERT_GE(chords.vertices.size(), 3u);
    for (std::size_t i = 0; i < chords.vertices.size(); ++i)
    {
        const tVertex<float>& v = chords.vertices[i];
        EXPECT_NEAR(std::hypot(v.x, v.y), 1.0, 1e-6);
        if (i > 0) // the chord's middle stays within the tolerance of the arc
        {
            const tVertex<float>& u = chords.vertices[i - 1];
            EXPECT_LE(1.0 - std::hypot((u.x + v.x) / 2, (u.y + v.y) / 2), 1e-3 + 1e-6);
        }
    }

    tAlignedBBox<float> box;
    arc->GetBoundingBox(box);
    EXPECT_NEAR(box.max.y, 1.0, 1e-6);
    // Only the upper half is drawn: bounds taken from the full circle would give -1 here.
    EXPECT_NEAR(box.min.y, 0.0, 1e-6);
}

TEST_F(KernelFixture, SplinesPassThroughTheirPointsOrFollowTheirControlPolygon)
{
    const auto through = NewEdge();
    ASSERT_TRUE(through->SetSplineThroughPoints(Points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), 0, 0, nullptr));
    EXPECT_NEAR(through->DistanceToPoint({1, 1, 0}), 0.0, 1e-9);
    EXPECT_NEAR(through->DistanceToPoint({2, 0, 0}), 0.0, 1e-9);
    tPolyline<tVertex<double>> polygon;
    through->GetControlPolygon(polygon);
    EXPECT_GE(polygon.vertices.size(), 4u);

    const auto tangents = NewEdge();
    // The points lie along x but the tangents along y, so the start direction can only come from
    // the tangents passed in.
    ASSERT_TRUE(tangents->SetSplineWithEndTangents(Points({{0, 0, 0}, {1, 0, 0}}), {0, 1, 0}, {0, 1, 0}, nullptr));
    tVector3d start;
    ExpectNear(tangents->GetStartDirection(start), {0, 1, 0}, 1e-9);

    const auto controlled = NewEdge();
    ASSERT_TRUE(controlled->SetSplineControlPoints(Points({{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}, {4, 1, 0}}), 0,
                                                   nullptr));
    controlled->GetControlPolygon(polygon);
    // The polygon still holds the previous spline's vertices, so the exact count also shows that
    // the call replaces them.
    ASSERT_EQ(polygon.vertices.size(), 5u);
    EXPECT_EQ(polygon.vertices[1].y, 2.0);
    tVector3d end;
    ExpectNear(controlled->GetEndPoint(end), {4, 1, 0});
    const auto tooFew = NewEdge();
    EXPECT_FALSE(tooFew->SetSplineControlPoints(Points({{0, 0, 0}}), 0, nullptr));
}

TEST_F(KernelFixture, RefusedGeometryKeepsTheRecordAndCopiesCarryTheCurve)
{
    const auto circle = NewEdge();
    ASSERT_TRUE(circle->SetCircle({1, 1, 0}, 2.0));
    EXPECT_FALSE(circle->SetCircle({5, 5, 0}, FLT_EPSILON / 2)) << "too small a radius";
    EXPECT_NEAR(circle->DistanceToPoint({1, 1, 0}), 2.0, 1e-12) << "the edge stays as it was";

    const auto degenerate = NewEdge();
    // A zero-length line is accepted, yet leaves the edge without a curve.
    EXPECT_TRUE(degenerate->SetLine({1, 1, 1}, {1, 1, 1}));
    EXPECT_TRUE(degenerate->Curve().IsNull());
    EXPECT_EQ(degenerate->DistanceToPoint({5, 5, 5}), 0.0) << "no curve: the system's neutral answer";

    const auto copy = NewEdge();
    kernel.CopyEdge(circle.get(), copy.get());
    EXPECT_EQ(copy->GetType(), SW_Edge::TypeCircle);
    ASSERT_FALSE(copy->Curve().IsNull());
    circle->SetLine({0, 0, 0}, {1, 0, 0});
    // A curve shared with the source would now be the line, at distance 1.
    EXPECT_NEAR(copy->DistanceToPoint({1, 1, 0}), 2.0, 1e-12) << "the copy keeps its own curve";

    tMatrix34d shift;
    // Element 3 is the x translation: the centre moves from (1, 1, 0) to (11, 1, 0). An unmoved
    // circle would give 10 - 2 = 8.
    shift.e[3] = 10.0;
    copy->Transform(shift);
    EXPECT_NEAR(copy->DistanceToPoint({11, 1, 0}), 2.0, 1e-12);
}
