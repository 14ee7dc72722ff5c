#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "streams/cmemorybinstream.h"
#include "tests/subd/cagebuilders.h"
#include "tests/subd/cagechecker.h"

namespace
{
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected;

struct stCounts
{
    std::uint32_t vertices, edges, faces;
    bool operator==(const stCounts&) const = default;
};

stCounts Count(const ST_CSubDSurface& s)
{
    return {s.GetVertices().GetCount(), s.GetEdges().GetCount(), s.GetFaces().GetCount()};
}

void SelectEdge(const std::vector<cSubDVertex*>& v, int a, int b) { v[a]->FindEdgeTo(v[b])->SetState(Selected); }
} // namespace

TEST(DeleteSelection, FollowsTheTable)
{
    // Grids of nx by ny quads; vertex (i, j) is entry j * (nx + 1) + i.
    struct stCase
    {
        const char* name;
        int nx, ny;
        void (*select)(ST_CSubDSurface&, const std::vector<cSubDVertex*>&);
        stCounts expected;
    };
    const stCase cases[] = {
        {"middle face",
         3,
         3,
         [](ST_CSubDSurface& s, const auto&) { s.GetFaces().Snapshot()[4]->SetState(Selected); },
         {16, 24, 8}},
        {"corner face",
         3,
         3,
         [](ST_CSubDSurface& s, const auto&) { s.GetFaces().Snapshot()[0]->SetState(Selected); },
         {15, 22, 8}},
        {"interior vertex", 3, 3, [](ST_CSubDSurface&, const auto& v) { v[5]->SetState(Selected); }, {12, 16, 5}},
        // The shared edge of two quads: one face over the outer corners.
        {"interior edge", 2, 1, [](ST_CSubDSurface&, const auto& v) { SelectEdge(v, 1, 4); }, {4, 4, 1}},
        {"boundary edge", 2, 1, [](ST_CSubDSurface&, const auto& v) { SelectEdge(v, 0, 1); }, {4, 4, 1}},
        // Both sides of the middle face: neither dissolves, so all three faces go.
        {"parallel edges",
         3,
         1,
         [](ST_CSubDSurface&, const auto& v) {
             SelectEdge(v, 1, 5);
             SelectEdge(v, 2, 6);
         },
         {0, 0, 0}},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, c.nx, c.ny);
        c.select(s, v);
        ASSERT_TRUE(s.HasSelection()) << c.name;
        EXPECT_EQ(s.DeleteSelection(), 1u) << c.name;
        EXPECT_EQ(Count(s), c.expected) << c.name;
        EXPECT_EQ(CheckCage(s), "") << c.name;
    }
}

TEST(DeleteSelection, DissolvedEdgeGivesAFaceOverTheOppositeEdgesInTheSameOrientation)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
    SelectEdge(v, 1, 4);
    s.DeleteSelection();
    ASSERT_EQ(s.GetFaces().GetCount(), 1u);
    const std::array<cSubDVertex*, 4> c = s.GetFaces().Snapshot()[0]->GetCorners();
    // The grid's faces run counter-clockwise seen from +z; so does the merged one.
    const std::array<cSubDVertex*, 4> expected{v[0], v[2], v[5], v[3]};
    const auto start = std::find(c.begin(), c.end(), v[0]);
    ASSERT_NE(start, c.end());
    std::array<cSubDVertex*, 4> rotated{};
    std::rotate_copy(c.begin(), start, c.end(), rotated.begin());
    EXPECT_EQ(rotated, expected);
}

namespace
{
// The corners of every face, in face order, as positions.
std::vector<std::array<tVector3f, 4>> FaceCorners(const ST_CSubDSurface& s)
{
    std::vector<std::array<tVector3f, 4>> faces;
    for (const cSubDFace& f : s.GetFaces())
    {
        std::array<tVector3f, 4> corners{};
        const std::array<cSubDVertex*, 4> c = f.GetCorners();
        for (int i = 0; i < 4; ++i)
            corners[i] = c[i]->m_point.GetPosition();
        faces.push_back(corners);
    }
    return faces;
}
} // namespace

