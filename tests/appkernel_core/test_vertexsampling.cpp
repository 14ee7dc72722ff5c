// Thinning marked vertices by the level of the sampling octree whose cell count is nearest the
// target.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/spatial/cvertexsamplingoctree.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
constexpr std::uint32_t Mark = tVertex<float>::FlagMark;

void AddRandom(cPointCloud& cloud, unsigned count, unsigned seed, std::uint32_t flags = Mark)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    for (unsigned i = 0; i < count; ++i)
        cloud.AddVertex(coordinate(random), coordinate(random), coordinate(random), false, 0.0f)->flags = flags;
}

unsigned CountMarked(const cPointCloud& cloud)
{
    unsigned n = 0;
    for (unsigned i = 0; i < cloud.GetVertexCount(); ++i)
        n += cloud.GetVertex(i)->IsMarked() ? 1 : 0;
    return n;
}
} // namespace

// A 16 x 16 x 16 lattice splits evenly: its levels hold 1, 8, 64, 512 and 4096 cells.
TEST(VertexSampling, KeepsTheLevelNearestTheTarget)
{
    struct stCase
    {
        std::uint32_t target;
        std::vector<std::uint32_t> levels;
        std::uint32_t answer;
        unsigned marked;
    };
    const stCase cases[] = {
        {0, {1, 8}, 1, 1},
        {7, {1, 8}, 1, 8},
        {100, {1, 8, 64, 512}, 64, 64},
        {300, {1, 8, 64, 512}, 64, 512},
        {3000, {1, 8, 64, 512, 4096}, 512, 4096},
        // No more candidates than asked for: nothing changes.
        {5000, {}, 4096, 4096},
    };
    for (const stCase& c : cases)
    {
        cPointCloud cloud;
        for (int z = 0; z < 16; ++z)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    cloud.AddVertex(float(x), float(y), float(z), false, 0.0f)->flags = Mark;
        cVertexSamplingOcTree tree;
        EXPECT_EQ(tree.SampleMarkedVertices(&cloud, c.target), c.answer) << c.target;
        EXPECT_EQ(tree.GetLevelCounts(), c.levels) << c.target;
        EXPECT_EQ(CountMarked(cloud), c.marked) << c.target;
    }
}

// On a scattered cloud the growth still stops at the first level past the target, the answer is
// the level before, and the marks are one of the two levels.
TEST(VertexSampling, StopsAtTheFirstLevelPastTheTargetOnAScatteredCloud)
{
    for (std::uint32_t target : {0u, 1u, 7u, 100u, 160u, 1000u, 4999u})
    {
        cPointCloud cloud;
        AddRandom(cloud, 5000, 3);
        cVertexSamplingOcTree tree;
        const std::uint32_t answer = tree.SampleMarkedVertices(&cloud, target);
        const std::vector<std::uint32_t>& levels = tree.GetLevelCounts();
        ASSERT_GE(levels.size(), 2u);
        const std::uint32_t previous = levels[levels.size() - 2], current = levels.back();
        EXPECT_GT(current, target);
        EXPECT_EQ(answer, previous);
        const unsigned marked = CountMarked(cloud);
        EXPECT_TRUE(marked == previous || marked == current) << target;
    }
}

TEST(VertexSampling, FewCandidatesAndOtherVerticesAreLeftAlone)
{
    cPointCloud cloud;
    AddRandom(cloud, 50, 1);
    AddRandom(cloud, 30, 2, Mark | tVertex<float>::FlagInvalid);
    AddRandom(cloud, 30, 4, 0);
    cVertexSamplingOcTree few;
    EXPECT_EQ(few.SampleMarkedVertices(&cloud, 50), 50u);
    EXPECT_EQ(CountMarked(cloud), 50u);
    EXPECT_TRUE(few.GetLevelCounts().empty());

    cVertexSamplingOcTree tree;
    tree.SampleMarkedVertices(&cloud, 5);
    for (unsigned i = 50; i < 110; ++i)
        EXPECT_EQ(cloud.GetVertex(i)->flags, i < 80 ? (Mark | tVertex<float>::FlagInvalid) : 0u) << i;
}

