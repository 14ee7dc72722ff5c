/*
 * Feeds cFitContainer points from a deque, by coordinates and from a vertex, and checks the
 * centroids, mean normal, principal axes and plane distances it derives from them. A point's
 * active flag keeps it out of GetActiveCentroid, while GetCentroid and GetPlaneDistanceRange count
 * it either way. ShiftByCentroid and BorrowPoints put the container in a state that a later call
 * ends, so the tests run them in pairs and check both halves.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <deque>

#include "fitsamples.h"
#include "fitting/cfitcontainer.h"

TEST(FitContainer, ConstructionFromDequeActivatesCopies)
{
    std::deque<tFitPoint> source;
    // Flags and values differ from what the container must hold, so the loop below shows that
    // construction resets them in its copies.
    source.push_back({{1, 2, 3}, {0, 0, 1}, false, 7.0});
    source.push_back({{3, 2, 1}, {0, 0, 1}, true, FLT_MAX});
    cFitContainer fit(source);
    EXPECT_EQ(fit.GetPointCount(), 2u);
    for (const tFitPoint& p : fit.GetPoints())
    {
        EXPECT_TRUE(p.active);
        EXPECT_EQ(p.value, 0.0);
    }
    EXPECT_FALSE(source[0].active);
    EXPECT_EQ(fit.GetCentroid(), tVector3d(2.0, 2.0, 2.0));
}

TEST(FitContainer, AddPointCentroidAndShift)
{
    cFitContainer fit;
    EXPECT_EQ(fit.GetCentroid(), Zero3d);
    EXPECT_EQ(fit.GetActiveCentroid(), Zero3d);
    EXPECT_EQ(fit.GetMeanNormal(), Zero3d);
    // Normals of length 2 show that the mean normal is brought to unit length: averaging z
    // components 2, 2 and 1 alone would give 5/3.
    fit.AddPoint(0, 0, 0, 0, 0, 2);
    fit.AddPoint(2, 0, 0, 0, 0, 2);
    EXPECT_EQ(fit.GetCentroid(), tVector3d(1.0, 0.0, 0.0));
    tVertex<float> vertex(4.0f, 3.0f, 0.0f);
    vertex.SetNormal({0.0f, 0.0f, 1.0f});
    fit.AddPoint(vertex);
    EXPECT_EQ(fit.GetPoints().back().value, FLT_MAX);
    EXPECT_EQ(fit.GetPointCount(), 3u);
    EXPECT_EQ(fit.GetCentroid(), tVector3d(2.0, 1.0, 0.0));
    EXPECT_EQ(fit.GetMeanNormal(), tVector3d(0.0, 0.0, 1.0));

    // Inactive points still count in the centroid, not in the active centroid.
    fit.GetPoints()[2].active = false;
    EXPECT_EQ(fit.GetCentroid(), tVector3d(2.0, 1.0, 0.0));
    EXPECT_EQ(fit.GetActiveCentroid(), tVector3d(1.0, 0.0, 0.0));

    fit.ShiftByCentroid(true);
    // The shift subtracts the full centroid (2, 1, 0), inactive point included, so (4, 3, 0)
    // becomes (2, 2, 0). GetCentroid still answers in the unshifted coordinates.
    EXPECT_EQ(fit.GetPoints()[2].position, tVector3d(2.0, 2.0, 0.0));
    EXPECT_EQ(fit.GetCentroid(), tVector3d(2.0, 1.0, 0.0));
    fit.ShiftByCentroid(false);
    EXPECT_EQ(fit.GetPoints()[2].position, tVector3d(4.0, 3.0, 0.0));

    fit.Reset();
    EXPECT_EQ(fit.GetPointCount(), 0u);
    EXPECT_EQ(fit.GetSize(), 0u);
    EXPECT_EQ(fit.GetCentroid(), Zero3d);
}

TEST(FitContainer, PrincipalAxesAndDistanceRange)
{
    cFitContainer empty;
    tVector3d c(9, 9, 9), a(7, 7, 7), b(5, 5, 5);
    empty.GetPrincipalAxes(c, a, b);
    // Without points the centre is set to zero, but both axes keep what the caller had in them.
    EXPECT_EQ(c, Zero3d);
    EXPECT_EQ(a, tVector3d(7.0, 7.0, 7.0));
    EXPECT_EQ(b, tVector3d(5.0, 5.0, 5.0));
    double lo = 0, hi = 0;
    empty.GetPlaneDistanceRange({0, 0, 1}, 0.0, lo, hi);
    // An empty range comes back inverted, low above high.
    EXPECT_EQ(lo, FLT_MAX);
    EXPECT_EQ(hi, -FLT_MAX);

    // A flat slab: long along x, medium along y, thin along z.
    tFitSamples samples(1);
    cFitContainer fit;
    for (int i = 0; i < 500; ++i)
        fit.AddPoint(samples.Uniform(-10, 10), samples.Uniform(-3, 3), samples.Uniform(-0.1, 0.1) + 4.0, 0, 0, 1);
    fit.GetPoints()[0].active = false;
    fit.GetPoints()[0].position.z = 6.0;
    fit.GetPrincipalAxes(c, a, b);
    // The first axis is the thinnest direction, here z, and the second the medium one, y. Their
    // signs are free, hence the fabs.
    EXPECT_NEAR(std::fabs(a.z), 1.0, 1e-3);
    EXPECT_NEAR(std::fabs(b.y), 1.0, 1e-3);
    EXPECT_NEAR(a.Length(), 1.0, 1e-12);
    // The distance is z - 4, so the slab lies within 0.1 of zero and the raised point gives 6 - 4
    // = 2.
    fit.GetPlaneDistanceRange({0, 0, 1}, -4.0, lo, hi);
    EXPECT_GE(lo, -0.1);
    EXPECT_EQ(hi, 2.0); // the inactive point counts
}

TEST(FitContainer, BorrowedPointsAreFittedInPlaceAndHandedBack)
{
    std::deque<tFitPoint> mine;
    mine.push_back({{1, 0, 0}, {}, false, 5.0});
    mine.push_back({{3, 0, 0}, {}, false, 5.0});
    cFitContainer fit;
    fit.AddPoint(100, 100, 100, 0, 0, 1);
    fit.BorrowPoints(mine);
    // Borrowed points stand in for the container's own instead of joining them: the count is 2,
    // not 3.
    EXPECT_EQ(fit.GetPointCount(), 2u);
    // Borrowing writes to the caller's deque, setting each point active with value 0.
    EXPECT_TRUE(mine[0].active);
    EXPECT_EQ(mine[1].value, 0.0);
    EXPECT_EQ(fit.GetCentroid(), tVector3d(2.0, 0.0, 0.0));
    fit.ReturnPoints();
    EXPECT_EQ(fit.GetPointCount(), 1u);
    EXPECT_EQ(fit.GetCentroid(), tVector3d(100.0, 100.0, 100.0));
    fit.BorrowPoints(mine);
    fit.Reset(); // hands the caller's points back untouched
    EXPECT_EQ(mine.size(), 2u);
}
