#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
// An open tube of two rings of quads with no corner on its lower rim: the lower ring has n
// vertices, the others n + 2, and one quad stands on a single lower vertex (entry 0, valence 4)
// with three corners on the middle ring. Answers the lower ring, then the middle ring.
std::vector<cSubDVertex*> BuildTubeWithRimExtraordinary(ST_CSubDSurface& s, int n)
{
    const auto ring = [&s](int count, float z) {
        std::vector<cSubDVertex*> r;
        for (int i = 0; i < count; ++i)
        {
            const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(count);
            r.push_back(AddPoint(s, std::cos(a), std::sin(a), z));
        }
        return r;
    };
    const std::vector<cSubDVertex*> b = ring(n, 0.0f);
    const std::vector<cSubDVertex*> m = ring(n + 2, 1.0f);
    const std::vector<cSubDVertex*> t = ring(n + 2, 2.0f);
    for (int i = 0; i < n; ++i)
        s.AddFace(b[i], b[(i + 1) % n], m[i + 2], m[i + 1]);
    s.AddFace(b[0], m[1], m[0], m[n + 1]);
    for (int j = 0; j < n + 2; ++j)
        s.AddFace(m[j], m[(j + 1) % (n + 2)], t[(j + 1) % (n + 2)], t[j]);
    std::vector<cSubDVertex*> out = b;
    out.insert(out.end(), m.begin(), m.end());
    return out;
}

// Boundary vertices with more than three edges, counted afresh.
std::uint32_t CountIrregularBoundary(const ST_CSubDSurface& s)
{
    std::uint32_t n = 0;
    for (const cSubDVertex& v : s.GetVertices())
        n += v.IsBoundaryVertex() && v.GetEdgeCount() > 3 ? 1 : 0;
    return n;
}

std::vector<tVector3f> BoundaryPositions(const ST_CSubDSurface& s)
{
    std::vector<tVector3f> out;
    for (const cSubDVertex& v : s.GetVertices())
        if (v.IsBoundaryVertex())
            out.push_back(v.m_point.GetPosition());
    return out;
}

bool Contains(const std::vector<tVector3f>& points, const tVector3f& p)
{
    return std::find(points.begin(), points.end(), p) != points.end();
}

// What a repair may change: positions in list order and the element counts.
struct stCageState
{
    std::vector<tVector3f> positions;
    std::uint32_t edges = 0;
    std::uint32_t faces = 0;
    bool operator==(const stCageState&) const = default;
};

stCageState StateOf(const ST_CSubDSurface& s)
{
    stCageState out{{}, s.GetEdges().GetCount(), s.GetFaces().GetCount()};
    for (const cSubDVertex& v : s.GetVertices())
        out.positions.push_back(v.m_point.GetPosition());
    return out;
}

void ExpectNear(const tVector3f& actual, const tVector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

tVector3f Lerp(const tVector3f& a, const tVector3f& b, float t)
{
    return tVector3f(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}
} // namespace

TEST(BoundaryRepair, FanCentreBecomesInteriorAndMovesTowardsItsMiddleNeighbour)
{
    // An open fan of n quads: its centre is a boundary vertex with n + 1 edges between the two
    // corners E0 and En, which end the chain. The centre moves towards the corner of the middle
    // face diagonal to it (even valence) or the far end of the middle spoke (odd valence).
    for (int n = 3; n <= 5; ++n)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildFan(s, n, false);
        cSubDVertex* centre = v[0];
        const tVector3f middle = (n % 2 == 1 ? v[1 + (n + 1) + (n - 1) / 2] : v[1 + n / 2])->m_point.GetPosition();
        const std::uint32_t vertices = s.GetVertices().GetCount();
        const std::uint32_t faces = s.GetFaces().GetCount();
        s.RepairExtraordinaryVertex(centre);
        EXPECT_EQ(CheckCage(s), "") << n;
        EXPECT_EQ(s.GetVertices().GetCount(), vertices + 3) << n;
        EXPECT_EQ(s.GetFaces().GetCount(), faces + 2) << n;
        EXPECT_EQ(centre->GetEdgeCount(), std::uint32_t(n + 2)) << n;
        EXPECT_FALSE(centre->IsBoundaryVertex()) << n;
        EXPECT_FALSE(centre->IsBoundaryExtraordinary()) << n;
        EXPECT_FALSE(centre->HasLimitCache()) << n;
        ExpectNear(centre->m_point.GetPosition(), Lerp(tVector3f(0, 0, 0), middle, 0.25f), "centre");
        EXPECT_EQ(CountIrregularBoundary(s), 0u) << n;
    }
}

