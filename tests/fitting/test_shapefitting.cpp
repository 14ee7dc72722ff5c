#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "fitsamples.h"
#include "fitting/fitcontainerpoints.h"
#include "fitting/meshregionpoints.h"
#include "fitting/shapefitting.h"

namespace
{
const tVector3d kNormal = tVector3d(2.0, -1.0, 2.0) * (1.0 / 3.0);
const tVector3d kCentre(30.0, 12.0, -7.0);

// The in-plane axes that the simple box uses for kNormal: u = a x n for the least aligned axis a.
void BoxAxes(tVector3d& u, tVector3d& v)
{
    u = CrossProduct(GetLeastAlignedAxisVector(kNormal), kNormal);
    u.Normalize();
    v = CrossProduct(kNormal, u);
}

// Points of a 2 hw by 2 hh rectangle (sides along u and v) with noise along the normal; every point
// carries the given normal.
void FillRectangle(cFitContainer& fit, unsigned seed, int count, double hw, double hh, double noise,
                   const tVector3d& pointNormal)
{
    tFitSamples s(seed);
    tVector3d u, v;
    BoxAxes(u, v);
    // Corners first, so that the extents are exact.
    const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners)
    {
        const tVector3d p = kCentre + u * (k[0] * hw) + v * (k[1] * hh);
        fit.AddPoint(p.x, p.y, p.z, pointNormal.x, pointNormal.y, pointNormal.z);
    }
    for (int i = 4; i < count; ++i)
    {
        const tVector3d p = kCentre + u * s.Uniform(-hw, hw) + v * s.Uniform(-hh, hh) + kNormal * s.Noise(noise);
        fit.AddPoint(p.x, p.y, p.z, pointNormal.x, pointNormal.y, pointNormal.z);
    }
}
} // namespace

// The simple box lies along a x n and bounds the points; the margin widens both half extents by
// margin / 2 times the larger one; the normal follows the points' normals.
TEST(FitPlaneToPoints, SimpleBoxRecoversRectangle)
{
    for (int side = 0; side < 2; ++side)
    {
        const tVector3d pointNormal = side == 0 ? kNormal : -kNormal;
        cFitContainer fit;
        FillRectangle(fit, 3, 2000, 4.0, 2.0, 0.01, pointNormal);
        cPlane plane;
        double rms = -1.0;
        ASSERT_TRUE(FitPlaneToPoints(fit, plane, rms, true, 0.1));
        tVector3d u, v;
        BoxAxes(u, v);
        EXPECT_GT(tVector3d(plane.normal).Dot(pointNormal), 0.99999);
        EXPECT_GT(std::fabs(tVector3d(plane.xDirection).Dot(u)), 0.99999);
        EXPECT_LT((tVector3d(plane.origin) - kCentre).Length(), 0.01);
        EXPECT_NEAR(plane.width, 4.0 + 0.05 * 4.0, 0.01);
        EXPECT_NEAR(plane.height, 2.0 + 0.05 * 4.0, 0.01);
        EXPECT_NEAR(plane.SignedDistance(kCentre), 0.0, 0.005);
        EXPECT_NEAR(rms, 0.01, 0.002);
    }
}

// The extent search finds the minimum-area rectangle among rotations in 3 degree steps from the
// points' principal axes, so the sides come out within about 2 degrees (half extents within 0.1);
// it does not fix which side becomes the first axis, so the half extents are compared as a pair.
TEST(FitPlaneToPoints, ExtentSearchFindsTheRectangle)
{
    cFitContainer fit;
    FillRectangle(fit, 4, 2000, 4.0, 2.0, 0.005, kNormal);
    cPlane plane;
    double rms = -1.0;
    ASSERT_TRUE(FitPlaneToPoints(fit, plane, rms, false, 0.0));
    const double small = std::min(plane.width, plane.height), large = std::max(plane.width, plane.height);
    EXPECT_NEAR(small, 2.0, 0.1);
    EXPECT_NEAR(large, 4.0, 0.1);
    EXPECT_NEAR(tVector3d(plane.xDirection).Dot(tVector3d(plane.normal)), 0.0, 1e-9);
    EXPECT_LT((tVector3d(plane.origin) - kCentre).Length(), 0.02);
    EXPECT_NEAR(rms, 0.005, 0.001);
}