TEST(VertexSampling, APreferredVertexRepresentsItsCell)
{
    // Target 0 keeps the root level: one vertex for the whole box. The corner vertex carries flag
    // 16 and wins over the vertex at the centre.
    cPointCloud cloud;
    cloud.AddVertex(0.0f, 0.0f, 0.0f, false, 0.0f)->flags = Mark | cVertexSamplingOcTree::FlagPreferred;
    cloud.AddVertex(2.0f, 2.0f, 2.0f, false, 0.0f)->flags = Mark;
    cloud.AddVertex(1.0f, 1.0f, 1.0f, false, 0.0f)->flags = Mark;
    cloud.AddVertex(1.9f, 1.9f, 2.0f, false, 0.0f)->flags = Mark;
    cVertexSamplingOcTree tree;
    tree.SampleMarkedVertices(&cloud, 0);
    EXPECT_EQ(CountMarked(cloud), 1u);
    EXPECT_TRUE(cloud.GetVertex(0)->IsMarked());
    EXPECT_TRUE(cloud.GetVertex(0)->flags & cVertexSamplingOcTree::FlagPreferred);

    cloud.GetVertex(0)->flags = Mark;
    for (unsigned i = 1; i < 4; ++i)
        cloud.GetVertex(i)->flags = Mark;
    cVertexSamplingOcTree plain;
    plain.SampleMarkedVertices(&cloud, 0);
    EXPECT_TRUE(cloud.GetVertex(2)->IsMarked()); // nearest the centre (1, 1, 1)
}

TEST(VertexSampling, CoincidentVerticesEndTheGrowth)
{
    // Two clusters of coincident vertices: no level ever holds more than two cells.
    cPointCloud cloud;
    for (int i = 0; i < 400; ++i)
        cloud.AddVertex(1.0f, 2.0f, 3.0f, false, 0.0f)->flags = Mark;
    for (int i = 0; i < 300; ++i)
        cloud.AddVertex(1.0f, 2.0f, 3.000001f, false, 0.0f)->flags = Mark;
    cVertexSamplingOcTree tree;
    tree.SampleMarkedVertices(&cloud, 10);
    EXPECT_EQ(CountMarked(cloud), 2u);
    EXPECT_LE(tree.GetLevelCounts().size(), cVertexSamplingOcTree::MaximumDepth + 2);
    tree.Clear();
    EXPECT_TRUE(tree.GetLevelCounts().empty());
}

// Large enough that the levels are split on the workers, in chunks and in groups of cells: a wavy
// sheet with repeated positions, preferred vertices and some that are no candidates. Any number of
// workers keeps the marks and levels of one.
TEST(VertexSampling, WorkersKeepTheMarksOfOne)
{
    cPointCloud cloud;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (unsigned i = 0; i < 90000; ++i)
    {
        const float x = 100.0f * unit(random), y = 60.0f * unit(random);
        std::uint32_t flags = Mark;
        if (i % 9 == 0)
            flags |= cVertexSamplingOcTree::FlagPreferred;
        if (i % 31 == 0)
            flags = i % 2 ? 0 : Mark | tVertex<float>::FlagInvalid;
        if (i % 5 == 0 && i > 0)
        {
            const tVertex<float>& twin = *cloud.GetVertex(i / 2);
            cloud.AddVertex(twin.x, twin.y, twin.z, false, 0.0f)->flags = flags;
            continue;
        }
        cloud.AddVertex(x, y, 3.0f * std::sin(x / 7.0f) * std::cos(y / 5.0f), false, 0.0f)->flags = flags;
    }
    std::vector<std::uint32_t> original(cloud.GetVertexCount());
    for (unsigned i = 0; i < cloud.GetVertexCount(); ++i)
        original[i] = cloud.GetVertex(i)->flags;

    for (std::uint32_t target : {40u, 3000u, 20000u})
    {
        std::vector<std::uint32_t> expectedFlags;
        std::vector<std::uint32_t> expectedLevels;
        std::uint32_t expectedAnswer = 0;
        for (unsigned workers : {1u, 3u, 0u})
        {
            for (unsigned i = 0; i < cloud.GetVertexCount(); ++i)
                cloud.GetVertex(i)->flags = original[i];
            cParallelWorkerLimit limit(workers);
            cVertexSamplingOcTree tree;
            const std::uint32_t answer = tree.SampleMarkedVertices(&cloud, target);
            std::vector<std::uint32_t> flags(cloud.GetVertexCount());
            for (unsigned i = 0; i < cloud.GetVertexCount(); ++i)
                flags[i] = cloud.GetVertex(i)->flags;
            if (workers == 1)
            {
                expectedFlags = flags;
                expectedLevels = tree.GetLevelCounts();
                expectedAnswer = answer;
                ASSERT_GE(expectedLevels.size(), 3u) << target;
                continue;
            }
            EXPECT_EQ(answer, expectedAnswer) << target << " " << workers;
            EXPECT_EQ(tree.GetLevelCounts(), expectedLevels) << target << " " << workers;
            EXPECT_TRUE(flags == expectedFlags) << target << " " << workers;
        }
    }
}