TEST(BoundaryRepair, InnerCornerOfAnOpenGridGetsARowBetweenItsCorners)
{
    // A 3 x 3 grid without its top right face: (2, 2) has four edges, and its chain runs between
    // the corners (3, 2) and (2, 3), which have two edges each.
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3, {{2, 2}});
    cSubDVertex* inner = v[2 * 4 + 2];
    cSubDVertex* right = v[2 * 4 + 3];
    cSubDVertex* top = v[3 * 4 + 2];
    ASSERT_EQ(inner->GetEdgeCount(), 4u);
    const std::vector<tVector3f> border = BoundaryPositions(s);
    s.RepairExtraordinaries(false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetVertices().GetCount(), 15u + 3u);
    EXPECT_EQ(s.GetFaces().GetCount(), 8u + 2u);
    EXPECT_EQ(inner->GetEdgeCount(), 5u);
    EXPECT_FALSE(inner->IsBoundaryVertex());
    EXPECT_EQ(CountIrregularBoundary(s), 0u);
    // The inner corner moves towards the corner of its middle face, each chain end along its
    // other side; the new border keeps every old border position.
    ExpectNear(inner->m_point.GetPosition(), tVector3f(1.75f, 1.75f, 0), "inner");
    ExpectNear(right->m_point.GetPosition(), tVector3f(3, 1.75f, 0), "right end");
    ExpectNear(top->m_point.GetPosition(), tVector3f(1.75f, 3, 0), "top end");
    EXPECT_EQ(right->GetEdgeCount(), 3u);
    EXPECT_EQ(top->GetEdgeCount(), 3u);
    const std::vector<tVector3f> after = BoundaryPositions(s);
    for (const tVector3f& p : border)
        EXPECT_TRUE(Contains(after, p)) << p.x << " " << p.y;
}

TEST(BoundaryRepair, ExtraordinaryVerticesInARowAreRepairedOneChainAtATime)
{
    // A 5 x 2 grid without the bottom faces 1 and 3: the four upper corners of the two notches
    // have four edges each, two on each notch's chain between its lower corners.
    const auto build = [](cTestSubDSurface& s) { return BuildGrid(s, 5, 2, {{1, 0}, {3, 0}}); };
    {
        cTestSubDSurface s;
        build(s);
        ASSERT_EQ(CountIrregularBoundary(s), 4u);
        const std::uint32_t faces = s.GetFaces().GetCount();
        s.RepairExtraordinaries(false);
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(CountIrregularBoundary(s), 0u);
        EXPECT_EQ(s.GetFaces().GetCount(), faces + 6u);
    }
    {
        // Only the selected notch is repaired; the other keeps its flagged vertices.
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = build(s);
        v[1 * 6 + 3]->SetState(ST_ISubDElement::StateSelected);
        const std::uint32_t faces = s.GetFaces().GetCount();
        s.RepairExtraordinaries(true);
        EXPECT_EQ(CheckCage(s), "");
        EXPECT_EQ(s.GetFaces().GetCount(), faces + 3u);
        EXPECT_TRUE(v[1 * 6 + 1]->IsBoundaryExtraordinary());
        EXPECT_TRUE(v[1 * 6 + 2]->IsBoundaryExtraordinary());
        EXPECT_FALSE(v[1 * 6 + 3]->IsBoundaryVertex());
        EXPECT_FALSE(v[1 * 6 + 4]->IsBoundaryVertex());
    }
}

