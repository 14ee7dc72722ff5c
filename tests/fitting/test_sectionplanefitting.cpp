#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "fitsamples.h"
#include "fitting/fitcontainerpoints.h"
#include "fitting/sectionplanefitting.h"

namespace
{
const tVector3d kAxis = tVector3d(1.0, 2.0, 2.0) * (1.0 / 3.0);

// A flat patch of 2 e by 2 e about the centre with uniform noise of +-bump along kAxis.
void FillPatch(cFitContainer& fit, unsigned seed, const tVector3d& centre, double e, double bump)
{
    tFitSamples s(seed);
    tVector3d u, v;
    tFitSamples::Frame(kAxis, u, v);
    for (int i = 0; i < 1000; ++i)
        fit.AddPoint(0, 0, 0, kAxis.x, kAxis.y, kAxis.z);
    for (tFitPoint& p : fit.GetPoints())
        p.position = centre + u * s.Uniform(-e, e) + v * s.Uniform(-e, e) + kAxis * s.Uniform(-bump, bump);
}

// Points on a cylinder of the axis kAxis through `base`: `span` radians of arc at heights 0..height.
void FillCylinderPatch(cFitContainer& fit, unsigned seed, const tVector3d& base, double radius, double span,
                       double height, double noise)
{
    tFitSamples s(seed);
    tVector3d u, v;
    tFitSamples::Frame(kAxis, u, v);
    for (int i = 0; i < 1500; ++i)
    {
        const double t = s.Uniform(-0.5 * span, 0.5 * span);
        AddFitPoint(fit, base + kAxis * s.Uniform(0.0, height) +
                             (u * std::cos(t) + v * std::sin(t)) * (radius + s.Noise(noise)));
    }
}
} // namespace

// A patch that spreads evenly about its plane keeps the fitted normal; one with a rib on one side
// (its points reach much farther above the mean plane than below) gets a normal turned into the
// plane.
TEST(SectionPlaneFit, NormalKeptForEvenSpreadTurnedForRib)
{
    cFitContainer flat;
    FillPatch(flat, 1, {50, -20, 10}, 30.0, 2.0);
    tVector3d n;
    ASSERT_TRUE(FitSectionPlaneNormal(flat, n));
    EXPECT_GT(std::fabs(n.Dot(kAxis)), 0.999);

    cFitContainer ribbed;
    FillPatch(ribbed, 2, {50, -20, 10}, 30.0, 0.1);
    tVector3d u, v;
    tFitSamples::Frame(kAxis, u, v);
    for (int i = 0; i < 30; ++i)
        AddFitPoint(ribbed, tVector3d(50, -20, 10) + u * (i - 15.0) + kAxis * 4.0);
    ASSERT_TRUE(FitSectionPlaneNormal(ribbed, n));
    EXPECT_NEAR(n.Length(), 1.0, 1e-9);
    EXPECT_NEAR(n.Dot(kAxis), 0.0, 0.01);

    cFitContainer two;
    AddFitPoint(two, 0, 0, 0);
    AddFitPoint(two, 1, 0, 0);
    n = tVector3d(7, 7, 7);
    EXPECT_FALSE(FitSectionPlaneNormal(two, n));
    EXPECT_EQ(n.x, 7.0);
}

// The point is the centroid moved onto the fitted plane, and it moves with the points wherever
// they lie; a patch within one unit of its plane gets the turned normal.
TEST(SectionPlaneFit, PlaneAndPoint)
{
    tVector3d offsets[2];
    const tVector3d centres[2] = {tVector3d(0, 0, 0), tVector3d(500, -300, 800)};
    for (int k = 0; k < 2; ++k)
    {
        cFitContainer wide;
        FillPatch(wide, 3, centres[k], 30.0, 2.0);
        tVector3d n, point;
        ASSERT_TRUE(FitSectionPlaneAndPoint(wide, n, point));
        EXPECT_GT(std::fabs(n.Dot(kAxis)), 0.999);
        const tVector3d shift = point - wide.GetCentroid();
        EXPECT_LT(shift.Length(), 0.2);
        EXPECT_LT(CrossProduct(shift, n).Length(), 0.01 * shift.Length() + 1e-9);
        offsets[k] = point - centres[k];

        cFitContainer thin;
        FillPatch(thin, 3, centres[k], 30.0, 0.5);
        ASSERT_TRUE(FitSectionPlaneAndPoint(thin, n, point));
        EXPECT_NEAR(n.Dot(kAxis), 0.0, 0.01);
        EXPECT_NEAR(n.Length(), 1.0, 1e-9);
        EXPECT_LT((point - thin.GetCentroid()).Length(), 0.05);
    }
    EXPECT_LT((offsets[0] - offsets[1]).Length(), 1e-6);
}

