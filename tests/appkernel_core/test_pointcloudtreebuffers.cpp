// The display buffers of the point-cloud tree against a recording uploader: overview, chunking,
// reuse of buffer names and the failure paths.
#include <gtest/gtest.h>

#include <cstring>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "pointcloudbuilders.h"

namespace
{

// Leaves of exactly `perLeaf` points: clusters of coincident points far apart.
void FillClusters(cVectorPointCloud& cloud, int clusters, int perLeaf)
{
    // The cluster number is split into decimal digits for the position: c = 123 goes to (3, 2, 1).
    // Different clusters therefore never coincide and lie at least 1 apart.
    for (int c = 0; c < clusters; ++c)
        for (int k = 0; k < perLeaf; ++k)
            cloud.AddPoint(float(c % 10), float(c / 10 % 10), float(c / 100));
}

std::vector<tVertex<float>> Records(const cRecordingUploader& uploader, std::uint32_t name)
{
    // at throws for a name that is not recorded, so asking for a released buffer fails the test
    // instead of yielding an empty result.
    const auto& bytes = uploader.buffers.at(name).bytes;
    std::vector<tVertex<float>> out(bytes.size() / sizeof(tVertex<float>));
    std::memcpy(static_cast<void*>(out.data()), bytes.data(), bytes.size());
    return out;
}

class PointCloudTreeBuffers : public ::testing::Test
{
protected:
    // The order of these members matters: they are destroyed from the last to the first, so the
    // tree goes while its cloud, the scope and the uploader still exist.
    cRecordingUploader uploader;
    cUploaderScope scope{&uploader};
    cVectorPointCloud cloud;
    cPointCloudTree tree;
};

} // namespace

TEST_F(PointCloudTreeBuffers, ChunksCloseAfterTheLeafThatFillsThem)
{
    FillClusters(cloud, 5, 600);
    tree.SetChunkSize(10);
    EXPECT_EQ(tree.GetChunkSize(), 1000u) << "never below the minimum";
    tree.Build(cloud);
    tree.UpdateGLBuffers();
    ASSERT_TRUE(tree.HasOverviewBuffer());
    EXPECT_EQ(tree.GetOverviewPointCount(), 5);
    // Leaves are not split between chunks. 600 points are below the limit of 1000, so a second
    // leaf is added and the chunk closes at 1200. Five leaves give two such chunks and a last one
    // of 600.
    EXPECT_EQ(tree.GetChunkPointCounts(), (std::vector<std::uint32_t>{1200, 1200, 600}));
    ASSERT_EQ(tree.GetChunkVertexBuffers().size(), 3u);
    std::size_t points = 0;
    for (std::uint32_t name : tree.GetChunkVertexBuffers())
        points += Records(uploader, name).size();
    EXPECT_EQ(points, 3000u);
    // Indices are 32 bits wide, hence the division by 4. They count from 0 within their own chunk,
    // so each index buffer fits only the vertex buffer at the same position.
    const auto& index = uploader.buffers.at(tree.GetChunkIndexBuffers()[0]).bytes;
    std::vector<std::uint32_t> indices(index.size() / 4);
    std::memcpy(indices.data(), index.data(), index.size());
    ASSERT_EQ(indices.size(), 1200u);
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[1199], 1199u);

    // Valid buffers: a second update changes nothing.
    const int calls = uploader.creates + uploader.updates + uploader.deletes;
    // Counting creates, updates and deletes together shows that no call at all reaches the
    // uploader while the buffers are valid.
    tree.UpdateGLBuffers();
    EXPECT_EQ(uploader.creates + uploader.updates + uploader.deletes, calls);

    // Same sizes after an invalidation: the names are kept and refilled.
    const std::vector<std::uint32_t> names = tree.GetChunkVertexBuffers();
    // Only creates are compared here, since refilling a kept buffer may well add to the updates.
    const int creates = uploader.creates;
    tree.InvalidateBuffers();
    tree.UpdateGLBuffers();
    EXPECT_EQ(tree.GetChunkVertexBuffers(), names);
    EXPECT_EQ(uploader.creates, creates);

    // Fewer chunks: the surplus buffers are deleted.
    for (tVertex<float>& v : cloud.m_Points)
        if (v.z > 0.0f || v.y > 0.0f || v.x > 1.0f)
            v.SetVisible(false);
    // Needed after changing flags directly on the points: an update leaves buffers that count as
    // valid as they are, so the hidden points would stay on display.
    tree.InvalidateBuffers();
    tree.UpdateGLBuffers();
    EXPECT_EQ(tree.GetChunkPointCounts(), (std::vector<std::uint32_t>{1200}));
    EXPECT_EQ(uploader.buffers.size(), 4u) << "overview pair and one chunk pair";
}

