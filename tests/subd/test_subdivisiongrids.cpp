#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "subd/refine/levelgrid.h"
#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// Runs the face and vertex passes of the subdivision levels up to `levels` on every face.
void Subdivide(ST_CSubDSurface& s, std::uint32_t levels)
{
    for (cSubDVertex& v : s.GetVertices())
        v.ClearLimitCache();
    for (cSubDFace& f : s.GetFaces())
        f.InitLevelGrid();
    for (cSubDVertex& v : s.GetVertices())
        v.ComputeRefinedPosition(0);
    for (std::uint32_t l = 1; l <= levels; ++l)
    {
        for (cSubDFace& f : s.GetFaces())
            f.ComputeFacePoints(l);
        for (cSubDFace& f : s.GetFaces())
            f.ComputeEdgePoints(l);
        for (cSubDVertex& v : s.GetVertices())
            v.ComputeRefinedPosition(l);
        for (cSubDFace& f : s.GetFaces())
            f.ComputeVertexPoints(l);
    }
}

tVector3d At(const cSubDFace& f, std::uint32_t level, unsigned r, unsigned c)
{
    return LevelPoint(*f.GetLevel(level), {r, c});
}

void ExpectNear(const tVector3d& a, const tVector3d& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
}

tVector3d Position(const cSubDVertex* v) { return tVector3d(v->m_point.GetPosition()); }
tVector3d Refined(const cSubDVertex* v) { return tVector3d(v->m_limitCache.at(1)); }
} // namespace

TEST(SubdivisionGrids, LoneSquareGetsMidpointsAndKeepsItsCorners)
{
    cTestSubDSurface s;
    BuildGrid(s, 1, 1);
    Subdivide(s, 1);
    const cSubDFace& f = *s.GetFaces().begin();
    ASSERT_EQ(f.m_levels.size(), 2u);
    ASSERT_EQ(f.GetLevel(1)->GetWidth(), 3u);
    ExpectNear(At(f, 1, 1, 1), {0.5, 0.5, 0.0});
    const std::array<cSubDVertex*, 4> c = f.GetCorners();
    // Side k's midpoint lies between corners k and k + 1, on the grid's side k.
    const stGridIndex sideMid[4] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
    const stGridIndex cornerAt[4] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    for (int k = 0; k < 4; ++k)
    {
        ExpectNear(At(f, 1, sideMid[k].r, sideMid[k].c), (Position(c[k]) + Position(c[(k + 1) & 3])) * 0.5);
        ExpectNear(At(f, 1, cornerAt[k].r, cornerAt[k].c), Position(c[k]));
    }
}

TEST(SubdivisionGrids, VertexRulesOfOneStep)
{
    // A 2 x 2 grid with its centre and one boundary middle vertex lifted to z = 1.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    v[4]->m_point.z = 1.0f;
    v[1]->m_point.z = 1.0f;
    Subdivide(s, 1);
    // Interior: (9p + 3/2 sum e + 1/4 sum d) / 16; the edge neighbours include the lifted v[1].
    EXPECT_NEAR(Refined(v[4]).z, (9.0 + 1.5 * 1.0) / 16.0, 1e-6);
    EXPECT_NEAR(Refined(v[4]).x, 1.0, 1e-6);
    // Boundary: (m0 + m1) / 4 + p / 2 with the midpoints of its two boundary edges.
    ExpectNear(Refined(v[1]), {1.0, 0.0, 0.75});
    // A cage corner on one face keeps its place.
    ExpectNear(Refined(v[0]), Position(v[0]));
    // Level 0 is the cage position whatever the vertex.
    for (const cSubDVertex& vertex : s.GetVertices())
        EXPECT_EQ(vertex.m_limitCache.at(0), vertex.m_point.GetPosition());
}

