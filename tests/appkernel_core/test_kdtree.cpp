/*
 * Checks the k-d tree against small hand-made layouts and against a linear scan. Each test fills a
 * vector of points, hands their addresses to the tree, calls Build and only then searches or
 * iterates. The tree gives back those same addresses, so results are compared by pointer, and the
 * vector must stay unresized while the tree is in use. The radius passed to FindNearest is both
 * input and output: the limit goes in, and the distance found comes out.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/spatial/tkdtree.h"

namespace
{
using tTree = tKDTree<tVertex<float>>;

void AddAll(tTree& tree, std::vector<tVertex<float>>& points)
{
    // Iterates by reference because the address of the vector's own element is stored; a loop copy
    // would leave the tree with dangling pointers.
    for (tVertex<float>& p : points)
        ASSERT_TRUE(tree.Add(&p));
}

// The nearest point within the radius (inclusive) by looking at every point; null when none.
const tVertex<float>* BruteForceNearest(const std::vector<tVertex<float>>& points, const float q[3], double radius,
                                        double& distance)
{
    const tVertex<float>* best = nullptr;
    // Starting from the squared radius lets one comparison serve as both the inclusive limit and
    // the best so far. With no hit, the distance handed back is just the radius.
    double best2 = radius * radius;
    for (const tVertex<float>& p : points)
    {
        // Widening before the subtraction keeps float rounding out of the difference.
        const double dx = double(q[0]) - p.x, dy = double(q[1]) - p.y, dz = double(q[2]) - p.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 <= best2)
        {
            best2 = d2;
            best = &p;
        }
    }
    distance = std::sqrt(best2);
    return best;
}
} // namespace

TEST(KDTree, EmptyTreeAndSingleNode)
{
    tTree tree;
    float radius = 1.0f;
    const float q[3] = {0, 0, 0};
    EXPECT_EQ(tree.Build(), 0u);
    EXPECT_EQ(tree.FindNearest(q, radius), nullptr);
    // An empty tree overwrites the radius with FLT_MAX, unlike a miss in a filled tree, checked
    // below.
    EXPECT_EQ(radius, FLT_MAX);

    tVertex<float> only(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(tree.Add(&only));
    EXPECT_EQ(tree.Build(), 0u);
    radius = 2.0f;
    EXPECT_EQ(tree.FindNearest(q, radius), &only);
    EXPECT_EQ(radius, 1.0f);
    // A miss leaves the radius alone.
    radius = 0.5f;
    EXPECT_EQ(tree.FindNearest(q, radius), nullptr);
    EXPECT_EQ(radius, 0.5f);
}

TEST(KDTree, SharedSplitCoordinatesGoToTheLessOrEqualSide)
{
    // Both points have x = 1, so whichever becomes the root, the other ties with it on x.
    std::vector<tVertex<float>> points = {tVertex<float>(1, 0, 0), tVertex<float>(1, 5, 0)};
    tTree tree;
    AddAll(tree, points);
    EXPECT_EQ(tree.Build(), 1u);
    const auto* root = tree.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->greater, nullptr);
    ASSERT_NE(root->lessOrEqual, nullptr);
    EXPECT_EQ(root->lessOrEqual->axis, 1);
}

TEST(KDTree, OfTwoNodesAtTheSameDistanceTheOneExaminedLaterWins)
{
    std::vector<tVertex<float>> points = {tVertex<float>(0, 0, 0), tVertex<float>(2, 0, 0)};
    tTree tree;
    AddAll(tree, points);
    tree.Build();
    // Midway between the points, so both lie at distance 1 whichever one Build made the root.
    const float q[3] = {1, 0, 0};
    float radius = 5.0f;
    const tVertex<float>* found = tree.FindNearest(q, radius);
    // The root is examined first, its child after it.
    EXPECT_NE(found, tree.GetRoot()->vertex);
    EXPECT_EQ(radius, 1.0f);
}

TEST(KDTree, RadiusZeroFindsExactlyThePointEvenOnASharedSplitPlane)
{
    // Every point on the plane x = 0, so all of them lie on the less-or-equal side of an x split.
    std::vector<tVertex<float>> points;
    // Lays out a 20 by 10 grid without duplicates, e.g. i = 47 gives (0, 7, 2), so a zero radius
    // can match one point only.
    for (int i = 0; i < 200; ++i)
        points.emplace_back(0.0f, float(i % 20), float(i / 20));
    tTree tree;
    AddAll(tree, points);
    tree.Build();
    for (const tVertex<float>& p : points)
    {
        const float q[3] = {p.x, p.y, p.z};
        float radius = 0.0f;
        EXPECT_EQ(tree.FindNearest(q, radius), &p);
        const float off[3] = {p.x, p.y + 1e-3f, p.z};
        radius = 0.0f;
        EXPECT_EQ(tree.FindNearest(off, radius), nullptr);
    }
}

TEST(KDTree, IterationWalksTheNodeArray)
{
    std::vector<tVertex<float>> points(10000);
    for (unsigned i = 0; i < points.size(); ++i)
        points[i] = tVertex<float>(float(i), float((i * 7919) % 10007), float((i * 104729) % 10009));
    tTree tree;
    AddAll(tree, points);
    // Sorted input: the shuffle still keeps the tree shallow.
    EXPECT_LT(tree.Build(), 60u);
    std::vector<int> seen(points.size());
    unsigned n = 0;
    for (tree.First(); !tree.IsDone(); tree.Next(), ++n)
    {
        stKDTreeNode<tVertex<float>> node;
        tree.CurrentItem(node);
        EXPECT_EQ(node.vertex, tree.CurrentItemPtr()->vertex);
        // The pointer difference recovers the point's index; a count of 1 everywhere proves no
        // node is skipped or repeated.
        ++seen[node.vertex - points.data()];
    }
    EXPECT_EQ(n, points.size());
    for (int s : seen)
        EXPECT_EQ(s, 1);
}

TEST(KDTree, RadiusSearchAgreesWithBruteForceOnAMillionPoints)
{
    std::mt19937 random(20260101);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::vector<tVertex<float>> points(1000000);
    for (tVertex<float>& p : points)
        p = tVertex<float>(coordinate(random), coordinate(random), coordinate(random));
    tTree tree;
    AddAll(tree, points);
    // A perfectly balanced tree of a million nodes would be about 20 deep, so the bound leaves
    // ample room for an uneven one.
    EXPECT_LT(tree.Build(), 100u);

    // Radii from "usually nothing" to "always something"; a quarter of the queries sit on points.
    const float radii[] = {0.5f, 2.0f, 8.0f};
    unsigned hits = 0;
    for (int i = 0; i < 150; ++i)
    {
        float q[3] = {coordinate(random), coordinate(random), coordinate(random)};
        if (i % 4 == 0)
        {
            const tVertex<float>& p = points[random() % points.size()];
            q[0] = p.x;
            q[1] = p.y;
            q[2] = p.z;
        }
        const float r = radii[i % 3];
        double expectedDistance = 0.0;
        const tVertex<float>* expected = BruteForceNearest(points, q, r, expectedDistance);
        float radius = r;
        const tVertex<float>* found = tree.FindNearest(q, radius);
        // Only hit or miss is compared, not the pointers, since equally distant points may be
        // chosen differently.
        ASSERT_EQ(found == nullptr, expected == nullptr) << "query " << i;
        if (found)
        {
            ++hits;
            EXPECT_EQ(radius, static_cast<float>(expectedDistance));
            const double dx = double(q[0]) - found->x, dy = double(q[1]) - found->y, dz = double(q[2]) - found->z;
            EXPECT_EQ(std::sqrt(dx * dx + dy * dy + dz * dz), expectedDistance);
        }
        else
            EXPECT_EQ(radius, r);
    }
    // The 38 queries placed on points must hit, so at least 23 others have to as well; the upper
    // bound demands at least 6 misses.
    EXPECT_GT(hits, 60u);
    EXPECT_LT(hits, 145u);
}
