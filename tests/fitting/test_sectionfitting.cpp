/*
 * Checks the line, arc, ellipse and three-point circle fits against shapes whose true values are
 * known. The line, arc and ellipse cases lay out points in a section's local coordinates, and
 * MakeSections turns them into world points spread over polylines that share one tilted frame. The
 * fits must undo that frame, since their results are compared with the local values. Where nothing
 * can be fitted, FLT_MAX (false for the three-point circle) must come back and the outputs must
 * keep their values, so those cases fill the outputs with sentinels before the call and look for
 * them afterwards.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "fitsamples.h"
#include "fitting/sectionfitting.h"

namespace
{
// Marks an output as not written. FLT_MAX converts to double exactly, so a test can compare a
// component with EXPECT_EQ to prove that a failed fit left it alone.
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

// A tilted, shifted section frame: world = R local + t.
tMatrix34d SectionFrame()
{
    // (1, -2, 2) has length 3, so the factor 1/3 makes the axis a unit vector.
    const tVector3d z = tVector3d(1.0, -2.0, 2.0) * (1.0 / 3.0);
    tVector3d x, y;
    tFitSamples::Frame(z, x, y);
    tMatrix34d frame;
    frame.SetAxis(0, x);
    frame.SetAxis(1, y);
    frame.SetAxis(2, z);
    frame.SetTranslation(120.0, -45.0, 30.0);
    return frame;
}

// Local section points spread over `pieces` polylines of the same frame, stored as world points.
template <typename TVertex>
tPolylineCollection<tFramePolyline<TVertex>> MakeSections(const std::vector<tVector3d>& local, int pieces = 3,
                                                          std::uint32_t flags = 0)
{
    // Expects pieces of at least 1, as it is a divisor below.
    const tMatrix34d frame = SectionFrame();
    tPolylineCollection<tFramePolyline<TVertex>> collection;
    // Rounds up, so no more than `pieces` polylines arise: 400 points in 3 pieces give 134, 134
    // and 132. With no points this is 0, but the loop that takes the remainder by it then never
    // runs.
    const size_t per = (local.size() + pieces - 1) / pieces;
    for (size_t i = 0; i < local.size(); ++i)
    {
        // A new polyline starts at every multiple of `per` and gets its frame before its first
        // vertex.
        if (i % per == 0)
            collection.Add(tFramePolyline<TVertex>()).SetFrame(frame);
        // For a float vertex the world coordinates are rounded here, so even noiseless points come
        // back slightly off; the tests allow for it with tolerances such as 1e-4.
        TVertex v(frame.TransformPoint(local[i]));
        v.flags = flags;
        collection[collection.GetSize() - 1].AddVertex(v);
    }
    return collection;
}

// A true segment, the points sampled on it, and how far a fitted end may lie from the true one.
struct tLineCase
{
    const char* name;
    tVector3d a, b; // true segment ends (local, z = 0)
    int count;
    double noise, endTolerance;
};

std::vector<tVector3d> LinePoints(const tLineCase& c, unsigned seed, double zNoise = 0.0)
{
    // Spaces the points evenly from a to b, both included, and moves them only across the line and
    // along z. The outermost points thus stay level with the true ends, which lets the tests hold
    // the fitted ends to a few noise levels.
    tFitSamples s(seed);
    tVector3d d = c.b - c.a;
    // The direction turned by 90 degrees within the section plane; a and b must differ, or there
    // is nothing to normalize.
    tVector3d across(-d.y, d.x, 0.0);
    across.Normalize();
    std::vector<tVector3d> points;
    for (int i = 0; i < c.count; ++i)
    {
        // A single point sits at a; without this case the division would be 0 / 0.
        const double t = c.count == 1 ? 0.0 : double(i) / (c.count - 1);
        tVector3d p = c.a + d * t + across * s.Noise(c.noise);
        p.z += s.Noise(zNoise);
        points.push_back(p);
    }
    return points;
}

// Start and end match the true ends in either order.
void ExpectSegment(const tVector3d& s, const tVector3d& e, const tVector3d& a, const tVector3d& b, double tolerance)
{
    // Chooses the pairing with the smaller summed distance and holds both ends to it, so two
    // fitted ends lying at the same true end cannot pass.
    const bool forward = (s - a).Length() + (e - b).Length() <= (s - b).Length() + (e - a).Length();
    EXPECT_LT((s - (forward ? a : b)).Length(), tolerance);
    EXPECT_LT((e - (forward ? b : a)).Length(), tolerance);
}
} // namespace

class SectionLineFit : public ::testing::TestWithParam<tLineCase>
{
};

// Noisy section lines come back with their ends within a few noise levels and RMS near the noise,
// for float and double sections alike.
TEST_P(SectionLineFit, RecoversKnownSegment)
{
    // One set of local points feeds both the float and the double sections, so the two RMS values
    // can be compared closely.
    const tLineCase& c = GetParam();
    const std::vector<tVector3d> local = LinePoints(c, 7);
    tVector3d s = kUnset, e = kUnset;
    const double rms = FitLineToPoints(MakeSections<tVertex<float>>(local), s, e, false, true);
    ExpectSegment(s, e, c.a, c.b, c.endTolerance);
    // The ends are in local coordinates and the fit is flattened, so z is exactly zero rather than
    // merely small.
    EXPECT_EQ(s.z, 0.0);
    EXPECT_LT(rms, 1.5 * c.noise + 1e-4);
    // The lower bound catches a residual that loses the noise: for "Long" the RMS must lie between
    // 0.025 and 0.0751.
    EXPECT_GT(rms, 0.5 * c.noise);

    tVector3d sd = kUnset, ed = kUnset;
    const double rmsDouble = FitLineToPoints(MakeSections<tVertex<double>>(local), sd, ed, false, true);
    ExpectSegment(sd, ed, c.a, c.b, c.endTolerance);
    EXPECT_NEAR(rmsDouble, rms, 0.1 * c.noise + 1e-4);
}

// "Vertical" has no finite slope, so a fit of y over x would break on it. "Short" is only about
// 0.54 long, with its noise scaled down to match. The end tolerances are 4 to 5 times the noise.
INSTANTIATE_TEST_SUITE_P(Lines, SectionLineFit,
                         ::testing::Values(tLineCase{"Long", {-40, 10, 0}, {60, -20, 0}, 400, 0.05, 0.2},
                                           tLineCase{"Vertical", {3, -5, 0}, {3, 5, 0}, 100, 0.01, 0.04},
                                           tLineCase{"Short", {1, 1, 0}, {1.5, 1.2, 0}, 30, 0.002, 0.01}),
                         [](const ::testing::TestParamInfo<tLineCase>& info) { return std::string(info.param.name); });

TEST(SectionLineFit, FlattenDropsTheOffPlaneSpread)
{
    // The noise is 0.01 within the plane but 0.5 along z, so the two calls below must differ
    // widely on the same sections.
    const tLineCase c{"", {0, 0, 0}, {20, 5, 0}, 200, 0.01, 0.05};
    const auto sections = MakeSections<tVertex<float>>(LinePoints(c, 11, 0.5));
    tVector3d s, e;
    const double flat = FitLineToPoints(sections, s, e, false, true);
    ExpectSegment(s, e, c.a, c.b, c.endTolerance);
    EXPECT_LT(flat, 0.02);
    // Without flatten the local z spread (0.5) counts in the residuals.
    EXPECT_GT(FitLineToPoints(sections, s, e, false, false), 0.2);
}

TEST(SectionLineFit, SelectedOnlyTakesMarkedVisibleVertices)
{
    const tLineCase c{"", {0, 0, 0}, {10, 0, 0}, 50, 0.0, 1e-4};
    std::vector<tVector3d> local = LinePoints(c, 3);
    // One polyline holds all the points, each marked, so the two strays can be appended to
    // sections[0].
    auto sections = MakeSections<tVertex<float>>(local, 1, tVertex<float>::FlagMark);
    // Off-line points: unmarked, and marked but invalid (flags & 5 == 5).
    tFramePolyline<tVertex<float>>& polyline = sections[0];
    const tMatrix34d frame = SectionFrame();
    tVertex<float> unmarked(frame.TransformPoint(tVector3d(5, 8, 0)));
    tVertex<float> invalid(frame.TransformPoint(tVector3d(2, -6, 0)));
    invalid.flags = tVertex<float>::FlagMark | tVertex<float>::FlagInvalid;
    polyline.AddVertex(unmarked);
    polyline.AddVertex(invalid);

    tVector3d s, e;
    // The strays lie 8 and 6 off the line, so a residual this small means that neither was used.
    EXPECT_LT(FitLineToPoints(sections, s, e, true, true), 1e-4);
    ExpectSegment(s, e, c.a, c.b, 1e-3);
    // With all vertices wanted, the unmarked stray alone brings the RMS to about 8 / sqrt(51), or
    // 1.1.
    EXPECT_GT(FitLineToPoints(sections, s, e, false, true), 0.1);
}

// Two points are the segment; none, one or only coincident points fit nothing and leave the outputs.
TEST(SectionLineFit, DegenerateInputs)
{
    tVector3d s = kUnset, e = kUnset;
    // Each point gets its own polyline, so the segment has to be joined across polylines. The ends
    // are expected in input order here, unlike in ExpectSegment.
    EXPECT_EQ(FitLineToPoints(MakeSections<tVertex<float>>({{1, 2, 0}, {4, 6, 0}}, 2), s, e, false, false), 0.0);
    EXPECT_LT((s - tVector3d(1, 2, 0)).Length(), 1e-4);
    EXPECT_LT((e - tVector3d(4, 6, 0)).Length(), 1e-4);

    const std::vector<std::vector<tVector3d>> failing = {
        {}, {{1, 2, 0}}, {{3, 3, 0}, {3, 3, 0}}, {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}, {3, 3, 0}}};
    for (const auto& points : failing)
    {
        // Reset on each pass, as the successful fit above has already written both ends.
        s = kUnset;
        e = kUnset;
        EXPECT_EQ(FitLineToPoints(MakeSections<tVertex<float>>(points, 1), s, e, false, true), FLT_MAX)
            << points.size() << " points";
        EXPECT_EQ(s.x, FLT_MAX);
        EXPECT_EQ(e.x, FLT_MAX);
    }
    EXPECT_EQ(FitLineToPoints(tDoubleSectionCollection(), s, e, false, false), FLT_MAX);
}

namespace
{
// A true arc and its sampling; endTolerance has no effect for a closed arc, whose ends are not
// compared.
struct tArcCase
{
    const char* name;
    tVector3d centre;
    double radius, from, to; // angles in radians, counterclockwise
    int count;
    double noise, centreTolerance, endTolerance;
};

std::vector<tVector3d> ArcPoints(const tArcCase& c, unsigned seed)
{
    tFitSamples s(seed);
    std::vector<tVector3d> points;
    for (int i = 0; i < c.count; ++i)
    {
        // Both end angles are sampled, which needs a count of at least 2. The noise below acts
        // along the radius, so it does not shift the ends along the arc.
        const double t = c.from + (c.to - c.from) * i / (c.count - 1);
        const double r = c.radius + s.Noise(c.noise);
        points.push_back(c.centre + tVector3d(std::cos(t), std::sin(t), 0.0) * r);
    }
    return points;
}

// The noiseless point of the true circle at an angle, for comparison with the fitted ends.
tVector3d OnCircle(const tArcCase& c, double angle)
{
    return c.centre + tVector3d(std::cos(angle), std::sin(angle), 0.0) * c.radius;
}
} // namespace

class SectionArcFit : public ::testing::TestWithParam<tArcCase>
{
};

// Circle and covered arc from noisy section points; for a partial arc start and end are its ends
// (in either order, the middle between them), for a closed one the circle alone is checked.
TEST_P(SectionArcFit, RecoversKnownArc)
{
    const tArcCase& c = GetParam();
    const std::vector<tVector3d> local = ArcPoints(c, 5);
    for (int precision = 0; precision < 2; ++precision)
    {
        tVector3d centre = kUnset, start = kUnset, end = kUnset, middle = kUnset;
        double radius = -FLT_MAX;
        const double rms =
            precision == 0
                ? FitArcToPoints(MakeSections<tVertex<float>>(local), centre, radius, start, end, middle, false)
                : FitArcToPoints(MakeSections<tVertex<double>>(local), centre, radius, start, end, middle, false);
        SCOPED_TRACE(precision == 0 ? "float" : "double");
        EXPECT_LT((centre - c.centre).Length(), c.centreTolerance);
        EXPECT_EQ(centre.z, 0.0);
        EXPECT_NEAR(radius, c.radius, c.centreTolerance);
        EXPECT_LT(rms, 1.5 * c.noise + 1e-4);
        // "Full" spans 1.99 pi, about 6.25, which is above the limit of about 6.18, so its ends
        // are skipped; "ThreeQuarters" at about 4.71 is checked.
        if (c.to - c.from < 2.0 * M_PI - 0.1)
        {
            ExpectSegment(start, end, OnCircle(c, c.from), OnCircle(c, c.to), c.endTolerance);
            // The middle is one of the points, inside the arc.
            tVector3d toMiddle = middle - centre;
            toMiddle.Normalize();
            // Dividing by the radius gives a unit vector, so the dot product below is the cosine
            // of the angle between the two directions.
            const tVector3d arcMiddle = (OnCircle(c, 0.5 * (c.from + c.to)) - c.centre) * (1.0 / c.radius);
            // The middle may be off the true one by less than half the span: 10 degrees for
            // "ShortArc", 135 for "ThreeQuarters", where the cosine bound is negative.
            EXPECT_GT(toMiddle.Dot(arcMiddle), std::cos(0.5 * (c.to - c.from)));
            EXPECT_NEAR((middle - centre).Length(), c.radius, 5.0 * c.noise + 1e-4);
        }
    }
}

// "Full" stops at 0.995 of a turn so that its last point does not fall on its first. "ShortArc"
// rises only about 0.76 above its chord, hence a centre tolerance of 150 times its noise.
INSTANTIATE_TEST_SUITE_P(
    Arcs, SectionArcFit,
    ::testing::Values(tArcCase{"Full", {10, -4, 0}, 25.0, 0.0, 2.0 * M_PI * 0.995, 500, 0.02, 0.01, 0.0},
                      tArcCase{"Half", {-3, 2, 0}, 8.0, 0.3, 0.3 + M_PI, 200, 0.01, 0.01, 0.05},
                      tArcCase{"ThreeQuarters", {0, 0, 0}, 2.0, -1.0, -1.0 + 1.5 * M_PI, 150, 0.002, 0.002, 0.01},
                      // 20 degrees of a radius 50 arc: the radius is poorly determined by the noise.
                      tArcCase{"ShortArc", {5, 5, 0}, 50.0, 1.0, 1.0 + 20.0 * M_PI / 180.0, 200, 0.002, 0.3, 0.05}),
    [](const ::testing::TestParamInfo<tArcCase>& info) { return std::string(info.param.name); });

TEST(SectionArcFit, ThreePointsAreTheArcAndFailuresLeaveOutputs)
{
    tVector3d centre, start, end, middle;
    double radius = 0.0;
    // Split 2 and 1 over two polylines; start, middle and end must follow the input order across
    // them.
    const auto three = MakeSections<tVertex<float>>({{5, 0, 0}, {0, 5, 0}, {-5, 0, 0}}, 2);
    EXPECT_LT(FitArcToPoints(three, centre, radius, start, end, middle, false), 1e-5);
    EXPECT_LT(centre.Length(), 1e-4);
    EXPECT_NEAR(radius, 5.0, 1e-4);
    EXPECT_LT((start - tVector3d(5, 0, 0)).Length(), 1e-4);
    EXPECT_LT((middle - tVector3d(0, 5, 0)).Length(), 1e-4);
    EXPECT_LT((end - tVector3d(-5, 0, 0)).Length(), 1e-4);

    // Too few points for a circle, then three on one line, through which no circle passes.
    const std::vector<std::vector<tVector3d>> failing = {
        {}, {{1, 1, 0}}, {{1, 1, 0}, {2, 3, 0}}, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}};
    for (const auto& points : failing)
    {
        centre = start = end = middle = kUnset;
        radius = -FLT_MAX;
        EXPECT_EQ(FitArcToPoints(MakeSections<tVertex<float>>(points, 1), centre, radius, start, end, middle, false),
                  FLT_MAX)
            << points.size() << " points";
        EXPECT_EQ(radius, -FLT_MAX);
        EXPECT_EQ(centre.x, FLT_MAX);
        EXPECT_EQ(start.x, FLT_MAX);
        EXPECT_EQ(middle.x, FLT_MAX);
    }
}

TEST(SectionEllipseFit, RecoversKnownEllipse)
{
    tFitSamples s(21);
    const tVector3d centre(4, -2, 0);
    const double a = 10.0, b = 4.0, angle = 0.6;
    // Perpendicular unit vectors, so a and b are the true semi-axes that fa and fb must match.
    const tVector3d major(std::cos(angle), std::sin(angle), 0.0), minor(-std::sin(angle), std::cos(angle), 0.0);
    std::vector<tVector3d> local;
    for (int i = 0; i < 300; ++i)
    {
        // Dividing by the count rather than by one less covers the full turn without repeating the
        // first point.
        const double t = 2.0 * M_PI * i / 300.0;
        local.push_back(centre + major * (a * std::cos(t) + s.Noise(0.01)) + minor * (b * std::sin(t) + s.Noise(0.01)));
    }
    tVector3d c, d;
    double fa = 0.0, fb = 0.0;
    const double rms = FitEllipseToPoints(MakeSections<tVertex<float>>(local), c, d, fa, fb, false);
    EXPECT_LT(rms, 0.01); // algebraic residual, about 2 noise / b
    EXPECT_LT((c - centre).Length(), 0.01);
    EXPECT_NEAR(fa, a, 0.02);
    EXPECT_NEAR(fb, b, 0.02);
    // An axis direction may point either way, hence the absolute value; 0.9999 allows about 0.8
    // degrees.
    EXPECT_GT(std::fabs(d.Dot(major)), 0.9999);
}

TEST(SectionEllipseFit, TooFewOrNoEllipseLeavesOutputs)
{
    // Four points cannot fix the five unknowns of an ellipse; the six on a line are enough in
    // number but describe none.
    const std::vector<std::vector<tVector3d>> failing = {
        {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},                      // four points
        {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}}}; // a line
    for (const auto& points : failing)
    {
        tVector3d c = kUnset, d = kUnset;
        double a = -FLT_MAX, b = -FLT_MAX;
        EXPECT_EQ(FitEllipseToPoints(MakeSections<tVertex<float>>(points, 1), c, d, a, b, false), FLT_MAX);
        EXPECT_EQ(c.x, FLT_MAX);
        EXPECT_EQ(d.x, FLT_MAX);
        EXPECT_EQ(a, -FLT_MAX);
        EXPECT_EQ(b, -FLT_MAX);
    }
}

TEST(SectionCircleFit, ThroughThreePoints)
{
    tVector3d centre;
    double radius = 0.0;
    // The z values differ and the expected centre has z = 0, so the circle is the one through the
    // points' xy positions: each is 4 away from (-1, 1).
    ASSERT_TRUE(FitCircleThrough3Points({3, 1, 7}, {-1, 5, 7}, {-5, 1, 2}, centre, radius));
    EXPECT_LT((centre - tVector3d(-1, 1, 0)).Length(), 1e-9);
    EXPECT_NEAR(radius, 4.0, 1e-9);

    centre = kUnset;
    radius = -1.0;
    // In space these three are not on one line, but their xy positions are, so the fit must refuse
    // them.
    EXPECT_FALSE(FitCircleThrough3Points({0, 0, 0}, {1, 2, 0}, {2, 4, 5}, centre, radius));
    EXPECT_EQ(centre.x, FLT_MAX);
    EXPECT_EQ(radius, -1.0);
}