TEST(DeleteSelection, TwoEdgesAtAVertexDeletedTogetherGiveWhatDeletingThemInTurnInThePickedOrderGives)
{
    // On a 3 x 2 grid the edge x = 1 of the first row and the edge y = 1 of the first column
    // share the vertex (1, 1): each dissolved alone would merge the corner face with another
    // one, and both merged faces would cover it. Which merge wins is the pick order's; without
    // one, the cage's order (x = 1 first on this grid).
    using tEdge = std::array<int, 2>;
    constexpr tEdge kRowEdge{1, 5}, kColumnEdge{4, 5};
    struct stCase
    {
        const char* name;
        std::vector<tEdge> picked;
        std::array<tEdge, 2> inTurn;
    };
    const stCase cases[] = {
        {"no pick order", {}, {kRowEdge, kColumnEdge}},
        {"row edge picked first", {kRowEdge, kColumnEdge}, {kRowEdge, kColumnEdge}},
        {"column edge picked first", {kColumnEdge, kRowEdge}, {kColumnEdge, kRowEdge}},
        {"only the column edge's pick known", {kColumnEdge}, {kColumnEdge, kRowEdge}},
    };
    std::vector<std::vector<std::array<tVector3f, 4>>> results;
    for (const stCase& c : cases)
    {
        cTestSubDSurface together;
        const std::vector<cSubDVertex*> v = BuildGrid(together, 3, 2);
        SelectEdge(v, kRowEdge[0], kRowEdge[1]);
        SelectEdge(v, kColumnEdge[0], kColumnEdge[1]);
        std::vector<const cSubDEdge*> picked;
        for (const tEdge& e : c.picked)
            picked.push_back(v[e[0]]->FindEdgeTo(v[e[1]]));
        EXPECT_EQ(together.DeleteSelection(picked), 1u) << c.name;
        EXPECT_EQ(CheckCage(together), "") << c.name;

        cTestSubDSurface inTurn;
        const std::vector<cSubDVertex*> w = BuildGrid(inTurn, 3, 2);
        for (const tEdge& e : c.inTurn)
        {
            SelectEdge(w, e[0], e[1]);
            inTurn.DeleteSelection();
        }
        EXPECT_EQ(Count(together), Count(inTurn)) << c.name;
        EXPECT_EQ(Count(together).faces, 4u) << c.name << ": one pair merged, the face beside the other edge gone";
        EXPECT_EQ(FaceCorners(together), FaceCorners(inTurn)) << c.name;
        results.push_back(FaceCorners(together));
    }
    EXPECT_NE(results[1], results[2]) << "the two pick orders give the two different L shapes";
}

TEST(DeleteSelection, EdgeLoopRoundATorusJoinsTheRowsBesideIt)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildTorus(s, 4, 4);
    for (int i = 0; i < 4; ++i)
        SelectEdge(v, i, (i + 1) % 4);
    EXPECT_EQ(s.DeleteSelection(), 1u);
    EXPECT_EQ(Count(s), (stCounts{12, 24, 12}));
    EXPECT_EQ(CheckCage(s), "");
    EXPECT_TRUE(s.ComputeClosed());
}

TEST(DeleteSelection, MergedFaceIsVisibleWhenEitherFaceWas)
{
    for (const bool firstVisible : {false, true})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 2, 1);
        const std::vector<cSubDFace*> f = s.GetFaces().Snapshot();
        f[0]->SetVisible(firstVisible);
        f[1]->SetVisible(false);
        SelectEdge(v, 1, 4);
        s.DeleteSelection();
        const cSubDFace* merged = s.GetFaces().Snapshot()[0];
        EXPECT_EQ(merged->IsVisible(), firstVisible);
        EXPECT_EQ(merged->m_edges[1]->IsVisible(), firstVisible);
    }
}