TEST(SubdivisionGrids, CreasesKeepOrGuideTheVertex)
{
    // The centre of a 2 x 2 grid, lifted, with crease edges through it: one or three keep it in
    // place, two opposite ones make it follow the crease curve; its own crease flag keeps it too.
    struct stCase
    {
        std::vector<std::pair<int, int>> creases;
        bool creaseVertex;
        double z;
    };
    const stCase cases[] = {
        {{{4, 1}}, false, 1.0},
        {{{4, 1}, {4, 3}, {4, 7}}, false, 1.0},
        {{{4, 1}, {4, 7}}, false, 0.75},
        {{}, true, 1.0},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
        v[4]->m_point.z = 1.0f;
        v[4]->m_crease = c.creaseVertex ? 1 : 0;
        for (auto [a, b] : c.creases)
            v[a]->FindEdgeTo(v[b])->m_crease = 1;
        Subdivide(s, 1);
        EXPECT_NEAR(Refined(v[4]).z, c.z, 1e-6) << c.creases.size() << " crease edges";
        EXPECT_NEAR(Refined(v[4]).y, 1.0, 1e-6);
    }
}

TEST(SubdivisionGrids, CreaseEdgeGivesMidpointsOnBothSides)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    v[1]->m_point.z = 1.0f;
    cSubDEdge* crease = v[1]->FindEdgeTo(v[4]);
    crease->m_crease = 1;
    Subdivide(s, 1);
    const tVector3d midpoint = (Position(v[1]) + Position(v[4])) * 0.5;
    for (const cSubDFace* f : crease->m_face)
    {
        const int k = f->GetEdgeIndex(crease);
        const stGridIndex at = SidePosition(3, k, 1);
        ExpectNear(At(*f, 1, at.r, at.c), midpoint);
        ExpectNear(At(*f, 1, 1, 1), (Position(f->GetCorner(0)) + Position(f->GetCorner(1)) + Position(f->GetCorner(2)) +
                                     Position(f->GetCorner(3))) *
                                        0.25);
    }
}

TEST(SubdivisionGrids, SharedSidePointsAgreeBitForBit)
{
    // A jittered torus far from the origin, with a crease loop: after three levels both faces of
    // every edge hold identical side points, and every point of a planar grid stays in its plane.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTorus(s, 6, 5);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    for (cSubDVertex* p : v)
        p->m_point.SetPosition(p->m_point.GetPosition() +
                               tVector3f(1000.0f + jitter(random), 1000.0f + jitter(random), 1000.0f + jitter(random)));
    for (int i = 0; i < 6; ++i)
        v[i]->FindEdgeTo(v[(i + 1) % 6])->m_crease = 1;
    constexpr std::uint32_t levels = 3;
    Subdivide(s, levels);
    const unsigned n = (1u << levels) + 1;
    for (const cSubDEdge& e : s.GetEdges())
    {
        const cPointImage& a = *e.m_face[0]->GetLevel(levels);
        const cPointImage& b = *e.m_face[1]->GetLevel(levels);
        for (unsigned t = 0; t < n; ++t)
        {
            const double* pa = a.GetPixel(SidePosition(n, e.m_faceSlot[0], t).c, SidePosition(n, e.m_faceSlot[0], t).r);
            const stGridIndex ib = SidePosition(n, e.m_faceSlot[1], n - 1 - t);
            EXPECT_EQ(std::memcmp(pa, b.GetPixel(ib.c, ib.r), 3 * sizeof(double)), 0) << "position " << t;
        }
    }

    cTestSubDSurface flat;
    BuildGrid(flat, 3, 3);
    for (cSubDVertex& p : flat.GetVertices())
        p.m_point.SetPosition(tVector3f(p.m_point.x, p.m_point.y, 0.25f * p.m_point.x + 2.0f));
    Subdivide(flat, levels);
    for (const cSubDFace& f : flat.GetFaces())
        for (unsigned r = 0; r < n; ++r)
            for (unsigned c = 0; c < n; ++c)
            {
                const tVector3d p = At(f, levels, r, c);
                EXPECT_NEAR(p.z, 0.25 * p.x + 2.0, 1e-6);
            }
}
