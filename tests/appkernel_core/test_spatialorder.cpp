// The order of points along a space-filling curve that batch queries of the search trees take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "appkernel/core/spatial/spatialorder.h"

namespace
{
bool IsPermutation(const std::vector<std::uint32_t>& order, std::size_t n)
{
    std::vector<std::uint32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> all(n);
    std::iota(all.begin(), all.end(), 0u);
    return sorted == all;
}
} // namespace

// The corners of a cube, listed backwards and twice, come in Morton order (x the lowest bit, then
// y, then z), the two copies of a corner in index order.
TEST(SpatialOrder, CubeCornersComeInMortonOrderAndTiesInIndexOrder)
{
    std::vector<tVector3f> points;
    for (int copy = 0; copy < 2; ++copy)
        for (int corner = 7; corner >= 0; --corner)
            points.emplace_back(float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1));
    const std::vector<std::uint32_t> order = SpatialOrder(points);
    ASSERT_EQ(order.size(), points.size());
    for (unsigned k = 0; k < 16; ++k)
    {
        const unsigned corner = k / 2;
        EXPECT_EQ(order[k], 7 - corner + (k % 2) * 8) << k;
    }
}

// A batch large enough to be sorted in ranges on several cores comes out as one stable sort: the
// points, each on a corner of a cube chosen at random, come corner by corner in Morton order and
// on each corner in index order, across the ranges' bounds.
TEST(SpatialOrder, ALargeBatchKeepsIndexOrderOnEachCornerAcrossRanges)
{
    constexpr unsigned n = 300000;
    std::vector<tVector3f> points;
    std::vector<std::vector<std::uint32_t>> byCorner(8);
    std::uint32_t state = 12345;
    for (unsigned i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const unsigned corner = i < 8 ? i : state >> 29;
        points.emplace_back(float(corner & 1), float((corner >> 1) & 1), float((corner >> 2) & 1));
        byCorner[corner].push_back(i);
    }
    std::vector<std::uint32_t> expected;
    for (const std::vector<std::uint32_t>& indices : byCorner)
        expected.insert(expected.end(), indices.begin(), indices.end());
    EXPECT_EQ(SpatialOrder(points), expected);
}

// Points that are neighbours in space come close in the order: a fine grid of a plane is walked
// cell by cell, so points one grid step apart are rarely far apart in the order, unlike row order.
TEST(SpatialOrder, NeighboursInSpaceStayCloseInTheOrder)
{
    constexpr unsigned n = 256;
    std::vector<tVector3f> points;
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
            points.emplace_back(float(i), float(j), 0.0f);
    const std::vector<std::uint32_t> order = SpatialOrder(points);
    ASSERT_TRUE(IsPermutation(order, points.size()));
    std::vector<std::uint32_t> rank(order.size());
    for (std::uint32_t k = 0; k < order.size(); ++k)
        rank[order[k]] = k;
    // Of the vertical neighbours (n apart in row order), most are within 16 in the order.
    unsigned close = 0;
    for (unsigned j = 0; j + 1 < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            const std::uint32_t a = rank[j * n + i], b = rank[(j + 1) * n + i];
            close += (a > b ? a - b : b - a) <= 16;
        }
    EXPECT_GT(close, n * (n - 1) / 2);
}

// Points without a finite coordinate, and a set of one point or none, still give every index once.
TEST(SpatialOrder, NonFiniteAndDegenerateSetsGiveEveryIndexOnce)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<tVector3f> odd = {{1, 2, 3}, {nan, 0, 0}, {inf, -inf, 1}, {5, 5, 5}, {nan, nan, nan}};
    EXPECT_TRUE(IsPermutation(SpatialOrder(odd), odd.size()));
    EXPECT_TRUE(IsPermutation(SpatialOrder(std::vector<tVector3f>(3, tVector3f(1, 1, 1))), 3));
    EXPECT_EQ(SpatialOrder(std::vector<tVector3f>{{4, 4, 4}}), std::vector<std::uint32_t>{0});
    EXPECT_TRUE(SpatialOrder({}).empty());
}
