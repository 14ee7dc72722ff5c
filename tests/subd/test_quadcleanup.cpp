#include <gtest/gtest.h>

#include <cfloat>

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

namespace
{
// The vertex at a position, or null.
const cSubDVertex* VertexAt(const ST_CSubDSurface& s, float x, float y)
{
    for (const cSubDVertex& v : s.GetVertices())
        if (v.m_point.x == x && v.m_point.y == y && v.m_point.z == 0.0f)
            return &v;
    return nullptr;
}

// Three quads round an inner vertex W (1, 1) of three edges; the boundary runs X1 (0, 2), A (1, 2),
// V, B (2, 1), X2 (2, 0) and Y (0, 0), V being a boundary vertex of three edges on the chamfer of
// the square corner (2, 2).
std::vector<cSubDVertex*> BuildChamferedCorner(ST_CSubDSurface& s, float vx, float vy)
{
    std::vector<cSubDVertex*> p = {AddPoint(s, 1, 1, 0), AddPoint(s, vx, vy, 0), AddPoint(s, 1, 2, 0),
                                   AddPoint(s, 0, 2, 0), AddPoint(s, 0, 0, 0),   AddPoint(s, 2, 0, 0),
                                   AddPoint(s, 2, 1, 0)};
    AddFace(s, p, 0, 1, 2, 3); // W V A X1
    AddFace(s, p, 0, 3, 4, 5); // W X1 Y X2
    AddFace(s, p, 0, 5, 6, 1); // W X2 B V
    return p;
}
} // namespace

TEST(QuadCleanUp, OtherBoundaryEdgeAndTheMeetingPointOfTwoEdgeLines)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> p = BuildChamferedCorner(s, 1.5f, 1.5f);
    cSubDVertex* a = p[2];
    const cSubDEdge* va = nullptr;
    for (const cSubDEdge* e : a->m_edges)
        va = e->GetOtherVertex(a) == p[1] ? e : va;
    ASSERT_NE(va, nullptr);
    const cSubDEdge* ax1 = ST_CSubDSurface::FindOtherBoundaryEdge(va, a);
    ASSERT_NE(ax1, nullptr);
    EXPECT_EQ(ax1->GetOtherVertex(a), p[3]);
    const cSubDEdge* x1y = ST_CSubDSurface::FindOtherBoundaryEdge(ax1, p[3]);
    ASSERT_NE(x1y, nullptr) << "X1's inner edge to W is passed over";
    EXPECT_EQ(x1y->GetOtherVertex(p[3]), p[4]);
    EXPECT_EQ(ST_CSubDSurface::FindOtherBoundaryEdge(nullptr, p[0]), nullptr) << "W has no open edge";

    const cSubDEdge* bx2 = ST_CSubDSurface::FindOtherBoundaryEdge(nullptr, p[6]);
    ASSERT_NE(bx2, nullptr);
    bx2 = bx2->GetOtherVertex(p[6]) == p[5] ? bx2 : ST_CSubDSurface::FindOtherBoundaryEdge(bx2, p[6]);
    const tVector3f meet = ST_CSubDSurface::IntersectEdgeLines(ax1, bx2);
    EXPECT_FLOAT_EQ(meet.x, 2.0f);
    EXPECT_FLOAT_EQ(meet.y, 2.0f);
    EXPECT_FLOAT_EQ(meet.z, 0.0f);
    const tVector3f parallel = ST_CSubDSurface::IntersectEdgeLines(ax1, ax1);
    EXPECT_EQ(parallel.x, FLT_MAX);
    EXPECT_EQ(parallel.y, 0.0f);
}

// The chamfer vertex gives way to a two-edge corner where the boundary lines meet, with the
// edges to it halved; parallel boundary lines keep the corner where the vertex was.
TEST(QuadCleanUp, SharpeningPutsTheCornerWhereTheBoundaryLinesMeet)
{
    const struct
    {
        const char* name;
        float x2x, x2y; // X2, the far end of B's boundary line
        float cx, cy;   // the corner made
    } cases[] = {
        {"square corner", 2.0f, 0.0f, 2.0f, 2.0f},
        {"parallel boundary lines", 3.0f, 1.0f, 1.5f, 1.5f},
    };
    for (const auto& c : cases)
    {
        cTestSubDSurface s;
        std::vector<cSubDVertex*> p = BuildChamferedCorner(s, 1.5f, 1.5f);
        p[5]->m_point.x = c.x2x;
        p[5]->m_point.y = c.x2y;
        s.SharpenBoundaryCorners();
        EXPECT_EQ(CheckCage(s), "") << c.name;
        EXPECT_EQ(s.GetFaces().GetCount(), 4u) << c.name;
        EXPECT_EQ(s.GetVertices().GetCount(), 9u) << c.name;
        const cSubDVertex* corner = VertexAt(s, c.cx, c.cy);
        ASSERT_NE(corner, nullptr) << c.name;
        EXPECT_EQ(corner->GetEdgeCount(), 2u) << c.name;
        EXPECT_EQ(p[0]->GetEdgeCount(), 4u) << c.name;
        EXPECT_NE(VertexAt(s, (c.cx + 1.0f) * 0.5f, (c.cy + 2.0f) * 0.5f), nullptr) << c.name;
        EXPECT_NE(VertexAt(s, (c.cx + 2.0f) * 0.5f, (c.cy + 1.0f) * 0.5f), nullptr) << c.name;
    }
}

// A regular grid offers no face leaning on a five-edge corner: nothing is collapsed.
TEST(QuadCleanUp, VertexChainOverAGridCollapsesNothing)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3);
    EXPECT_FALSE(s.CollapseVertexChain(v[5]));
    EXPECT_EQ(s.GetFaces().GetCount(), 9u);
    EXPECT_EQ(s.GetVertices().GetCount(), 16u);
}

// Five quads round a five-edge centre C, two of its spokes given a fourth edge by a quad outside:
// the face between them, seen from its outer corner, leans on C and is collapsed, and so is the
// face across the chain vertex.
TEST(QuadCleanUp, VertexChainCollapsesTheFaceLeaningOnAFiveEdgeCorner)
{
    cTestSubDSurface s;
    // Entry 0 the centre, 1..5 the spokes E_i, 6..10 the outer corners F_i; face i is
    // (C, E_i, F_i, E_i+1).
    std::vector<cSubDVertex*> v = BuildFan(s, 5, true);
    cSubDVertex* e1 = v[2];
    cSubDVertex* e2 = v[3];
    cSubDVertex* f0 = v[6];
    cSubDVertex* f1 = v[7];
    s.AddFace(e1, f0, AddPoint(s, 1.5f, 2.5f, 0), AddPoint(s, 0.5f, 2.0f, 0));
    s.AddFace(e2, f1, AddPoint(s, -1.5f, 2.5f, 0), AddPoint(s, -1.0f, 1.5f, 0));
    ASSERT_EQ(CheckCage(s), "");
    ASSERT_EQ(e1->GetEdgeCount(), 4u);
    ASSERT_EQ(e2->GetEdgeCount(), 4u);
    const std::uint32_t faces = s.GetFaces().GetCount();
    f1->SetState(4);

    EXPECT_TRUE(s.CollapseVertexChain(f1));
    EXPECT_LE(s.GetFaces().GetCount(), faces - 2);
    EXPECT_EQ(CheckCage(s, {.orphansAreErrors = false}), "");
    if (s.GetVertices().Contains(f1))
    {
        EXPECT_FALSE(f1->HasState(4)) << "the chain vertex's state is cleared";
    }
}
