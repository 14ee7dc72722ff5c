// The displayed curve of a sketch spline: through its distinct points, first to last, resampled
// every 0.2 mm; and the resampling itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pagegeometry/sketch3d/splinepreview.h"
#include "polylines/bsplinecurveutilities.h"

namespace
{
// A dense evaluation of the curve, as a curve kernel's tessellation within 1e-6 would give it.
bool Tessellate(const stBSplineCurveArrays& curve, std::vector<tVector3d>& points)
{
    // The control points arrive as a flat x, y, z list; the number of triples must match
    // properties[2].
    std::vector<t3DPoint<double>> poles;
    for (std::size_t i = 0; i + 2 < curve.controlPoints.size(); i += 3)
        poles.emplace_back(curve.controlPoints[i], curve.controlPoints[i + 1], curve.controlPoints[i + 2]);
    EXPECT_EQ(curve.properties[0], 3);
    EXPECT_EQ(curve.properties[1], stSplinePreview::Degree + 1);
    EXPECT_EQ(curve.properties[2], static_cast<std::int32_t>(poles.size()));
    EXPECT_EQ(curve.properties[3], 0);
    constexpr int Samples = 20000;
    for (int i = 0; i <= Samples; ++i)
    {
        t3DPoint<double> p;
        // The last parameter stops 1e-12 short of 1, so the end of the range itself is not
        // evaluated; the end point is still met within the 1e-9 that the test allows.
        EvaluateCurvePoint(p, stSplinePreview::Degree, curve.knots, poles, std::min(double(i) / Samples, 1.0 - 1e-12));
        points.push_back(p);
    }
    return true;
}

// Hands over the same samples from last to first; the preview must still start at the spline's
// first point, whichever way the tessellator runs.
bool Reversed(const stBSplineCurveArrays& curve, std::vector<tVector3d>& points)
{
    Tessellate(curve, points);
    std::reverse(points.begin(), points.end());
    return true;
}

// Stands for a curve the kernel rejects: it returns false and leaves the list untouched.
bool Refused(const stBSplineCurveArrays&, std::vector<tVector3d>&) { return false; }

// Fills just the scan points; the polyline stays empty for RebuildSplinePreview to build.
cPrimitive SplineThrough(std::initializer_list<tVector3d> points)
{
    cPrimitive spline;
    spline.type = cPrimitive::TypeSpline;
    for (const tVector3d& p : points)
        spline.points.emplace_back(p);
    return spline;
}

double DistanceToPolyline(const tPolyline<tVertex<double>>& polyline, const tVector3d& p)
{
    double best = 1e300;
    for (std::size_t i = 0; i + 1 < polyline.vertices.size(); ++i)
    {
        const tVector3d a = polyline.vertices[i].GetPosition(), b = polyline.vertices[i + 1].GetPosition();
        const tVector3d d = b - a;
        // Clamping keeps the foot on the leg: from (0, 0, 0) to (2, 0, 0) the point (3, 1, 0)
        // gives t = 6 / 4, cut to 1, and a distance of 1. A leg of zero length takes t = 0, which
        // avoids dividing by zero.
        const double t = d.LengthSquared() > 0 ? std::clamp((p - a).Dot(d) / d.LengthSquared(), 0.0, 1.0) : 0.0;
        best = std::min(best, (a + d * t - p).Length());
    }
    return best;
}

double LongestLeg(const tPolyline<tVertex<double>>& polyline)
{
    double longest = 0.0;
    for (std::size_t i = 0; i + 1 < polyline.vertices.size(); ++i)
        longest = std::max(longest, tVertex<double>::Distance(polyline.vertices[i], polyline.vertices[i + 1]));
    return longest;
}
} // namespace