TEST_F(PointCloudTreeBuffers, OverviewShowsOneVisiblePointPerLeaf)
{
    FillRoomScan(cloud, 30000, 4);
    tree.Build(cloud);
    std::uint32_t total = 0;
    tree.Recount(total);
    tree.UpdateGLBuffers();
    ASSERT_TRUE(tree.HasOverviewBuffer());
    const std::vector<tVertex<float>> overview = Records(uploader, tree.GetOverviewVertexBuffer());
    std::size_t occupied = 0;
    for (const stPointBucketOcTreeNode* leaf : tree.GetLeaves())
        occupied += leaf->bucket.empty() ? 0 : 1;
    // All points are visible here, so every leaf with a filled bucket must supply exactly one
    // overview point, and empty leaves none.
    EXPECT_EQ(overview.size(), occupied);
    EXPECT_EQ(std::size_t(tree.GetOverviewPointCount()), occupied);
    ASSERT_EQ(tree.GetChunkPointCounts().size(), 1u);
    // The chunk size is left at its default, which takes all 30000 points in one chunk.
    EXPECT_EQ(tree.GetChunkPointCounts()[0], 30000u);
}

TEST_F(PointCloudTreeBuffers, AllHiddenOrNoTreeLeavesNoBuffers)
{
    FillClusters(cloud, 3, 10);
    tree.Build(cloud);
    tree.UpdateGLBuffers();
    ASSERT_FALSE(uploader.buffers.empty());
    for (tVertex<float>& v : cloud.m_Points)
        v.SetVisible(false);
    tree.InvalidateBuffers();
    tree.UpdateGLBuffers();
    EXPECT_FALSE(tree.HasOverviewBuffer());
    EXPECT_TRUE(uploader.buffers.empty()) << "every buffer released";
    // Having no buffers counts as a valid state when nothing is visible, so the empty result is
    // not worked out again on each update.
    EXPECT_TRUE(tree.AreBuffersValid());

    tree.Clear();
    tree.UpdateGLBuffers();
    EXPECT_FALSE(tree.HasOverviewBuffer());
    EXPECT_TRUE(uploader.buffers.empty());
}

TEST_F(PointCloudTreeBuffers, AFailedChunkShowsOnlyItsOwnPointsOrNothing)
{
    FillClusters(cloud, 4, 600);
    tree.SetChunkSize(1000);
    tree.Build(cloud);
    // Overview pair and the first chunk pair succeed; the second chunk's vertex buffer fails once.
    uploader.failCreate = 5;
    tree.UpdateGLBuffers();
    EXPECT_TRUE(tree.HasOverviewBuffer());
    // The four leaves would give two chunks of 1200. When the second fails, the first is given up
    // and the failed chunk's points are uploaded again on their own, so one chunk is left beside
    // the overview.
    EXPECT_EQ(tree.GetChunkPointCounts(), (std::vector<std::uint32_t>{1200})) << "the failed chunk's points alone";
    EXPECT_EQ(uploader.buffers.size(), 4u);

    uploader.failCreate = -1;
    // The reduced display stays until the buffers are invalidated. Only then does the update try
    // the full set again.
    tree.InvalidateBuffers();
    tree.UpdateGLBuffers();
    EXPECT_EQ(tree.GetChunkPointCounts(), (std::vector<std::uint32_t>{1200, 1200}));

    // When the retry fails as well nothing is shown.
    uploader.failCreatesAfter = uploader.creates + 2;
    tree.Clear();
    tree.Build(cloud);
    tree.UpdateGLBuffers();
    EXPECT_FALSE(tree.HasOverviewBuffer());
    // The overview buffers that were created are released as well, so a complete failure leaves
    // nothing behind on the uploader.
    EXPECT_TRUE(uploader.buffers.empty());
    EXPECT_TRUE(tree.GetChunkVertexBuffers().empty());
}
