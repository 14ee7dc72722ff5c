/*
 * Checks the position index that merges nearby vertices as they are added, and two geometry
 * helpers: closest points of lines and a rotation built from a normal. Merging runs between
 * BeginMerge, which starts with an empty index, and EndMerge, which empties it again. In between,
 * AddVertex answers either a vertex already indexed within the tolerance or a new one, so
 * comparing pointers shows which happened.
 */
#include <gtest/gtest.h>

#include "subd/cage/closestpointsoflines.h"
#include "tests/subd/cagebuilders.h"

namespace
{
constexpr float kTolerance = 0.01f;

cSubDVertex* Merge(ST_CSubDSurface& s, float x, float y = 0.0f, float z = 0.0f)
{
    return s.AddVertex(tVertex<float>(x, y, z), true, kTolerance);
}

TEST(VertexPositionIndex, MergesWithinTheBoxAndKeepsWhatLiesOutside)
{
    const float t = kTolerance;
    struct stCase
    {
        float dx, dy, dz;
        bool merges;
    };
    // The tolerance applies to each axis on its own: (t, t, t) merges although its distance is
    // about 1.73 t. Adding t to 1.0f rounds to a difference just below t, so this case does not
    // test exact equality.
    const stCase cases[] = {{0.5f * t, 0.5f * t, 0.5f * t, true},
                            {1.5f * t, 0.0f, 0.0f, false},
                            {0.0f, 0.0f, -1.5f * t, false},
                            {t, t, t, true}};
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        s.BeginMerge();
        cSubDVertex* first = Merge(s, 1.0f, 1.0f, 1.0f);
        cSubDVertex* second = Merge(s, 1.0f + c.dx, 1.0f + c.dy, 1.0f + c.dz);
        EXPECT_EQ(first == second, c.merges) << c.dx << " " << c.dy << " " << c.dz;
    }
}

// Equivalence is not transitive: 0 and 1.6 t both stay, and 0.8 t, within t of both, meets the key
// just before its insertion point, which is the one at 1.6 t.
TEST(VertexPositionIndex, MergeFollowsTheSearchOfAnOrderedSet)
{
    cTestSubDSurface s;
    s.BeginMerge();
    cSubDVertex* a = Merge(s, 0.0f);
    cSubDVertex* b = Merge(s, 1.6f * kTolerance);
    EXPECT_NE(a, b);
    EXPECT_EQ(Merge(s, 0.8f * kTolerance), b);
    // The third call found a key and added none.
    EXPECT_EQ(s.m_mergeSet.GetCount(), 2u);
}

TEST(VertexPositionIndex, ClearingTheIndexForgetsEarlierVertices)
{
    cTestSubDSurface s;
    s.BeginMerge();
    cSubDVertex* a = Merge(s, 3.0f);
    // Starting again empties the index but not the cage: the first vertex is still there, yet can
    // no longer be found, so the same position gives a second vertex.
    s.BeginMerge();
    EXPECT_NE(Merge(s, 3.0f), a);
    s.EndMerge();
    EXPECT_FALSE(s.IsMergeActive());
    EXPECT_EQ(s.m_mergeSet.GetCount(), 0u);
}

TEST(VertexPositionIndex, ManyInsertionsStayBalancedAndUnique)
{
    cTestSubDSurface s;
    s.BeginMerge();
    // The points form 50 columns by 40 rows at spacing 1, a hundred times the tolerance, so the
    // first pass merges nothing. The second pass repeats each position and must add nothing.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 2000; ++i)
            Merge(s, float(i % 50), float(i / 50), 0.0f);
    EXPECT_EQ(s.GetVertices().GetCount(), 2000u);
    EXPECT_EQ(s.m_mergeSet.GetCount(), 2000u);
}

TEST(CageGeometry, ClosestPointsOfSkewAndParallelLines)
{
    // The sevens are markers: the parallel call further down must leave its outputs untouched. For
    // the perpendicular directions of length 1e-4 at the end, the squared lengths multiply to
    // 1e-16, far below FLT_EPSILON, so they fail as well.
    tVector3f q1(7, 7, 7), q2(7, 7, 7);
    ASSERT_TRUE(ClosestPointsOfLines(tVector3f(0, 0, 0), tVector3d(1, 0, 0), tVector3f(0, 1, 1), tVector3d(0, 1, 0), q1,
                                     q2, FLT_EPSILON));
    EXPECT_EQ(q1, tVector3f(0, 0, 0));
    EXPECT_EQ(q2, tVector3f(0, 0, 1));
    tVector3f p1(7, 7, 7), p2(7, 7, 7);
    EXPECT_FALSE(ClosestPointsOfLines(tVector3f(0, 0, 0), tVector3d(1, 0, 0), tVector3f(0, 1, 0), tVector3d(2, 0, 0),
                                      p1, p2, FLT_EPSILON));
    EXPECT_EQ(p1, tVector3f(7, 7, 7));
    // Short directions count as parallel sooner: the determinant is not normalised.
    EXPECT_FALSE(ClosestPointsOfLines(tVector3f(0, 0, 0), tVector3d(1e-4, 0, 0), tVector3f(0, 1, 1),
                                      tVector3d(0, 1e-4, 0), p1, p2, FLT_EPSILON));
}

TEST(CageGeometry, RotationFromNormal)
{
    struct stCase
    {
        tVector3d n;
        tVector3d row0, row1, row2;
    };
    const stCase cases[] = {
        {{0, 0, 2}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    };
    for (const stCase& c : cases)
    {
        tMatrix34d m;
        // The translation is set first to show that setting the rotation leaves it alone. The rows
        // of the matrix start at e[0], e[4] and e[8].
        m.SetTranslation(5, 6, 7);
        m.SetRotationFromNormal(c.n);
        EXPECT_EQ(tVector3d(m.e[0], m.e[1], m.e[2]), c.row0);
        EXPECT_EQ(tVector3d(m.e[4], m.e[5], m.e[6]), c.row1);
        EXPECT_EQ(tVector3d(m.e[8], m.e[9], m.e[10]), c.row2);
        EXPECT_EQ(m.GetTranslation(), tVector3d(5, 6, 7));
    }
    // Right-handed for any unit normal.
    tMatrix34d m;
    tVector3d n(0.3, -0.5, 0.8);
    n.Normalize();
    m.SetRotationFromNormal(n);
    // The cross product of the first two rows must give the third, which is the normal. The first
    // case above also shows that a normal of length 2 comes out as a unit row.
    const tVector3d cross = CrossProduct(tVector3d(m.e[0], m.e[1], m.e[2]), tVector3d(m.e[4], m.e[5], m.e[6]));
    EXPECT_NEAR(cross.x, n.x, 1e-12);
    EXPECT_NEAR(cross.y, n.y, 1e-12);
    EXPECT_NEAR(cross.z, n.z, 1e-12);
}
} // namespace