TEST(BoundaryRepair, ClosedRimGetsARowAllTheWayRound)
{
    constexpr int n = 6;
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTubeWithRimExtraordinary(s, n);
    cSubDVertex* extraordinary = v[0];
    ASSERT_EQ(extraordinary->GetEdgeCount(), 4u);
    const tVector3f before = extraordinary->m_point.GetPosition();
    const tVector3f diagonal = v[n]->m_point.GetPosition(); // middle ring entry 0
    const tVector3f rim = v[2]->m_point.GetPosition();
    const std::uint32_t faces = s.GetFaces().GetCount();
    s.RepairExtraordinaries(false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), faces + n); // n - 1 along the rim and the closing face
    for (int i = 0; i < n; ++i)
        EXPECT_FALSE(v[i]->IsBoundaryVertex()) << i;
    EXPECT_EQ(extraordinary->GetEdgeCount(), 5u);
    EXPECT_EQ(CountIrregularBoundary(s), 0u);
    ExpectNear(extraordinary->m_point.GetPosition(), Lerp(before, diagonal, 0.25f), "extraordinary");
    // A rim vertex of valence 3 moves towards the far end of its one interior edge.
    ExpectNear(v[2]->m_point.GetPosition(), Lerp(rim, v[n + 3]->m_point.GetPosition(), 0.25f), "rim");
}

TEST(BoundaryRepair, CagesWithoutARepairableChainAreLeftUnchanged)
{
    struct stCase
    {
        const char* name;
        void (*build)(ST_CSubDSurface&);
        bool onlySelected;
    };
    const stCase cases[] = {
        {"regular open grid", [](ST_CSubDSurface& s) { BuildGrid(s, 4, 3); }, false},
        {"closed torus", [](ST_CSubDSurface& s) { BuildTorus(s, 5, 4); }, false},
        {"nothing selected",
         [](ST_CSubDSurface& s) {
             BuildGrid(s, 3, 3, {{2, 2}});
         },
         true},
        // A corner has two edges: it is never flagged, even when selected.
        {"selected corner of valence two",
         [](ST_CSubDSurface& s) { BuildGrid(s, 2, 2)[0]->SetState(ST_ISubDElement::StateSelected); }, true},
        // A grid and a quad that share only a corner vertex: it has four boundary edges.
        {"pinch vertex",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
             cSubDVertex* a = AddPoint(s, 3, 2, 0);
             cSubDVertex* b = AddPoint(s, 3, 3, 0);
             cSubDVertex* c = AddPoint(s, 2, 3, 0);
             s.AddFace(v[8], a, b, c);
         },
         false},
        // An L-shaped grid whose chain ends at a vertex shared with another quad.
        {"chain meets a pinch vertex",
         [](ST_CSubDSurface& s) {
             const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 3, {{2, 2}});
             cSubDVertex* a = AddPoint(s, 4, 2, 0);
             cSubDVertex* b = AddPoint(s, 4, 1.5f, 0);
             cSubDVertex* c = AddPoint(s, 3.5f, 1.5f, 0);
             s.AddFace(v[2 * 4 + 3], a, b, c);
         },
         false},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        c.build(s);
        const stCageState before = StateOf(s);
        s.RepairExtraordinaries(c.onlySelected);
        EXPECT_EQ(StateOf(s), before) << c.name;
        EXPECT_EQ(CheckCage(s), "") << c.name;
    }
}

