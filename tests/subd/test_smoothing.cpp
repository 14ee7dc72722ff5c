/*
 * Runs Smooth on small cages and checks which vertices move, how far, and whether the return value
 * reports a move. The selection, fixed flags, mode and boundary switch each narrow the set of
 * vertices that may move; with nothing selected the whole cage is smoothed. The last test covers
 * the cycle of fixing a selection, suspending the fixed vertices and restoring them, which has to
 * run in that order.
 */
#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

tVector3f At(const cSubDVertex* v) { return {v->m_point.x, v->m_point.y, v->m_point.z}; }

// A 2 x 2 grid whose centre (entry 4) is raised to z = 1 and whose normals point up.
std::vector<cSubDVertex*> BuildRaisedGrid(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    v[4]->m_point.z = 1.0f;
    for (cSubDVertex* p : v)
        p->m_point.nz = 1.0f;
    return v;
}
} // namespace

TEST(Smoothing, WholeCageMovesATenthTowardsTheNeighbourAverage)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildRaisedGrid(s);
    v[1]->m_point.y = 0.5f; // a boundary vertex off the line of its boundary neighbours
    const tVector3f corner = At(v[0]);
    EXPECT_TRUE(s.Smooth(0.0, 1, 0, false));
    EXPECT_FLOAT_EQ(v[4]->m_point.z, 0.9f);
    // The neighbours have y = 0.5, 1, 1 and 2, average 1.125, so the centre moves by a tenth of
    // 0.125 to 1.0125. This uses the old y of v[1]; with its smoothed 0.45 the result would be
    // 1.01125.
    EXPECT_FLOAT_EQ(v[4]->m_point.y, 1.0f + 0.1f * (0.5f / 4.0f));
    // Only the boundary neighbours at y = 0 count: 0.5 - 0.1 * 0.5 = 0.45. Including the centre at
    // y = 1 would give about 0.483.
    EXPECT_FLOAT_EQ(v[1]->m_point.y, 0.45f); // along the boundary only
    EXPECT_EQ(At(v[0]), corner);             // two edges: never moves
    EXPECT_EQ(CheckCage(s), "");
}

TEST(Smoothing, KeptBoundaryAndFixedVerticesStay)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildRaisedGrid(s);
    v[1]->m_point.y = 0.5f;
    v[4]->SetFixed();
    v[4]->SetState(Selected);
    v[1]->SetState(Selected);
    // One selected vertex is fixed and the other lies on the kept boundary, so nothing can move
    // and the result is false even with three passes.
    EXPECT_FALSE(s.Smooth(0.0, 3, 0, true));
    EXPECT_FLOAT_EQ(v[4]->m_point.z, 1.0f);
    EXPECT_FLOAT_EQ(v[1]->m_point.y, 0.5f);
}

TEST(Smoothing, EdgeSelectionMovesOnlyVerticesWithTwoMarkedNeighbours)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 4, 2);
    // With z = x * x, vertex 7 has height 4 while its chain neighbours have 1 and 9, average 5, so
    // it has somewhere to go. A flat grid would stay put whatever was selected.
    for (cSubDVertex* p : v)
        p->m_point.z = float(p->m_point.x * p->m_point.x); // nothing is at its neighbour average
    const std::vector<tVector3f> before = [&] {
        std::vector<tVector3f> out;
        for (cSubDVertex* p : v)
            out.push_back(At(p));
        return out;
    }();
    // The chain (1,1) - (2,1) - (3,1): only its middle vertex has two marked neighbours.
    v[6]->FindEdgeTo(v[7])->SetState(Selected);
    v[7]->FindEdgeTo(v[8])->SetState(Selected);
    EXPECT_TRUE(s.Smooth(0.0, 1, 0, false));
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(At(v[i]) == before[i], i != 7) << "vertex " << i;
}

TEST(Smoothing, ModesKeepTheSideOfTheTangentPlane)
{
    // The raised centre moves down (inwards against its normal): mode 1 lets it, mode 2 does not;
    // a sunk centre is the other way round.
    struct stCase
    {
        float height;
        std::uint32_t mode;
        bool moves;
    };
    for (const stCase c : {stCase{1.0f, 1, true}, stCase{1.0f, 2, false}, stCase{-1.0f, 1, false},
                           stCase{-1.0f, 2, true}, stCase{-1.0f, 0, true}})
    {
        cTestSubDSurface s;
        std::vector<cSubDVertex*> v = BuildRaisedGrid(s);
        v[4]->m_point.z = c.height;
        // Selecting the centre alone ties the return value to this one vertex.
        v[4]->SetState(Selected);
        EXPECT_EQ(s.Smooth(0.0, 1, c.mode, false), c.moves) << c.height << " mode " << c.mode;
        EXPECT_EQ(v[4]->m_point.z != c.height, c.moves);
    }
}

TEST(Smoothing, MirroredTwinsFollowExactly)
{
    cTestSubDSurface s;
    BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    EXPECT_TRUE(s.Smooth(0.0, 2, 0, false));
    for (const cSubDVertex& v : s.GetVertices())
    {
        if (v.IsMirrored() || v.IsOnSymmetryPlane())
            continue;
        const cSubDVertex* twin = v.GetTwin()->AsVertex();
        EXPECT_FLOAT_EQ(twin->m_point.x, -v.m_point.x);
        EXPECT_FLOAT_EQ(twin->m_point.y, v.m_point.y);
        EXPECT_FLOAT_EQ(twin->m_point.z, v.m_point.z);
        // Twins would also match if nothing had been smoothed, so the vertex must have left x = -1
        // as well.
        EXPECT_NE(v.m_point.x, -1.0f);
    }
    EXPECT_EQ(CheckCage(s), "");
}

TEST(Smoothing, SuspendedFixedVerticesComeBackDeselected)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    v[4]->SetState(Selected);
    v[0]->FindEdgeTo(v[1])->SetState(Selected);
    EXPECT_TRUE(s.FixSelection());
    EXPECT_FALSE(s.HasSelection());
    EXPECT_TRUE(s.SuspendFixedVertices());
    for (cSubDVertex* p : v)
        EXPECT_FALSE(p->IsFixed());
    v[4]->SetState(Selected);
    // Three vertices become fixed again, but the result is 1, which fits the one vertex selected
    // in the meantime and now deselected. The second call finds nothing left to restore.
    EXPECT_EQ(s.RestoreFixedVertices(), 1u);
    EXPECT_EQ(s.RestoreFixedVertices(), 0u);
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i]->IsFixed(), i == 0 || i == 1 || i == 4) << "vertex " << i;
    EXPECT_FALSE(v[4]->HasState(Selected));
    EXPECT_FALSE(s.FixSelection());
}
