#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// Every vertex position in list order.
std::vector<tVector3f> Positions(const ST_CSubDSurface& s)
{
    std::vector<tVector3f> out;
    for (const cSubDVertex& v : s.GetVertices())
        out.emplace_back(v.m_point.x, v.m_point.y, v.m_point.z);
    return out;
}
} // namespace

TEST(QuadCleanUp, RegularCagesAreLeftUnchanged)
{
    struct stCase
    {
        const char* name;
        void (*build)(ST_CSubDSurface&);
    };
    const stCase cases[] = {
        {"grid", [](ST_CSubDSurface& s) { BuildGrid(s, 4, 3); }},
        {"torus", [](ST_CSubDSurface& s) { BuildTorus(s, 6, 5); }},
        {"refined cube", [](ST_CSubDSurface& s) { BuildRefinedCube(s, 3); }},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        c.build(s);
        const std::vector<tVector3f> before = Positions(s);
        const std::uint32_t edges = s.GetEdges().GetCount();
        const std::uint32_t faces = s.GetFaces().GetCount();
        s.CleanUpQuadCage();
        EXPECT_FALSE(s.CollapseValenceFiveDiagonals()) << c.name;
        s.RemoveNonManifoldVertices();
        EXPECT_EQ(Positions(s), before) << c.name;
        EXPECT_EQ(s.GetEdges().GetCount(), edges) << c.name;
        EXPECT_EQ(s.GetFaces().GetCount(), faces) << c.name;
    }
}

TEST(QuadCleanUp, InteriorTwoEdgeVertexIsDissolved)
{
    // A 2 x 2 grid whose middle face is split in two by a path through an extra vertex m: m has
    // two edges, both between the same two faces.
    cTestSubDSurface s;
    cSubDVertex* a = AddPoint(s, 0, 0, 0);
    cSubDVertex* b = AddPoint(s, 1, 0, 0);
    cSubDVertex* c = AddPoint(s, 1, 1, 0);
    cSubDVertex* d = AddPoint(s, 0, 1, 0);
    cSubDVertex* m = AddPoint(s, 0.5f, 0.5f, 0);
    s.AddFace(m, b, c, d);
    s.AddFace(m, d, a, b);
    ASSERT_EQ(m->GetEdgeCount(), 2u);
    EXPECT_TRUE(s.RemoveValenceTwoVertices());
    EXPECT_EQ(s.GetFaces().GetCount(), 1u);
    EXPECT_EQ(s.GetVertices().GetCount(), 4u);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_FALSE(s.RemoveValenceTwoVertices()); // boundary corners stay
}

TEST(QuadCleanUp, ValenceThreeCollapsesKeepASoundCage)
{
    // Every corner of a cube is an interior vertex of valence 3.
    for (int pass = 0; pass < 3; ++pass)
    {
        cTestSubDSurface s;
        BuildCube(s);
        if (pass == 0)
            EXPECT_TRUE(s.CollapseValenceThreeDiagonals());
        else if (pass == 1)
            s.CollapseValenceThreePairs();
        else
            s.CleanUpQuadCage();
        EXPECT_LT(s.GetFaces().GetCount(), 6u) << "pass " << pass;
        EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "") << "pass " << pass;
    }
}

TEST(QuadCleanUp, FaceDiagonalCollapseWeldsTheOppositeCorner)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
    cSubDFace* middle = s.GetFaces().Snapshot()[4];
    s.CollapseFaceDiagonal(middle, v[5], 2);
    EXPECT_EQ(s.GetFaces().GetCount(), 8u);
    EXPECT_EQ(s.GetVertices().GetCount(), 15u);
    EXPECT_FLOAT_EQ(v[5]->m_point.x, 1.5f);
    EXPECT_EQ(CheckCage(s), "");
    s.CollapseFaceDiagonal(s.GetFaces().Snapshot()[0], v[15], 2); // not a corner: nothing
    EXPECT_EQ(s.GetFaces().GetCount(), 8u);
}