TEST(FitPlaneToPoints, FailuresLeaveThePlane)
{
    cFitContainer two, line;
    AddFitPoint(two, 0, 0, 0);
    AddFitPoint(two, 1, 0, 0);
    for (int i = 0; i < 10; ++i)
        AddFitPoint(line, i, 2.0 * i, 3.0);
    for (cFitContainer* fit : {&two, &line})
    {
        cPlane plane;
        plane.width = 77.0;
        double rms = -1.0;
        EXPECT_FALSE(FitPlaneToPoints(*fit, plane, rms, true, 0.0));
        EXPECT_FALSE(FitPlaneToPoints(*fit, plane, rms, false, 0.0));
        EXPECT_EQ(plane.width, 77.0);
        EXPECT_EQ(rms, -1.0);
    }
}

// A given plane is kept (turned to the points' normals); the RMS pointer may be null; inactive
// points are left out of the RMS but not out of the box.
TEST(FitPlaneInPlane, KeepsTheGivenPlane)
{
    cFitContainer fit;
    FillRectangle(fit, 5, 500, 3.0, 1.0, 0.0, -kNormal);
    const double d = -kNormal.Dot(kCentre) - 0.5; // half a unit off the points
    cPlane plane;
    ASSERT_TRUE(FitPlaneInPlane(fit, plane, nullptr, kNormal, d, 0.0));
    EXPECT_GT(tVector3d(plane.normal).Dot(-kNormal), 0.999999);
    EXPECT_NEAR(plane.d, -d, 1e-9);
    EXPECT_NEAR(plane.width, 3.0, 1e-9);

    double rms = -1.0;
    ASSERT_TRUE(FitPlaneInPlaneByExtentSearch(fit, plane, rms, kNormal, d, 0.0));
    EXPECT_NEAR(rms, 0.5, 1e-9);
    EXPECT_NEAR(std::max(plane.width, plane.height), 3.0, 0.1);

    // A far point made inactive: it widens the box but does not count in the RMS.
    tVector3d u, v;
    BoxAxes(u, v);
    const tVector3d far = kCentre + u * 10.0 + kNormal * 5.0;
    fit.AddPoint(far.x, far.y, far.z, -kNormal.x, -kNormal.y, -kNormal.z);
    fit.GetPoints().back().active = false;
    ASSERT_TRUE(FitPlaneToPointsWithNormal(fit, plane, &rms, kNormal, d, 0.0));
    EXPECT_NEAR(rms, 0.5, 1e-9);
    EXPECT_NEAR(plane.width, 6.5, 1e-9);

    cFitContainer empty;
    EXPECT_FALSE(FitPlaneInPlane(empty, plane, &rms, kNormal, d, 0.0));
    EXPECT_FALSE(FitPlaneInPlane(fit, plane, &rms, tVector3d(), d, 0.0));
}

namespace
{
// Points on the sphere within the polar angle cap of the direction `pole`.
void FillSphere(cFitContainer& fit, unsigned seed, int count, const tVector3d& centre, double radius, double cap,
                double noise)
{
    tFitSamples s(seed);
    const tVector3d pole = tVector3d(1, 1, 1) * (1.0 / std::sqrt(3.0));
    tVector3d u, v;
    tFitSamples::Frame(pole, u, v);
    for (int i = 0; i < count; ++i)
    {
        const double polar = std::acos(s.Uniform(std::cos(cap), 1.0));
        const double azimuth = s.Uniform(0.0, 2.0 * M_PI);
        const tVector3d dir =
            pole * std::cos(polar) + (u * std::cos(azimuth) + v * std::sin(azimuth)) * std::sin(polar);
        AddFitPoint(fit, centre + dir * (radius + s.Noise(noise)));
    }
}
} // namespace

TEST(FitSphereToPoints, RecoversSpheresAndCaps)
{
    struct tCase
    {
        double cap, noise, tolerance;
    };
    // A 30 degree cap fixes the radius far less well than the whole sphere.
    for (const tCase& c : {tCase{M_PI, 0.01, 0.005}, tCase{M_PI / 6, 0.002, 0.1}})
    {
        cFitContainer fit;
        const tVector3d centre(-5, 8, 100);
        FillSphere(fit, 9, 2000, centre, 15.0, c.cap, c.noise);
        tSphere<double> sphere;
        double rms = -1.0;
        ASSERT_TRUE(FitSphereToPoints(fit, sphere, rms));
        EXPECT_LT((tVector3d(sphere.centre) - centre).Length(), c.tolerance);
        EXPECT_NEAR(sphere.radius, 15.0, c.tolerance);
        EXPECT_NEAR(rms, c.noise, 0.2 * c.noise);
    }
}

