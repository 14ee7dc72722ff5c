/*
 * Exercises a set of directed edges kept in a red-black tree, ordered by first and then second
 * vertex index. Insertions and erasures are compared with a std::set and the tree's shape is
 * checked, then edges are chained into polylines through the vertices of a point cloud. Extraction
 * consumes the edges it uses, so repeated calls deliver one chain after another until the
 * collection is empty. Nodes come from chunks and are reused after erasure, which the last test
 * follows through the chunk count.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/pointcloud/cpointcloud.h"

namespace
{
// Red-black shape: no red node with a red child, the same black count on every path; answers the
// black height, or -1 when broken.
int BlackHeight(const cEdgeCollection::tNode* node, const cEdgeCollection::tNode* nil)
{
    // The sentinel counts as one black node, so an empty tree has height 1 and not the -1 that
    // marks a broken one.
    if (node == nil)
        return 1;
    // Colour 0 is red and 1 is black. A child may be the sentinel, whose colour is read here too
    // and therefore must not be red.
    if (node->colour == 0 && (node->left->colour == 0 || node->right->colour == 0))
        return -1;
    const int l = BlackHeight(node->left, nil), r = BlackHeight(node->right, nil);
    // A break on the left shows as l < 0; one only on the right gives r = -1 and so differs from
    // l.
    if (l < 0 || l != r)
        return -1;
    return l + (node->colour == 1 ? 1 : 0);
}
} // namespace

TEST(EdgeCollection, DirectedUnsignedKeysInsertedOnce)
{
    cEdgeCollection edges;
    EXPECT_TRUE(edges.AddEdge(3, 7, 111, 5));
    // A repeated key is refused and the stored record stays as it was: payload 111 and tag 5 are
    // checked below.
    EXPECT_FALSE(edges.AddEdge(3, 7, 222, 6));
    EXPECT_TRUE(edges.AddEdge(7, 3));
    // As a signed number this key would be -1 and sort first. First() returning the edge from 1
    // shows that keys compare unsigned.
    EXPECT_TRUE(edges.AddEdge(0xFFFFFFFFu, 0));
    EXPECT_TRUE(edges.AddEdge(1, 5));
    EXPECT_EQ(edges.GetCount(), 4u);
    const cEdgeCollection::tNode* n = edges.Find(3, 7);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->key.payload, 111u);
    EXPECT_EQ(n->key.tag, 5);
    EXPECT_EQ(n->key.inUse, 1);
    EXPECT_EQ(edges.GetTree().First()->key.first, 1u);
    EXPECT_EQ(edges.Find(5, 1), nullptr);
    EXPECT_EQ(edges.FindByFirst(7)->key.second, 3u);
}

TEST(EdgeCollection, RandomInsertAndEraseKeepTheTreeBalanced)
{
    cEdgeCollection edges;
    std::mt19937 random(7);
    std::set<std::pair<unsigned, unsigned>> reference;
    for (int i = 0; i < 5000; ++i)
    {
        // Only 200 values per end, so some pairs repeat and the refusal of duplicates is tested
        // along with the insertion.
        const unsigned a = random() % 200, b = random() % 200;
        EXPECT_EQ(edges.AddEdge(a, b), reference.insert({a, b}).second);
        if (i % 3 == 0)
        {
            const unsigned c = random() % 200;
            if (cEdgeCollection::tNode* n = edges.FindByFirst(c))
            {
                // The reference is updated first, as the node's key must not be read once Erase
                // has released or refilled the node.
                EXPECT_EQ(reference.erase({n->key.first, n->key.second}), 1u);
                edges.Erase(n);
            }
        }
    }
    EXPECT_EQ(edges.GetCount(), reference.size());
    EXPECT_GT(BlackHeight(edges.GetTree().GetRoot(), edges.GetTree().GetNil()), 0);
    // An in-order walk must yield the order of std::set, which compares pairs by first and then by
    // second.
    std::vector<std::pair<unsigned, unsigned>> inOrder;
    for (auto* n = edges.GetTree().First(); n != edges.GetTree().GetNil(); n = edges.GetTree().Next(n))
        inOrder.emplace_back(n->key.first, n->key.second);
    EXPECT_TRUE(std::equal(inOrder.begin(), inOrder.end(), reference.begin(), reference.end()));
    while (!edges.IsEmpty())
        edges.Erase(edges.GetTree().GetRoot());
    EXPECT_EQ(edges.GetCount(), 0u);
    EXPECT_EQ(edges.GetTree().GetRoot(), edges.GetTree().GetNil());
    // The remembered node must be forgotten too, or it would point to one already freed.
    EXPECT_EQ(edges.GetTree().GetLastInserted(), nullptr);
}

TEST(EdgeCollection, ExtractPolylineChainsAndEmptiesTheCollection)
{
    cPointCloud points;
    for (int i = 0; i < 6; ++i)
        points.AddVertex(float(i), 0.0f, 0.0f, false, 1e-5f)->flags = 2;
    // Edges name vertices by index, so the points have to be numbered before any extraction.
    points.IndexVertices();
    cEdgeCollection edges;
    // A closed triangle 0 -> 1 -> 2 -> 0 and an open run 3 -> 4 -> 5.
    edges.AddEdge(2, 0);
    edges.AddEdge(0, 1);
    edges.AddEdge(4, 5);
    edges.AddEdge(1, 2);
    edges.AddEdge(3, 4);
    tMatrix34d shift;
    shift.SetTranslation(0.0, 1.0, 0.0);
    tPolyline<tVertex<float>> line;
    // The chain starts at the lowest edge, 0 -> 1, whatever the insertion order. A closed loop
    // repeats its first vertex at the end, so three edges give four points.
    ASSERT_TRUE(edges.ExtractPolyline(points, line, shift));
    ASSERT_EQ(line.GetCount(), 4u);
    EXPECT_EQ(line[0]->index, 0u);
    EXPECT_EQ(line[3]->index, 0u);
    // The matrix is applied to the extracted points: y goes from 0 to 1.
    EXPECT_EQ(line[1]->y, 1.0f);
    EXPECT_EQ(line[1]->flags, 2u);
    EXPECT_EQ(line[1]->deviation, FLT_MAX);
    ASSERT_TRUE(edges.ExtractPolyline(points, line, shift));
    ASSERT_EQ(line.GetCount(), 3u);
    EXPECT_EQ(line[2]->index, 5u);
    EXPECT_FALSE(edges.ExtractPolyline(points, line, shift));
    // An index that names no vertex ends the chain instead of reading past the points.
    edges.AddEdge(1, 99);
    // Vertex 1 exists but 99 does not among six points, so the line holds a single point and the
    // call still reports success.
    ASSERT_TRUE(edges.ExtractPolyline(points, line, shift));
    EXPECT_EQ(line.GetCount(), 1u);
}

// Erasing an edge whose node has two children moves the successor's whole record into that node;
// nodes come 1024 to a chunk (the sentinel is the tree's own, so an empty collection holds none) and
// freed nodes are reused.
TEST(EdgeCollection, ErasureMovesTheSuccessorAndFreedNodesAreReused)
{
    cEdgeCollection edges;
    EXPECT_EQ(edges.GetTree().GetChunkCount(), 0u);
    tPolyline<tVertex<float>> chain;
    cPointCloud noPoints;
    EXPECT_FALSE(edges.ExtractPolyline(noPoints, chain, tMatrix34d()));

    // Seven ascending keys leave a root with two children, the case in which erasing has to bring
    // up the successor.
    for (std::uint32_t i = 0; i < 7; ++i)
        edges.AddEdge(i, i + 1, 100 + i, i);
    cEdgeCollection::tNode* inner = edges.GetTree().GetRoot();
    ASSERT_TRUE(inner->left != edges.GetTree().GetNil() && inner->right != edges.GetTree().GetNil());
    // Saved before the erasure, because the same node holds another edge afterwards. The keys are
    // consecutive, so the successor is erased + 1.
    const std::uint32_t erased = inner->key.first;
    edges.Erase(inner);
    EXPECT_EQ(inner->key.first, erased + 1) << "the node now holds its in-order successor";
    EXPECT_EQ(inner->key.payload, 100u + erased + 1);
    EXPECT_EQ(inner->key.tag, erased + 1);
    EXPECT_EQ(edges.GetCount(), 6u);
    std::uint32_t previous = 0, seen = 0;
    for (auto* n = edges.GetTree().First(); n != edges.GetTree().GetNil(); n = edges.GetTree().Next(n), ++seen)
    {
        EXPECT_TRUE(seen == 0 || n->key.first > previous);
        previous = n->key.first;
    }
    EXPECT_EQ(seen, 6u);

    edges.Reset();
    // Exactly 1024 edges must fit one chunk, which shows that the sentinel takes no place in it.
    // The 2000 edges reached below need a second one.
    for (std::uint32_t i = 0; i < 1024; ++i)
        edges.AddEdge(i, i + 1);
    EXPECT_EQ(edges.GetTree().GetChunkCount(), 1u);
    for (std::uint32_t i = 1024; i < 2000; ++i)
        edges.AddEdge(i, i + 1);
    EXPECT_EQ(edges.GetTree().GetChunkCount(), 2u);
    while (!edges.IsEmpty())
        edges.Erase(edges.GetTree().GetRoot());
    // The keys run down from 2000 to 1, all different, so every insertion takes a node. The 2000
    // freed nodes cover them and no third chunk is made.
    for (std::uint32_t i = 0; i < 2000; ++i)
        edges.AddEdge(2000 - i, i);
    EXPECT_EQ(edges.GetCount(), 2000u);
    EXPECT_EQ(edges.GetTree().GetChunkCount(), 2u) << "refilling reuses the freed nodes";
}