TEST(DeleteSelection, MirroredFaceDeletesItsPrimaryTwinAndImage)
{
    cTestSubDSurface s;
    BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    ASSERT_EQ(s.GetFaces().GetCount(), 10u);
    cSubDFace* mirrored = nullptr;
    for (cSubDFace& f : s.GetFaces())
    {
        bool allOutside = true;
        for (const cSubDVertex* c : f.GetCorners())
            allOutside = allOutside && c->m_point.x > 0.5f;
        if (allOutside)
            mirrored = &f;
    }
    ASSERT_NE(mirrored, nullptr);
    ASSERT_TRUE(mirrored->IsMirrored());
    mirrored->SetState(Selected);
    EXPECT_EQ(s.DeleteSelection(), 1u);
    EXPECT_EQ(s.GetFaces().GetCount(), 8u);
    // Neither the face at x = 1 nor its twin at x = -1 is left.
    for (const cSubDFace& f : s.GetFaces())
    {
        bool allOnSide = true;
        for (const cSubDVertex* c : f.GetCorners())
            allOnSide = allOnSide && std::abs(c->m_point.x) > 0.5f;
        EXPECT_FALSE(allOnSide);
    }
    EXPECT_EQ(CheckCage(s), "");
}

TEST(DeleteSelection, NothingSelectedDeletesNothing)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 2);
    EXPECT_FALSE(s.HasSelection());
    EXPECT_EQ(s.DeleteSelection(), 0u);
    EXPECT_EQ(Count(s), (stCounts{9, 12, 4}));
}

TEST(DeleteSelection, NonManifoldVerticesLoseTheirFaces)
{
    // Two quads meeting at one corner only: the shared corner is pinched, both faces go.
    cTestSubDSurface s;
    BuildGrid(s, 2, 2);
    s.GetVertices().Snapshot()[4]->SetState(Selected); // ignored: the pass clears the selection first
    s.RemoveNonManifoldVertices();
    EXPECT_EQ(Count(s), (stCounts{9, 12, 4}));
    EXPECT_FALSE(s.HasSelection());

    cTestSubDSurface pinched;
    std::vector<cSubDVertex*> v = BuildGrid(pinched, 1, 1);
    v.push_back(AddPoint(pinched, 2, 1, 0));
    v.push_back(AddPoint(pinched, 2, 2, 0));
    v.push_back(AddPoint(pinched, 1, 2, 0));
    pinched.AddFace(v[3], v[4], v[5], v[6]);
    pinched.RemoveNonManifoldVertices();
    EXPECT_EQ(Count(pinched), (stCounts{0, 0, 0}));
}

namespace
{
// Every face's patch poles, face by face in list order.
std::vector<double> Poles(const ST_CSubDSurface& s)
{
    std::vector<double> poles;
    for (const cSubDFace& f : s.GetFaces())
    {
        const cPointImage& grid = f.m_patch.GetGrid();
        for (unsigned y = 0; y < grid.GetHeight(); ++y)
            for (unsigned x = 0; x < grid.GetWidth(); ++x)
                poles.insert(poles.end(), grid.GetPixel(x, y), grid.GetPixel(x, y) + 3);
    }
    return poles;
}
} // namespace

TEST(DeleteSelection, EdgesRebuiltInFaceOrderGiveTheSurfaceOfTheCageReopened)
{
    // The inner edges of a curved 3 x 2 sheet: merging the faces beside one leaves a corner of the
    // merged face on two separate fans, whose patches follow the order of the vertex's edges.
    for (const auto& [a, b] : {std::pair{1, 5}, std::pair{5, 9}, std::pair{2, 6}})
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildGrid(s, 3, 2);
        const float z[] = {0, 2, 2, 0, 3, 6, 6, 3, 0, 2, 2, 0};
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i]->m_point = tVertex<float>(v[i]->m_point.x * 0.02f, v[i]->m_point.y * 0.02f, z[i] * 0.001f);
        SelectEdge(v, a, b);
        ASSERT_EQ(s.DeleteSelection(), 1u);
        s.RebuildEdgesInFaceOrder();
        s.Update(1, true, true, true);
        EXPECT_EQ(Count(s), (stCounts{11, 16, 5}));

        cMemoryBinStream out;
        ASSERT_TRUE(s.Write(out));
        cTestSubDSurface reopened;
        cMemoryBinStream in(out.GetBytes());
        ASSERT_TRUE(reopened.Read(in, true));
        reopened.Update(1, true, true, true);
        EXPECT_EQ(Poles(s), Poles(reopened)) << "edge " << a << "-" << b;
    }
}