TEST(SectionPlaneFit, ProjectCentroid)
{
    cFitContainer fit;
    FillPatch(fit, 4, {1, 2, 3}, 5.0, 1.0);
    tVector3d point;
    ASSERT_TRUE(ProjectCentroidOntoFittedPlane(fit, kAxis, point));
    EXPECT_LT((point - fit.GetCentroid()).Length(), 1e-9);
    cFitContainer empty;
    point = tVector3d(9, 9, 9);
    EXPECT_FALSE(ProjectCentroidOntoFittedPlane(empty, kAxis, point));
    EXPECT_EQ(point.x, 9.0);
}

// A 120 degree arc of a circle in a tilted plane, fitted in that plane with and without the
// refinement in space.
TEST(SectionArcInPlane, RecoversArc)
{
    const tVector3d centre(10, 20, -5);
    const double radius = 6.0;
    tVector3d u, v;
    tFitSamples::Frame(kAxis, u, v);
    cFitContainer fit;
    tFitSamples s(6);
    for (int i = 0; i < 400; ++i)
    {
        const double t = -M_PI / 3 + (2 * M_PI / 3) * i / 399.0;
        AddFitPoint(fit,
                    centre + (u * std::cos(t) + v * std::sin(t)) * (radius + s.Noise(0.005)) + kAxis * s.Noise(0.005));
    }
    const tVector3d ends[2] = {centre + (u * 0.5 - v * std::sqrt(0.75)) * radius,
                               centre + (u * 0.5 + v * std::sqrt(0.75)) * radius};
    for (int refined = 0; refined < 2; ++refined)
    {
        SCOPED_TRACE(refined ? "refined" : "in plane");
        tVector3d c, start, end, middle;
        double r = 0.0;
        const tVector3d onPlane = centre + u * 3.0;
        ASSERT_TRUE(refined ? FitArcInPlaneRefined(fit, kAxis, onPlane, c, r, start, end, middle)
                            : FitArcInPlane(fit, kAxis, onPlane, c, r, start, end, middle));
        EXPECT_LT((c - centre).Length(), 0.01);
        EXPECT_NEAR(r, radius, 0.01);
        // Counterclockwise about the normal: start at -60 degrees, end at +60, middle at 0.
        EXPECT_LT((start - ends[0]).Length(), 0.05);
        EXPECT_LT((end - ends[1]).Length(), 0.05);
        EXPECT_LT((middle - (centre + u * radius)).Length(), 0.05);
    }
    cFitContainer two;
    AddFitPoint(two, 0, 0, 0);
    AddFitPoint(two, 1, 0, 0);
    tVector3d c(5, 5, 5), a, b, m;
    double r = -1.0;
    EXPECT_FALSE(FitArcInPlane(two, kAxis, {0, 0, 0}, c, r, a, b, m));
    EXPECT_FALSE(FitArcInPlaneRefined(two, kAxis, {0, 0, 0}, c, r, a, b, m));
    EXPECT_EQ(r, -1.0);
    EXPECT_EQ(c.x, 5.0);
}

// The axis of a revolved region (here a cylinder patch) through a given axis point.
TEST(SectionArcWithSphereGuess, FindsTheAxis)
{
    const tVector3d base(-4, 7, 12);
    cFitContainer fit;
    FillCylinderPatch(fit, 8, base, 5.0, 2.0 * M_PI / 3.0, 2.0, 0.002);
    const tVector3d p = base - kAxis * 3.0;
    tVector3d n, start, end, middle;
    ASSERT_TRUE(FitArcWithSphereGuess(fit, n, p, start, end, middle));
    EXPECT_GT(n.Dot(kAxis), 0.999);
    // The arc about p at the patch's radius, 120 degrees wide.
    EXPECT_NEAR((start - p).Length(), 5.0, 0.05);
    EXPECT_NEAR((end - p).Length(), 5.0, 0.05);
    const double span = std::acos((start - p).Dot(end - p) / ((start - p).Length() * (end - p).Length()));
    EXPECT_NEAR(span, 2.0 * M_PI / 3.0, 0.02);

    cFitContainer three;
    AddFitPoint(three, 1, 0, 0);
    AddFitPoint(three, 0, 1, 0);
    AddFitPoint(three, 0, 0, 1);
    n = tVector3d(3, 3, 3);
    EXPECT_FALSE(FitArcWithSphereGuess(three, n, {0, 0, 0}, start, end, middle));
    EXPECT_EQ(n.x, 3.0);
}
