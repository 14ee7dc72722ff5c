/*
 * Checks that thickening turns an open sheet into a closed shell and that offsetting moves
 * vertices without adding any. The tests build flat cages at z = 0, so the distinct coordinates
 * left after the call show where the layers went, while face, vertex and edge counts show how the
 * walls were made. Closed cages are refused, and half models with a symmetry plane keep their seam
 * free of walls.
 */
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// The set holds exact floats in ascending order, so it has one entry per layer height, with the
// lowest at begin and the highest at rbegin.
std::set<float> ZValues(const ST_CSubDSurface& s)
{
    std::set<float> z;
    for (const cSubDVertex& v : s.GetVertices())
        z.insert(v.m_point.z);
    return z;
}

class ThickenOpenQuad : public ::testing::TestWithParam<float>
{
};

TEST_P(ThickenOpenQuad, GivesAClosedCreasedShellOfSixFaces)
{
    const float t = GetParam();
    cTestSubDSurface s;
    BuildGrid(s, 1, 1);
    s.Update(1, false, false, false);
    ASSERT_TRUE(s.Thicken(t, 2, 0));
    EXPECT_EQ(CheckCage(s), "");
    // The quad, its copy and one wall for each of the four rim edges. The counts are the same for
    // t = 0, where both layers lie on top of each other.
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    EXPECT_EQ(s.GetVertices().GetCount(), 8u);
    EXPECT_EQ(s.GetEdges().GetCount(), 12u);
    EXPECT_TRUE(s.ComputeClosed());
    for (const cSubDEdge& e : s.GetEdges())
        EXPECT_TRUE(e.IsCrease());
    for (const cSubDVertex& v : s.GetVertices())
        EXPECT_TRUE(v.IsCrease());
    // The source layer stays at z = 0 for t > 0; with t < 0 the sources move instead.
    const std::set<float> z = ZValues(s);
    if (t == 0.0f)
    {
        EXPECT_EQ(z, std::set<float>{0.0f});
    }
    else
    {
        ASSERT_EQ(z.size(), 2u);
        EXPECT_NEAR(*z.rbegin() - *z.begin(), std::fabs(t), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Thicknesses, ThickenOpenQuad, ::testing::Values(0.5f, 0.0f, -0.5f));

TEST(Thicken, NegativeThicknessBuildsOnTheOtherSide)
{
    cTestSubDSurface a, b;
    BuildGrid(a, 1, 1);
    BuildGrid(b, 1, 1);
    a.Thicken(0.25f, 1, 0);
    b.Thicken(-0.25f, 1, 0);
    const std::set<float> za = ZValues(a), zb = ZValues(b);
    ASSERT_EQ(za.size(), 2u);
    EXPECT_TRUE(za.count(0.0f) && zb.count(0.0f));
    // Each height of b is negated and looked up in a. With za = {0, 0.25} and zb = {-0.25, 0} both
    // are found, since -0.0f and 0.0f are equal keys.
    EXPECT_EQ(za.count(-*zb.rbegin()) + za.count(-*zb.begin()), 2u) << "mirror images across the surface";
}

TEST(Thicken, AxisDirectionsMoveAgainstTheAxis)
{
    cTestSubDSurface s;
    BuildGrid(s, 1, 1);
    s.Thicken(2.0f, 1, 1);
    std::set<float> x;
    for (const cSubDVertex& v : s.GetVertices())
        x.insert(v.m_point.x);
    // The grid's x values 0 and 1 stay, and the other layer lies at 0 - 2 and 1 - 2.
    EXPECT_EQ(x, (std::set<float>{-2.0f, -1.0f, 0.0f, 1.0f}));
}

TEST(Thicken, ClosedCageIsRefusedUnchanged)
{
    cTestSubDSurface s;
    BuildCube(s);
    EXPECT_FALSE(s.Thicken(0.1f, 1, 0));
    EXPECT_EQ(s.GetFaces().GetCount(), 6u);
    EXPECT_EQ(s.GetVertices().GetCount(), 8u);
}

TEST(Thicken, HalfModelKeepsItsSeamOpenAndOnThePlane)
{
    // A 2 x 1 strip on x in [-2, 0] whose x = 0 side lies on the symmetry plane.
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 2; ++i)
            v.push_back(AddPoint(s, float(i) - 2.0f, float(j), 0.0f));
    // The seam flags are set before the mirrored half is built, so that the two halves can share
    // these vertices.
    v[2]->SetOnSymmetryPlane();
    v[5]->SetOnSymmetryPlane();
    AddFace(s, v, 0, 1, 4, 3);
    AddFace(s, v, 1, 2, 5, 4);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_TRUE(s.Thicken(0.25f, 1, 0));
    EXPECT_EQ(CheckCage(s), "");
    // The rim of one half has two edges along each long side and one at x = -2. The edge at x = 0
    // gets no wall, so the total is 2 * (2 + 2 + 5).
    EXPECT_EQ(s.GetFaces().GetCount(), 18u) << "per half: 2 faces, 2 copies, 5 side walls";
    EXPECT_TRUE(s.ComputeClosed());
    for (const cSubDVertex& w : s.GetVertices())
        if (w.IsOnSymmetryPlane())
        {
            EXPECT_EQ(w.m_point.x, 0.0f);
        }
    for (const cSubDEdge& e : s.GetEdges())
        if (e.BothEndsOnSymmetryPlane())
        {
            EXPECT_FALSE(e.IsCrease()) << "the seam is no rim";
        }
}

TEST(OffsetAlongNormals, MovesTheSelectionOrEverything)
{
    for (bool select : {false, true})
    {
        cTestSubDSurface s;
        BuildGrid(s, 2, 1);
        s.Update(1, true, false, false);
        if (select)
            s.GetFaces().begin()->SetState(ST_ISubDElement::StateSelected);
        s.OffsetAlongNormals(0.5f, 1);
        std::uint32_t moved = 0;
        for (const cSubDVertex& v : s.GetVertices())
            moved += std::fabs(v.m_point.z) == 0.5f ? 1 : 0;
        // The selected face has 4 corners; with nothing selected all 6 vertices move. The absolute
        // value leaves the side of the offset open.
        EXPECT_EQ(moved, select ? 4u : 6u);
    }
}
} // namespace
