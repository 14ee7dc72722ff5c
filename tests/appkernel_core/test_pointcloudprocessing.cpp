// Processing of point clouds through the octree: plane fits and normals, spacing, segmentation,
// region deletion, clipping and copying.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/pointcloud/pointcloudprocessing.h"
#include "pointcloudbuilders.h"

using namespace pointcloudprocessing;

namespace
{

// Records the positions reported and answers cancel from the given poll on.
class cRecordingProgress : public cProcProgressNull
{
public:
    void SetPosition(double position) override { positions.push_back(position); }
    // Counts before comparing, so polls are numbered from 1 and cancelAtPoll = 1 cancels at the
    // very first one.
    int Poll() override { return ++polls >= cancelAtPoll ? PollCancelled : PollContinue; }
    std::vector<double> positions;
    int polls = 0;
    // Far above the number of polls in these tests, so nothing is cancelled unless a test lowers
    // it.
    int cancelAtPoll = 1 << 30;
};

// Adds n * n points in the xy plane with a small ripple in z of 0 to 4 thousandths: i = 1, j = 0
// gives 7 % 5 = 2, hence 0.002. The points are therefore nearly but not exactly coplanar. Point i
// * n + j belongs to column i and row j, counted from the first point added.
void FillGrid(cVectorPointCloud& cloud, int n, float spacing, float x0, float z)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            cloud.AddPoint(x0 + i * spacing, j * spacing, z + 0.001f * float((i * 7 + j * 3) % 5));
}

} // namespace

TEST(PointCloudProcessing, FitsAPlaneExactlyThroughFourPoints)
{
    tVertex<float> p[4] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    tNeighbours map;
    // The keys 0 to 3 are distinct, so each point has its own entry. The map stores addresses, so
    // the array must stay in place while it is used.
    for (int i = 0; i < 4; ++i)
        map.emplace(double(i), &p[i]);
    tVector3d n;
    double d = 0;
    ASSERT_TRUE(FitPlaneToNeighbours(map, n, d));
    // A plane has two unit normals and the fit may return either, with d changing sign to match:
    // (0, 0, 1) goes with d = -1 and (0, 0, -1) with d = 1.
    EXPECT_NEAR(std::fabs(n.z), 1.0, 1e-12);
    for (const tVertex<float>& v : p)
        EXPECT_NEAR(n.Dot(tVector3d(v.x, v.y, v.z)) + d, 0.0, 1e-12);
    EXPECT_NEAR(MeanAbsolutePlaneDistance(map, n, d), 0.0, 1e-12);
    // Without neighbours there is no mean to take. FLT_MAX ranks such a fit as the worst instead
    // of the perfect 0.
    EXPECT_EQ(MeanAbsolutePlaneDistance(tNeighbours(), n, d), FLT_MAX);
}

TEST(PointCloudProcessing, EstimatesNormalsOfAPlaneAndSkipsSparseCells)
{
    cVectorPointCloud cloud;
    FillGrid(cloud, 60, 0.1f, 0.0f, 2.0f);
    cPointCloudTree tree;
    tree.Build(cloud);
    EstimateNormals(cloud, tree, nullptr);
    EXPECT_EQ(cloud.m_bHasNormals, 1);
    // The tolerance leaves room for the ripple of up to 0.004 on a spacing of 0.1, which tilts the
    // fitted planes slightly.
    for (const tVertex<float>& v : cloud.m_Points)
        EXPECT_NEAR(std::fabs(v.nz), 1.0, 0.01);

    cVectorPointCloud three;
    // A normal of length 7 cannot come from a fit that gives unit normals, so a value left
    // untouched is easy to recognise.
    three.AddPoint(tVector3f(0, 0, 0), tVector3f(7, 0, 0));
    three.AddPoint(tVector3f(1, 0, 0), tVector3f(7, 0, 0));
    three.AddPoint(tVector3f(0, 1, 0), tVector3f(7, 0, 0));
    cPointCloudTree small;
    small.Build(three);
    EstimateNormals(three, small, nullptr);
    for (const tVertex<float>& v : three.m_Points)
        EXPECT_EQ(v.nx, 7.0f) << "three neighbours keep their normal";
    three.AddPoint(tVector3f(1, 1, 0), tVector3f(7, 0, 0));
    // The tree was built over three points, so it has to be built again before the fourth can
    // count as a neighbour.
    small.Build(three);
    EstimateNormals(three, small, nullptr);
    for (const tVertex<float>& v : three.m_Points)
        EXPECT_NEAR(std::fabs(v.nz), 1.0, 1e-6) << "four are enough";
}

TEST(PointCloudProcessing, UnsetDepthGivesUpwardNormalsWithProgress)
{
    cVectorPointCloud cloud;
    for (int i = 0; i < 4; ++i)
        cloud.AddPoint(float(i), 0, 0);
    cPointCloudTree tree;
    // The tree is never built here. The unset depth selects the fallback, which gives every point
    // the normal (0, 0, 1) without looking for neighbours.
    tree.GetOctree().SetMaxDepth(cPointCloudTree::UnsetDepth);
    cRecordingProgress progress;
    EstimateNormals(cloud, tree, &progress);
    for (const tVertex<float>& v : cloud.m_Points)
        EXPECT_EQ(v.GetNormal(), tVector3f(0, 0, 1));
    // Progress is reported as a percentage before each of the four points, 100 * i / 4, so the
    // last value is 75 and not 100.
    EXPECT_EQ(progress.positions, (std::vector<double>{0, 25, 50, 75}));
}