TEST(FitSphereToPoints, FailuresLeaveTheRecord)
{
    cFitContainer three, plane;
    for (int i = 0; i < 3; ++i)
        AddFitPoint(three, i, i * i, 1.0);
    for (int i = 0; i < 50; ++i)
        AddFitPoint(plane, i % 7, i / 7, 2.0);
    for (cFitContainer* fit : {&three, &plane})
    {
        tSphere<double> sphere({1, 2, 3}, 4.0);
        double rms = -1.0;
        EXPECT_FALSE(FitSphereToPoints(*fit, sphere, rms));
        EXPECT_EQ(sphere.radius, 4.0);
        EXPECT_EQ(sphere.centre.x, 1.0);
        EXPECT_EQ(rms, -1.0);
    }
}

TEST(FitContainerPoints, AddedPointsAndMeanPlaneDistance)
{
    cFitContainer fit;
    EXPECT_EQ(GetMeanPlaneDistance(fit, {0, 0, 1}, 0.0), FLT_MAX);
    AddFitPoint(fit, 1, 2, 3);
    AddFitPoint(fit, tVector3d(4, 5, -1));
    AddFitPoint(fit, tVector3f(0, 0, 2), tVector3f(0, 0, -1));
    ASSERT_EQ(fit.GetSize(), 3u);
    EXPECT_EQ(fit.GetPoints()[0].normal.x, 1.0);
    EXPECT_EQ(fit.GetPoints()[2].normal.z, -1.0);
    EXPECT_EQ(fit.GetPoints()[1].value, FLT_MAX);
    EXPECT_TRUE(fit.GetPoints()[1].active);
    EXPECT_NEAR(GetMeanPlaneDistance(fit, {0, 0, 1}, -1.0), (2.0 + 2.0 + 1.0) / 3.0, 1e-12);
    fit.GetPoints()[0].active = false;
    EXPECT_NEAR(GetMeanPlaneDistance(fit, {0, 0, 1}, -1.0), 1.5, 1e-12);
    fit.GetPoints()[1].active = false;
    fit.GetPoints()[2].active = false;
    EXPECT_EQ(GetMeanPlaneDistance(fit, {0, 0, 1}, -1.0), FLT_MAX);
}

// Two regions of a strip of four triangles: listing any triangles of a region takes all of its
// vertices once, in vertex order; marks are cleared; bad indices are ignored.
TEST(FitContainerPoints, AddMeshRegionPoints)
{
    cMesh mesh;
    for (int i = 0; i < 6; ++i)
        mesh.AddVertex(float(i / 2), float(i % 2), 0.0f, false, 0.0f);
    const unsigned strip[4][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}};
    for (const auto& t : strip)
        mesh.AddTriangle(t);
    mesh.GetTriangle(0)->SetRegion(7);
    mesh.GetTriangle(1)->SetRegion(7);
    mesh.GetTriangle(2)->SetRegion(9);
    mesh.GetTriangle(3)->SetRegion(9);
    mesh.GetVertex(5)->SetMarked(); // a stale mark outside the regions
    mesh.GetVertex(0)->nz = 1.0f;

    cFitContainer fit;
    AddFitPoint(fit, 99, 99, 99);
    EXPECT_EQ(AddMeshRegionPoints(fit, {1, 0, 1, 1000}, mesh), 4u);
    ASSERT_EQ(fit.GetSize(), 4u);
    EXPECT_EQ(fit.GetPoints()[0].normal.z, 1.0);
    EXPECT_EQ(fit.GetPoints()[3].position.x, 1.0);
    EXPECT_EQ(fit.GetPoints()[3].position.y, 1.0);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_FALSE(mesh.GetVertex(i)->flags & tVertex<float>::FlagMark) << i;

    mesh.GetVertex(4)->SetInvalid(true);
    EXPECT_EQ(AddMeshRegionPoints(fit, {0, 3}, mesh), 5u); // all but the invalid vertex
    EXPECT_EQ(AddMeshRegionPoints(fit, {}, mesh), 0u);
}
