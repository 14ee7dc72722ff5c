/*
 * Checks how loose edges between numbered vertices are joined into polylines by the directed,
 * boundary and undirected chaining routines. Each successful call takes one chain out of the edge
 * collection, so a test repeats the call until it returns false and then expects the collection to
 * be empty. The point sets place vertex i at x = i, which lets the tests read a chain's vertex
 * numbers back from its coordinates. Because chaining consumes the edges, a collection has to be
 * filled again before another routine can run on the same input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <ostream>
#include <utility>
#include <vector>

#include "polylines/edgechaining.h"
#include "polylines/polylineoperations.h"

namespace
{
// Vertex i of the point set sits at (i, 0, 0), so a chained position names its vertex.
cPointCloud Points(unsigned n)
{
    cPointCloud points;
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>* v = points.AddVertex(float(i), 0.0f, 0.0f, false, 0.0f);
        // Flags and normal get recognisable values so that RecordsCarryWhatTheirKindPromises can
        // tell which of them reach the chained records.
        v->flags = 16;
        v->SetNormal(tVector3f(0, 0, 1));
    }
    return points;
}

// Gives each edge a distinct tag, its position in the list, and a third argument derived from its
// start vertex: {{0, 1}, {1, 2}} is stored with 1000, 0 and 1001, 1.
void Fill(cEdgeCollection& edges, const std::vector<std::pair<unsigned, unsigned>>& list)
{
    unsigned tag = 0;
    for (const auto& [a, b] : list)
        edges.AddEdge(a, b, 1000 + a, tag++);
}

using tChains = std::vector<std::vector<unsigned>>;

// Runs call until it returns false and collects the vertex numbers of each chain. The collection
// passed as edges must be the one call works on, since it is used here only for the final
// emptiness check. The loop ends only if each successful call removes edges.
template <typename TVertex, typename TCall>
tChains ChainAll(cEdgeCollection& edges, TCall call)
{
    tChains chains;
    tPolyline<TVertex> p;
    while (call(p))
    {
        // Reading x as a vertex number holds only for point sets from Points and a transform that
        // leaves x alone.
        std::vector<unsigned> ids;
        for (const TVertex& v : p.vertices)
            ids.push_back(static_cast<unsigned>(v.GetPosition().x));
        chains.push_back(ids);
        // Each call starts with an empty polyline, so no vertex of one chain can show up in the
        // next.
        ClearPolyline(p);
    }
    EXPECT_TRUE(edges.IsEmpty());
    return chains;
}

struct stChainCase
{
    // Also becomes part of the test's name, so it must be unique in the suite and free of spaces
    // and hyphens.
    const char* name;
    std::vector<std::pair<unsigned, unsigned>> edges;
    // Follows edges only from start to end. A closed chain repeats its first vertex; in "open" the
    // walk starts at 1, runs to 3 and leaves 0-1 for a second chain.
    tChains directed;
    // One record per edge, for its start vertex, so neither the closing vertex of a loop nor the
    // end of an open chain appears.
    tChains boundary;
    // Edges may be walked backwards and the chain grows from both ends, so "open" and
    // "againstTheFlow" each come out whole.
    tChains undirected;
};

// Test names carry the case; the parameter prints as its name too.
void PrintTo(const stChainCase& c, std::ostream* os) { *os << c.name; }

class EdgeChainingTable : public ::testing::TestWithParam<stChainCase>
{
};

TEST_P(EdgeChainingTable, EveryRoutineConsumesTheChains)
{
    const stChainCase& c = GetParam();
    const cPointCloud points = Points(10);
    const tMatrix34d identity;
    {
        cEdgeCollection edges;
        Fill(edges, c.edges);
        EXPECT_EQ((ChainAll<tVertex<float>>(edges, [&](auto& p) { return ChainEdges(edges, points, p, identity); })),
                  c.directed);
    }
    {
        cEdgeCollection edges;
        Fill(edges, c.edges);
        EXPECT_EQ((ChainAll<cBoundaryVertex>(edges, [&](auto& p) { return ChainBoundaryEdges(edges, points, p); })),
                  c.boundary);
    }
    {
        cEdgeCollection edges;
        Fill(edges, c.edges);
        EXPECT_EQ((ChainAll<tVertex<float>>(edges,
                                            [&](auto& p) { return ChainUndirectedEdges(edges, points, p, identity); })),
                  c.undirected);
    }
}

// The root of a three-edge tree is its middle key, where every walk starts.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeChainingTable,
    ::testing::Values(stChainCase{"triangle", {{0, 1}, {1, 2}, {2, 0}}, {{1, 2, 0, 1}}, {{1, 2, 0}}, {{1, 2, 0, 1}}},
                      stChainCase{"open", {{0, 1}, {1, 2}, {2, 3}}, {{1, 2, 3}, {0, 1}}, {{1, 2}, {0}}, {{0, 1, 2, 3}}},
                      stChainCase{"single", {{4, 7}}, {{4, 7}}, {{4}}, {{4, 7}}},
                      stChainCase{"againstTheFlow", {{0, 1}, {2, 1}}, {{0, 1}, {2, 1}}, {{0}, {2}}, {{0, 1, 2}}}),
    [](const auto& info) { return info.param.name; });

TEST(EdgeChaining, TwoLoopsComeOutAsTwoClosedChains)
{
    const cPointCloud points = Points(10);
    cEdgeCollection edges;
    Fill(edges, {{0, 1}, {1, 2}, {2, 0}, {5, 6}, {6, 7}, {7, 5}});
    // The order of the loops and their starting vertices are left open; only the shape of each
    // chain is checked below.
    const tChains chains =
        ChainAll<tVertex<float>>(edges, [&](auto& p) { return ChainEdges(edges, points, p, tMatrix34d()); });
    ASSERT_EQ(chains.size(), 2u);
    for (const auto& c : chains)
    {
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c.front(), c.back());
        // Each step follows a stored edge: i -> i + 1 within the loop, the last one back.
        for (std::size_t k = 0; k + 1 < c.size(); ++k)
            EXPECT_TRUE(c[k + 1] == c[k] + 1 || c[k + 1] + 2 == c[k]);
    }
}

TEST(EdgeChaining, EmptyCollectionLeavesThePolylineAlone)
{
    cEdgeCollection edges;
    const cPointCloud points = Points(3);
    tPolyline<tVertex<float>> p;
    // A vertex placed beforehand shows that a call without edges neither clears the polyline nor
    // adds to it.
    p.AddPoint3f(tVector3f(9, 9, 9));
    EXPECT_FALSE(ChainEdges(edges, points, p, tMatrix34d()));
    tPolyline<cBoundaryVertex> b;
    EXPECT_FALSE(ChainBoundaryEdges(edges, points, b));
    EXPECT_FALSE(ChainUndirectedEdges(edges, points, p, tMatrix34d()));
    EXPECT_EQ(p.GetCount(), 1u);
    EXPECT_EQ(b.GetCount(), 0u);
}

TEST(EdgeChaining, RecordsCarryWhatTheirKindPromises)
{
    cPointCloud points = Points(3);
    points.GetVertex(1)->deviation = 0.5;
    tMatrix34d shift;
    shift.SetTranslation(10, 0, 0);

    cEdgeCollection edges;
    edges.AddEdge(1, 2, 0xABCD, 77);
    tPolyline<tVertex<float>> p;
    ASSERT_TRUE(ChainEdges(edges, points, p, shift));
    ASSERT_EQ(p.GetCount(), 2u);
    // Vertex 1 at x = 1 is moved by the shift of 10. Position, flags and index are carried over,
    // but the normal and the deviation of 0.5 are not: nz is 0 and the deviation reads FLT_MAX.
    EXPECT_EQ(p.vertices[0].x, 11.0f);
    EXPECT_EQ(p.vertices[0].flags, 16u);
    EXPECT_EQ(p.vertices[0].index, 1u);
    EXPECT_EQ(p.vertices[0].nz, 0.0f);
    EXPECT_EQ(p.vertices[0].deviation, FLT_MAX);

    // The first chain consumed the edge, so it is added again for the boundary routine.
    edges.AddEdge(1, 2, 0xABCD, 77);
    tPolyline<cBoundaryVertex> b;
    ASSERT_TRUE(ChainBoundaryEdges(edges, points, b));
    ASSERT_EQ(b.GetCount(), 1u);
    // This routine takes no transform, so x stays 1, and the record keeps the source normal and
    // deviation.
    EXPECT_EQ(b.vertices[0].vertex.x, 1.0f);
    EXPECT_EQ(b.vertices[0].vertex.nz, 1.0f);
    EXPECT_EQ(b.vertices[0].vertex.deviation, 0.5);
    // Here index holds the edge's tag 77, while the vertex number is in vertexIndex.
    EXPECT_EQ(b.vertices[0].vertex.index, 77u);
    EXPECT_EQ(b.vertices[0].vertexIndex, 1u);
    // The edge's third argument returns as a pointer value; it is only compared, never
    // dereferenced.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.vertices[0].triangle), 0xABCDu);
}

TEST(EdgeChaining, IndicesBeyondThePointSetWriteNothing)
{
    const cPointCloud points = Points(2);
    cEdgeCollection edges;
    edges.AddEdge(0, 1);
    // Vertex 5 does not exist in a set of 2. The walk 0, 1, 5 writes two vertices, yet it succeeds
    // and consumes both edges.
    edges.AddEdge(1, 5);
    tPolyline<tVertex<float>> p;
    ASSERT_TRUE(ChainEdges(edges, points, p, tMatrix34d()));
    EXPECT_EQ(p.GetCount(), 2u);
    EXPECT_TRUE(edges.IsEmpty());
}

TEST(EdgeChaining, MultiReadsEachVertexFromItsEdgesPointSet)
{
    cPointCloud first = Points(4);
    cPointCloud second;
    for (unsigned i = 0; i < 4; ++i)
        second.AddVertex(float(i), 100.0f, 0.0f, false, 0.0f);
    cEdgeCollection edges;
    // The last argument selects the point set by its place in the list given to the call: 0 reads
    // first (y = 0), 1 reads second (y = 100).
    edges.AddEdge(0, 1, 0, 0);
    edges.AddEdge(1, 2, 0, 1);
    edges.AddEdge(2, 3, 0, 1);
    tPolyline<tVertex<float>> p;
    ASSERT_TRUE(ChainUndirectedEdgesMulti(edges, {&first, &second}, p, tMatrix34d()));
    ASSERT_EQ(p.GetCount(), 4u);
    // 0 leaves through tag 0, 1 and 2 through tag 1, 3 is reached through tag 1.
    EXPECT_EQ(p.vertices[0].y, 0.0f);
    EXPECT_EQ(p.vertices[1].y, 100.0f);
    EXPECT_EQ(p.vertices[2].y, 100.0f);
    EXPECT_EQ(p.vertices[3].y, 100.0f);
    EXPECT_EQ(p.vertices[3].x, 3.0f);
}

TEST(EdgeChaining, UndirectedWalkOfALongMixedChain)
{
    // 0-1-2-...-199 with every third edge reversed: one chain in one call.
    const cPointCloud points = Points(200);
    cEdgeCollection edges;
    // Edge 0 is stored as 1 to 0, edges 1 and 2 run forward, edge 3 is stored as 4 to 3, so a walk
    // in either direction meets reversed edges.
    for (unsigned i = 0; i + 1 < 200; ++i)
        i % 3 ? edges.AddEdge(i, i + 1) : edges.AddEdge(i + 1, i);
    tPolyline<tVertex<float>> p;
    ASSERT_TRUE(ChainUndirectedEdges(edges, points, p, tMatrix34d()));
    EXPECT_TRUE(edges.IsEmpty());
    ASSERT_EQ(p.GetCount(), 200u);
    // The chain may come out from either end, so the first vertex decides which order is expected.
    const bool ascending = p.vertices[0].x == 0.0f;
    for (unsigned i = 0; i < 200; ++i)
        EXPECT_EQ(p.vertices[i].x, float(ascending ? i : 199 - i));
}
} // namespace

namespace
{
// One lookup of arriving edges serves a whole run: every chain still comes out whole, each edge
// once, also when earlier walks erased edges the lookup still lists.
TEST(EdgeChaining, OneArrivingLookupServesTheWholeRun)
{
    constexpr unsigned chains = 300;
    const cPointCloud points = Points(3 * chains);
    cEdgeCollection edges;
    for (unsigned k = 0; k < chains; ++k)
    {
        // Both edges of group k arrive at its middle vertex 3k + 1, so no walk along the arrows
        // alone could join them.
        edges.AddEdge(3 * k, 3 * k + 1);
        edges.AddEdge(3 * k + 2, 3 * k + 1);
    }
    // Built after the last edge is added and before the first walk, then handed to each call by
    // pointer.
    cArrivingEdges arriving(edges);
    const tChains out = ChainAll<tVertex<float>>(
        edges, [&](auto& p) { return ChainUndirectedEdges(edges, points, p, tMatrix34d(), &arriving); });
    ASSERT_EQ(out.size(), chains);
    std::vector<bool> seen(chains, false);
    for (const auto& c : out)
    {
        ASSERT_EQ(c.size(), 3u);
        // The middle vertex identifies the group: chain 21, 22, 23 gives 22 / 3 = 7. The ends are
        // compared by minimum and maximum because either may come first.
        const unsigned k = c[1] / 3;
        EXPECT_EQ(c[1], 3 * k + 1);
        EXPECT_EQ(std::min(c[0], c[2]), 3 * k);
        EXPECT_EQ(std::max(c[0], c[2]), 3 * k + 2);
        EXPECT_FALSE(seen[k]);
        seen[k] = true;
    }
}
} // namespace