TEST(PointCloudProcessing, AverageSpacingOfARegularGrid)
{
    cVectorPointCloud cloud;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            cloud.AddPoint(i * 0.5f, j * 0.5f, 0.0f);
    cPointCloudTree tree;
    // A tree that has not been built gives 0, so callers can get a zero spacing.
    EXPECT_EQ(ComputeAverageSpacing(tree), 0.0);
    tree.Build(cloud);
    // Each point, even at a corner, has its nearest neighbours exactly one grid step of 0.5 away,
    // so the border does not distort the average.
    EXPECT_NEAR(ComputeAverageSpacing(tree), 0.5, 1e-6);
}

TEST(PointCloudProcessing, SegmentsClustersByDistance)
{
    cVectorPointCloud cloud;
    FillGrid(cloud, 20, 0.05f, 0.0f, 0.0f);
    // The first cluster ends at x = 0.95 and this one starts at 3, a gap of 2.05. A distance of
    // 0.2 bridges the steps of 0.05 but not the gap, while 3.0 joins both clusters.
    FillGrid(cloud, 20, 0.05f, 3.0f, 0.0f);
    cPointCloudTree tree;
    tree.Build(cloud);
    std::vector<std::uint32_t> counts;
    std::vector<tAlignedBBox<float>> boxes;
    // Starts as true so that the check for false proves the call wrote it.
    bool cancelled = true;
    EXPECT_EQ(SegmentByDistance(tree, 0.2f, counts, boxes, cancelled, nullptr), 2u);
    EXPECT_FALSE(cancelled);
    ASSERT_EQ(counts.size(), 2u);
    // The counts are in work cells, not in points, so they add up to the number of cells gathered
    // from the tree.
    EXPECT_EQ(counts[0] + counts[1], GatherWorkCells(tree).size());
    // The order in which the regions are found is left open, so the boxes are sorted by position
    // before they are checked.
    const auto low = boxes[0].min.x < boxes[1].min.x ? boxes[0] : boxes[1];
    const auto high = boxes[0].min.x < boxes[1].min.x ? boxes[1] : boxes[0];
    EXPECT_LT(low.max.x, 1.0f) << "one run per cluster";
    EXPECT_GT(high.min.x, 2.9f);

    EXPECT_EQ(SegmentByDistance(tree, 3.0f, counts, boxes, cancelled, nullptr), 1u);

    // Delete the second region, then restore everything.
    SegmentByDistance(tree, 0.2f, counts, boxes, cancelled, nullptr);
    // The first cluster fills records 0 to 399, so 400 is the first record of the second. The
    // label must be read after the run with 0.2, because the run with 3.0 put everything into one
    // region.
    const std::uint32_t second = cloud.m_Points[400].label; // every point is its cell's representative
    MarkSegments(cloud, tree, {second});
    std::uint32_t deleted = 0;
    for (const tVertex<float>& v : cloud.m_Points)
        deleted += v.IsInvalid() ? 1 : 0;
    EXPECT_EQ(deleted, 400u);
    // MarkSegments sets the deleted state anew from the list it is given rather than adding to it,
    // so an empty list restores every point.
    MarkSegments(cloud, tree, {});
    for (const tVertex<float>& v : cloud.m_Points)
        EXPECT_FALSE(v.IsInvalid());

    cRecordingProgress cancel;
    cancel.cancelAtPoll = 1;
    // Cancelled at the first poll, the run still closes the region it was working on, so callers
    // must look at the flag and not only at the counts.
    SegmentByDistance(tree, 0.2f, counts, boxes, cancelled, &cancel);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(counts.size(), 1u) << "the run in progress is kept";

    cPointCloudTree none;
    EXPECT_EQ(SegmentByDistance(none, 1.0f, counts, boxes, cancelled, nullptr), 0u);
    // The entry left by the cancelled run is gone: the output is emptied even when there is
    // nothing to segment.
    EXPECT_TRUE(counts.empty());
}

TEST(PointCloudProcessing, ClipsToABoxAndCopiesVisiblePoints)
{
    cVectorPointCloud cloud;
    // The red value repeats the record number, so a colour that loses its point during copying can
    // be spotted.
    for (int i = 0; i < 10; ++i)
        cloud.AddPoint(tVertex<float>(float(i), 0, 0), std::uint8_t(i), 0, 0, 255);
    cloud.m_bHasColours = 1;
    cloud.m_bHasNormals = 1;
    cloud.m_Points[2].SetVisible(false);
    cloud.m_Points[9].x = std::nanf("");
    // The faces at 1 and 8 belong to the box. Clipping sets visibility in both directions: record
    // 2, hidden beforehand, becomes visible again, while the NaN record 9 fails the test and is
    // hidden.
    ClipToBox(cloud, tAlignedBBox<float>(tVector3f(1, -1, -1), tVector3f(8, 1, 1)));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cloud.m_Points[i].IsVisible(), i >= 1 && i <= 8) << i;

    cloud.m_Points[4].SetInvalid(true);
    cVectorPointCloud copy;
    CopyVisiblePoints(cloud, copy);
    // Records 1 to 8 are visible and 4 is deleted, which leaves seven. The copy closes the gap, so
    // its entry 3 is the former record 5, in the points and the colours alike.
    ASSERT_EQ(copy.GetCount(), 7u);
    EXPECT_EQ(copy.m_Colours.size(), 7u);
    EXPECT_EQ(copy.m_Points[3].x, 5.0f);
    EXPECT_EQ(copy.m_Colours[3] & 0xFF, 5u);
    EXPECT_EQ(copy.m_bHasNormals, 1);
}
