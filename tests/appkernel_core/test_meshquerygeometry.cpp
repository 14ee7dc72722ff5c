// The small geometric operations of the closest-point and picking callers.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "appkernel/core/math/meshquerygeometry.h"

TEST(MeshQueryGeometry, PointInTriangle2D)
{
    struct stCase
    {
        const char* what;
        float px, py;
        bool inside;
        // Expected weights of the second and third corner. For (0.5, 0.5) each is 0.5 / 2 = 0.25.
        double u, v;
    };
    // Triangle (0, 0), (2, 0), (0, 2).
    const stCase cases[] = {
        {"interior", 0.5f, 0.5f, true, 0.25, 0.25},   {"on an edge", 1.0f, 0.0f, true, 0.5, 0.0},
        {"first corner", 0.0f, 0.0f, true, 0.0, 0.0}, {"second corner", 2.0f, 0.0f, true, 1.0, 0.0},
        {"third corner", 0.0f, 2.0f, true, 0.0, 1.0}, {"beyond the long edge", 1.5f, 1.5f, false, 0.75, 0.75},
    };
    for (const stCase& c : cases)
    {
        // Start values no case expects. (1.5, 1.5) is refused, yet its weights 0.75 and 0.75, with
        // a sum above 1, are still written.
        double u = -9, v = -9;
        EXPECT_EQ(IsPointInTriangle2D(c.px, c.py, 0, 0, 2, 0, 0, 2, u, v, FLT_EPSILON), c.inside) << c.what;
        EXPECT_DOUBLE_EQ(u, c.u) << c.what;
        EXPECT_DOUBLE_EQ(v, c.v) << c.what;
    }
    double u = -9, v = -9;
    // Collinear corners give no weights, so u and v must keep their -9.
    EXPECT_FALSE(IsPointInTriangle2D(0.5f, 0.5f, 0, 0, 1, 1, 2, 2, u, v, FLT_EPSILON));
    EXPECT_EQ(u, -9);
    // The point is a corner, but the edges' cross product, 1e-4 * 1e-4 = 1e-8, lies below the
    // tolerance 1e-6.
    EXPECT_FALSE(PointInTriangle2D(0, 0, 0, 0, 1e-4, 0, 0, 1e-4, u, v, 1e-6));
}

TEST(MeshQueryGeometry, ProjectPointOntoSegment)
{
    const tVector3f a(0, 0, 0), b(2, 0, 0);
    tVector3d nearest;
    double distance = 0;
    // The returned parameter is not clamped, though the nearest point is: x = 3 on a segment of
    // length 2 gives 1.5, while nearest stops at b.
    EXPECT_DOUBLE_EQ(ProjectPointOntoSegment({3, 1, 0}, a, b, nearest, distance), 1.5);
    EXPECT_EQ(nearest, tVector3d(2, 0, 0));
    EXPECT_DOUBLE_EQ(distance, std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(ProjectPointOntoSegment({-1, 1, 0}, a, b, nearest, distance), -0.5);
    EXPECT_EQ(nearest, tVector3d(0, 0, 0));
    EXPECT_DOUBLE_EQ(ProjectPointOntoSegment({0.5, 2, 0}, a, b, nearest, distance), 0.25);
    EXPECT_EQ(nearest, tVector3d(0.5, 0, 0));
    EXPECT_DOUBLE_EQ(distance, 2.0);
    // Shorter than about 0.001: the start point.
    EXPECT_EQ(ProjectPointOntoSegment({1, 1, 0}, a, tVector3f(0.0005f, 0, 0), nearest, distance), 0.0);
    EXPECT_EQ(nearest, tVector3d(0, 0, 0));
}

TEST(MeshQueryGeometry, FrameFromDirectionFallsBackToTheLeastAlignedAxis)
{
    tMatrix34d frame;
    // The hint along the direction: the world axis least aligned with (0.1, 1, 0.3) is x.
    BuildFrameFromDirection(frame, tVector3f(1, 2, 3), tVector3d(0.1, 1, 0.3), tVector3f(0.1f, 1, 0.3f));
    const tVector3d x = frame.GetAxisX(), y = frame.GetAxisY(), z = frame.GetAxisZ();
    // The direction is stored unscaled, with its length of about 1.05.
    EXPECT_EQ(z, tVector3d(0.1, 1, 0.3));
    EXPECT_NEAR(x.Dot(z), 0.0, 1e-12);
    EXPECT_NEAR(y.Dot(z), 0.0, 1e-12);
    // The x axis is the normalised product of world x and z, in that order; swapped factors would
    // give -1.
    EXPECT_NEAR(CrossProduct(tVector3d(1, 0, 0), z).Dot(x) / CrossProduct(tVector3d(1, 0, 0), z).Length(), 1.0, 1e-12);
    EXPECT_EQ(frame.GetTranslation(), tVector3d(1, 2, 3));
}