TEST(SplinePreview, RunsThroughTheScanPointsFromFirstToLastAtTheResamplingStep)
{
    for (auto tessellate : {tCurveTessellator(Tessellate), tCurveTessellator(Reversed)})
    {
        cPrimitive spline =
            SplineThrough({{0, 0, 0}, {0.01, 0.004, 0.001}, {0.02, -0.003, 0}, {0.035, 0.002, 0.002}, {0.05, 0, 0}});
        // Kept to show that rebuilding leaves the scan points as they were.
        const std::vector<tVertex<double>> before = spline.points;
        RebuildSplinePreview(spline, tessellate);
        const auto& v = spline.polyline.vertices;
        // The ends are 0.05 apart, so legs of at most 0.0002 must number 250 or more. ASSERT stops
        // the test before front() and back() could touch an empty list.
        ASSERT_GT(v.size(), 200u);
        EXPECT_NEAR(tVertex<double>::Distance(v.front(), spline.points.front()), 0.0, 1e-9);
        EXPECT_NEAR(tVertex<double>::Distance(v.back(), spline.points.back()), 0.0, 1e-9);
        for (const tVertex<double>& p : spline.points)
            EXPECT_LT(DistanceToPolyline(spline.polyline, p.GetPosition()), 1e-6);
        EXPECT_LE(LongestLeg(spline.polyline), stSplinePreview::ResampleStep + 1e-12);
        ASSERT_EQ(spline.points.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(spline.points[i].GetPosition(), before[i].GetPosition());
    }
}

// Points closer than 1e-5 count once: these are straight segments, or nothing at all.
TEST(SplinePreview, TwoDistinctPointsGiveASegmentAndFewerOrARefusedCurveNothing)
{
    struct stCase
    {
        cPrimitive spline;
        // In a length of 0.0011 the step of 0.0002 fits 5.5 times: the vertices at 0, 0.0002 and
        // so on up to 0.001 make six, the end makes seven. A gap of exactly 1e-5 still counts as
        // one point and gives none.
        std::size_t vertices;
    } cases[] = {
        {SplineThrough({{0, 0, 0}, {0.0011, 0, 0}}), 7},
        {SplineThrough({{0, 0, 0}, {0.000005, 0, 0}, {0.0011, 0, 0}}), 7},
        {SplineThrough({{0, 0, 0}, {0.0011, 0, 0}, {0.001105, 0, 0}}), 7},
        {SplineThrough({{0, 0, 0}, {0.00001, 0, 0}}), 0},
        {SplineThrough({{0, 0, 0}}), 0},
    };
    for (stCase& c : cases)
    {
        RebuildSplinePreview(c.spline, Tessellate);
        EXPECT_EQ(c.spline.polyline.GetCount(), c.vertices);
        for (const tVertex<double>& v : c.spline.polyline.vertices)
            EXPECT_EQ(v.y, 0.0);
    }
    cPrimitive curved = SplineThrough({{0, 0, 0}, {0.01, 0.01, 0}, {0.02, 0, 0}});
    // A leftover vertex, so that the refused curve has to clear the old preview and not merely add
    // nothing.
    curved.polyline.AddVertex(tVertex<double>(5, 5, 5));
    RebuildSplinePreview(curved, Refused);
    EXPECT_EQ(curved.polyline.GetCount(), 0u);
}

TEST(SplinePreview, ResamplingKeepsShortSegmentsStartsAndClosesWithTheLastRecord)
{
    constexpr double step = 0.0002;
    tPolyline<tVertex<double>> polyline;
    tVertex<double> first(0, 0, 0), second(0.0002, 0, 0), third(0.00025, 0, 0), last(0.00075, 0, 0);
    // The colours mark two records, to show that their vertices are carried over whole and not
    // just by position.
    second.red = 7;
    last.blue = 9;
    for (const tVertex<double>& v : {first, second, third, last})
        polyline.AddVertex(v);
    ResamplePolyline(polyline, step);
    // 0.0002 long: its start once; 0.00005 long: a copy of its start; 0.0005 long: 0, 0.0002,
    // 0.0004 along it; then the last record.
    const std::vector<double> xs = {0.0, 0.0002, 0.00025, 0.00045, 0.00065, 0.00075};
    ASSERT_EQ(polyline.GetCount(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(polyline.vertices[i].x, xs[i], 1e-15) << i;
    EXPECT_EQ(polyline.vertices[1].red, 7);
    // This one lies inside the long segment, at 0.00045, so it is a new vertex with the default
    // deviation.
    EXPECT_EQ(polyline.vertices[3].deviation, FLT_MAX);
    EXPECT_EQ(polyline.vertices.back().blue, 9);

    tPolyline<tVertex<double>> single;
    single.AddVertex(last);
    // One vertex has no segment to divide; it must come back once, neither dropped nor doubled as
    // start and end.
    ResamplePolyline(single, step);
    EXPECT_EQ(single.GetCount(), 1u);
}