TEST(BoundaryRepair, SymmetricCageStopsAtThePlaneAndKeepsItsSeam)
{
    // The half x <= 0 of a cage: an open fan round P at the origin from the plane (E0 on it)
    // through a quarter and a half turn, and two quads beyond the fan's last corner E3, which
    // then has four edges. P lies on the plane with one seam edge and three faces, so its
    // boundary is no corner: the chain through E3 must end at P rather than run along the seam.
    cTestSubDSurface s;
    const float pi = std::numbers::pi_v<float>;
    const std::vector<cSubDVertex*> fan = BuildFan(s, 3, false, nullptr, pi / 2, 3 * pi / 4);
    cSubDVertex* p = fan[0];
    cSubDVertex* e0 = fan[1];
    cSubDVertex* e3 = fan[4];
    cSubDVertex* f2 = fan[7];
    e0->m_point.x = 0.0f;
    p->SetOnSymmetryPlane();
    e0->SetOnSymmetryPlane();
    cSubDVertex* g1 = AddPoint(s, -0.9f, -1.8f, 0);
    cSubDVertex* h1 = AddPoint(s, -2.0f, -1.8f, 0);
    cSubDVertex* g2 = AddPoint(s, -0.2f, -1.5f, 0);
    cSubDVertex* h2 = AddPoint(s, -0.5f, -2.4f, 0);
    ASSERT_NE(s.AddFace(g1, e3, f2, h1), nullptr);
    ASSERT_NE(s.AddFace(e3, g1, h2, g2), nullptr);
    ASSERT_EQ(e3->GetEdgeCount(), 4u);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_EQ(CheckCage(s), "");
    const std::uint32_t faces = s.GetFaces().GetCount();
    const std::uint32_t seamValence = e0->GetEdgeCount();

    s.RepairExtraordinaries(false);
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_EQ(s.GetFaces().GetCount(), faces + 4u); // two on each half
    EXPECT_EQ(e0->GetEdgeCount(), seamValence);
    EXPECT_FALSE(e3->IsBoundaryVertex());
    for (const cSubDVertex& v : s.GetVertices())
    {
        if (v.IsOnSymmetryPlane())
            EXPECT_EQ(v.m_point.x, 0.0f);
        else
            EXPECT_NE(v.GetTwin(), nullptr);
    }
    // The new vertex at P's old place is on the plane; P has moved along it.
    EXPECT_NE(p->m_point.y, 0.0f);
}

TEST(BoundaryRepair, VertexWithoutTwoBoundaryEdgesIsLeftAlone)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 2);
    cSubDVertex* a = AddPoint(s, 3, 2, 0);
    cSubDVertex* b = AddPoint(s, 3, 3, 0);
    cSubDVertex* c = AddPoint(s, 2, 3, 0);
    s.AddFace(v[8], a, b, c); // v[8] now has four boundary edges
    const stCageState before = StateOf(s);
    for (cSubDVertex* x : {v[4], v[8], static_cast<cSubDVertex*>(nullptr)})
    {
        s.RepairExtraordinaryVertex(x);
        s.SplitBoundaryFan4(x);
        s.SplitBoundaryFan5(x);
    }
    EXPECT_EQ(StateOf(s), before);
}

TEST(BoundaryRepair, FanSplitsLeaveTheVertexWithThreeEdges)
{
    struct stCase
    {
        int faces;
        void (ST_CSubDSurface::*split)(cSubDVertex*);
        std::uint32_t facesAfter;
        std::uint32_t newValences[3]; // three on the border, four inside
    };
    const stCase cases[] = {{4, &ST_CSubDSurface::SplitBoundaryFan4, 6, {3, 4, 3}},
                            {5, &ST_CSubDSurface::SplitBoundaryFan5, 8, {4, 4, 4}}};
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildFan(s, c.faces, false);
        const std::uint32_t vertices = s.GetVertices().GetCount();
        // The other split does not apply to this fan.
        (s.*(c.faces == 4 ? &ST_CSubDSurface::SplitBoundaryFan5 : &ST_CSubDSurface::SplitBoundaryFan4))(v[0]);
        ASSERT_EQ(s.GetFaces().GetCount(), std::uint32_t(c.faces)) << c.faces;
        (s.*c.split)(v[0]);
        EXPECT_EQ(CheckCage(s), "") << c.faces;
        EXPECT_EQ(s.GetVertices().GetCount(), vertices + 3) << c.faces;
        EXPECT_EQ(s.GetFaces().GetCount(), c.facesAfter) << c.faces;
        EXPECT_EQ(v[0]->GetEdgeCount(), 3u) << c.faces;
        EXPECT_TRUE(v[0]->IsBoundaryVertex()) << c.faces;
        // The new vertices, appended in the order N1, N2, N3.
        const std::vector<cSubDVertex*> all = s.GetVertices().Snapshot();
        for (int i = 0; i < 3; ++i)
        {
            const cSubDVertex* n = all[all.size() - 3 + i];
            EXPECT_EQ(n->GetEdgeCount(), c.newValences[i]) << c.faces << " N" << i + 1;
            EXPECT_EQ(n->IsBoundaryVertex(), c.newValences[i] == 3) << c.faces << " N" << i + 1;
        }
    }
}
