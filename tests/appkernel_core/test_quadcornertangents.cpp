#include <gtest/gtest.h>

#include "appkernel/core/mesh/quadcornertangents.h"

TEST(QuadCornerTangents, TangentsAreTheEdgesProjectedIntoEachCornersTangentPlane)
{
    // The unit square in z = 0 with normals tilted about y at the right-hand corners.
    const tVector3d p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0), p3(1, 1, 0);
    const tVector3d up(0, 0, 1), tilted(1, 0, 1);
    stQuadCornerTangents record;
    SetQuadCornerTangents(record, p0, up, p1, tilted, p2, up, p3, tilted);

    EXPECT_EQ(record.blockCount, 3u);
    EXPECT_EQ(record.dirty, 0);
    EXPECT_EQ(record.corners[3], p3);
    // Along P0-P2 and P1-P3 (both +y): perpendicular to every normal already.
    EXPECT_EQ(record.firstTangents[0], tVector3d(0, 1, 0));
    EXPECT_EQ(record.firstTangents[1], tVector3d(0, 2, 0)); // scaled by |n|^2 = 2
    EXPECT_EQ(record.firstTangents[2], tVector3d(0, 1, 0));
    // Along P0-P1 (+x): at P1 the tilted normal leaves (1, 0, -1).
    EXPECT_EQ(record.secondTangents[0], tVector3d(1, 0, 0));
    EXPECT_EQ(record.secondTangents[1], tVector3d(1, 0, -1));
    EXPECT_EQ(record.secondTangents[3], tVector3d(1, 0, -1));

    for (int i = 0; i < 4; ++i)
    {
        const tVector3d n = i % 2 ? tilted : up;
        EXPECT_NEAR(record.firstTangents[i].Dot(n), 0.0, 1e-7);
        EXPECT_NEAR(record.secondTangents[i].Dot(n), 0.0, 1e-7);
    }
}

TEST(QuadCornerTangents, DegenerateNormalsGiveZeroTangentsAndTheCountStaysAtThree)
{
    const tVector3d p0(0, 0, 0), p1(2, 0, 0), p2(0, 3, 0), p3(2, 3, 0);
    stQuadCornerTangents record;
    record.blockCount = 3;
    // P0: zero normal; P1: normal along its edge to P0.
    SetQuadCornerTangents(record, p0, Zero3d, p1, tVector3d(-1, 0, 0), p2, AxisZ3d, p3, AxisZ3d);
    EXPECT_EQ(record.blockCount, 3u);
    EXPECT_EQ(record.firstTangents[0], Zero3d);
    EXPECT_EQ(record.secondTangents[0], Zero3d);
    EXPECT_EQ(record.secondTangents[1], Zero3d);
    EXPECT_EQ(record.firstTangents[1], tVector3d(0, 3, 0));
}

TEST(QuadCornerTangents, ComponentsAreRoundedToFloat)
{
    const tVector3d p0(0, 0, 0), p1(0.1, 0, 0), p2(0, 1, 0), p3(0.1, 1, 0);
    stQuadCornerTangents record;
    SetQuadCornerTangents(record, p0, AxisZ3d, p1, AxisZ3d, p2, AxisZ3d, p3, AxisZ3d);
    EXPECT_EQ(record.secondTangents[0].x, static_cast<double>(0.1f));
}
