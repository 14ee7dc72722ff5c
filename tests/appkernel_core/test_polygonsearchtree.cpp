/*
 * Checks the quadtrees that file line segments under the cells they touch, and their searches for
 * the closest segment, against worked cases and plain scans over all segments. Build turns
 * consecutive points of each polyline into segments, and the leaves list pointers to these, so a
 * segment's number is its offset in the tree's segment array and pointers must be fetched anew
 * after a rebuild. The float tree works on its own copies in the polylines' frames, the double one
 * on the caller's polyline. In the searches the distance goes in as the radius and comes out as
 * the result. A small test of the mesh search tree's ready flag is included.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "appkernel/core/spatial/cd3d2dpolygonsearchtree.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
using tFrameCollection = tPolylineCollection<tFramePolyline<tVertex<float>>>;
using tSegment = c2DPolygonSearchTree::cInspectionSegment;
using tNode = c2DPolygonSearchTree::tTree::tNode;

// Leaves the frame as constructed, which acts as the identity: coordinates come out of the tree as
// they were put in.
tFramePolyline<tVertex<float>> MakePolyline(const std::vector<tVector3f>& points)
{
    tFramePolyline<tVertex<float>> polyline;
    for (const tVector3f& p : points)
        polyline.AddPoint3f(p);
    return polyline;
}

// Compares addresses, not coordinates, so the segment must come from the segment array of the tree
// the node belongs to.
bool InBucket(const tNode* node, const tSegment* segment)
{
    return std::find(node->bucket.begin(), node->bucket.end(), segment) != node->bucket.end();
}

// Lists the nodes parents first and accepts null, so a tree without a root gives an empty list.
// Two trees of the same shape give lists that match entry by entry, which the comparison of
// parallel and sequential builds uses.
void CollectNodes(const tNode* node, std::vector<const tNode*>& out)
{
    if (!node)
        return;
    out.push_back(node);
    for (const tNode* child : node->children)
        CollectNodes(child, out);
}

// A cell from 0 to 1 in x and y, flat in z.
cUnitVoxel UnitSquare() { return cUnitVoxel(tAlignedBBox<double>(tVector3d(0, 0, 0), tVector3d(1, 1, 0))); }
} // namespace

TEST(SegmentCellTest, Table)
{
    struct Case
    {
        tVector3f a, b;
        bool touches;
    };
    // The two corner cases need more than a comparison of bounding boxes, since both boxes overlap
    // the cell. The first segment lies on x + y = 2.5, beyond the corner (1, 1) with its sum of 2;
    // the second lies on x + y = 1.9 and crosses the cell between (0.9, 1) and (1, 0.9).
    const Case cases[] = {
        {{0.2f, 0.2f, 0}, {0.8f, 0.7f, 0}, true},     // inside
        {{-1.0f, 0.5f, 0}, {2.0f, 0.5f, 0}, true},    // straight through
        {{0.5f, 0.5f, 0}, {5.0f, 5.0f, 0}, true},     // one end inside
        {{1.5f, -1.0f, 0}, {1.5f, 2.0f, 0}, false},   // beside the cell
        {{-1.0f, 2.0f, 0}, {2.0f, 2.0f, 0}, false},   // above the cell
        {{0.9f, 1.6f, 0}, {1.6f, 0.9f, 0}, false},    // cuts past the corner
        {{0.7f, 1.2f, 0}, {1.2f, 0.7f, 0}, true},     // cuts the corner off
        {{1.0f, -1.0f, 0}, {1.0f, 2.0f, 0}, true},    // along the border x = 1
        {{-2.0f, 0.5f, 7}, {-1.0f, 0.5f, -3}, false}, // z plays no part
    };
    const cUnitVoxel cell = UnitSquare();
    for (const Case& c : cases)
    {
        const tVertex<float> a(c.a), b(c.b);
        EXPECT_EQ(PointerToLineSegmentComparator::SegmentIntersectsCell(cell, &a, &b), c.touches)
            << c.a.x << "," << c.a.y << " - " << c.b.x << "," << c.b.y;
        // The answer must not depend on the direction of the segment, nor on whether its
        // coordinates are floats or doubles.
        EXPECT_EQ(PointerToLineSegmentComparator::SegmentIntersectsCell(cell, &b, &a), c.touches);
        const tVertex<double> da(tVector3d(c.a)), db(tVector3d(c.b));
        EXPECT_EQ(D3DPointerToLineSegmentComparator::SegmentIntersectsCell(cell, &da, &db), c.touches);
    }
    // The comparison is strict: a cell of exactly the given width is not wider than it. The rule
    // that stops the splitting at the minimum cell size rests on this.
    EXPECT_FALSE(cUnitVoxel(tAlignedBBox<double>(tVector3d(0, 0, 0), tVector3d(2, 2, 0))).IsWiderThan(2.0));
    EXPECT_TRUE(cUnitVoxel(tAlignedBBox<double>(tVector3d(0, 0, 0), tVector3d(2.001, 2, 0))).IsWiderThan(2.0));
}

TEST(PolygonSearchTree, EmptyOrTooShortPolylinesGiveNoRoot)
{
    c2DPolygonSearchTree tree;
    tFrameCollection collection;
    tree.Build(collection);
    EXPECT_FALSE(tree.GetTree().HasRoot());

    // A single point makes no segment. Polylines like this and the empty one are dropped, so none
    // remains in the tree's own list.
    collection.Add(MakePolyline({{1, 2, 3}}));
    collection.Add(MakePolyline({}));
    tree.Build(collection);
    EXPECT_FALSE(tree.GetTree().HasRoot());
    EXPECT_TRUE(tree.GetSegments().empty());
    EXPECT_EQ(tree.GetPolylines().GetSize(), 0u);
}

TEST(PolygonSearchTree, OneSegmentGoesToTheRootChildrenItTouches)
{
    c2DPolygonSearchTree tree;
    tFrameCollection collection;
    collection.Add(MakePolyline({{0, 0, 0}, {10, 1, 0}}));
    tree.Build(collection);
    const auto& t = tree.GetTree();
    ASSERT_TRUE(t.HasRoot());
    ASSERT_EQ(tree.GetSegments().size(), 1u);
    const tSegment* segment = &tree.GetSegments()[0];
    // Position 1 stands for the first segment of a polyline. A polyline's only segment has this
    // value too, not the 2 of a last one.
    EXPECT_EQ(segment->position, 1);
    // The segment points into the copy the tree keeps, not into the collection passed to Build.
    EXPECT_EQ(segment->first, tree.GetPolylines()[0][0]);
    // The root and its four children, which are made even for one segment. One is far below the
    // bucket limit of 25, so nothing is split further.
    EXPECT_EQ(t.GetNodeCount(), 5u);
    EXPECT_EQ(t.GetBucketLimit(), 25u);
    // Below 2.0 model units: 1/4096 of the tree's side.
    EXPECT_FLOAT_EQ(t.GetMinimumCellSize(), 10.02f / 4096);
    // The box (-0.01, -0.01) - (10.01, 1.01) becomes a flat square of side 10.02.
    EXPECT_FLOAT_EQ(t.GetBox().max.x - t.GetBox().min.x, 10.02f);
    EXPECT_FLOAT_EQ(t.GetBox().max.y - t.GetBox().min.y, 10.02f);
    EXPECT_EQ(t.GetBox().min.z, 0.0f);
    EXPECT_EQ(t.GetBox().max.z, 0.0f);
    EXPECT_TRUE(t.GetRoot()->bucket.empty());
    for (unsigned i = 0; i < 4; ++i)
    {
        const tNode* child = t.GetRootChild(i);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->poolIndex, i);
        EXPECT_EQ(child->depth, 1);
        // A segment belongs to every child it touches, not to one alone, so the exact cell test is
        // the expected value for each of them.
        EXPECT_EQ(InBucket(child, segment), PointerToLineSegmentComparator::IntersectsCell(child->cell, *segment));
    }
    // From corner to corner of the box: through the centre, so in all four.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_TRUE(InBucket(t.GetRootChild(i), segment));

    // A short segment in the upper-left quarter only.
    collection.Add(MakePolyline({{1, 3, 0}, {2, 4, 0}}));
    tree.Build(collection);
    // Fetched from the rebuilt array, since the pointer taken before the second build refers to
    // the old segments.
    const tSegment* small = &tree.GetSegments()[1];
    EXPECT_TRUE(InBucket(tree.GetTree().GetRootChild(1), small));
    EXPECT_FALSE(InBucket(tree.GetTree().GetRootChild(0), small));
    EXPECT_FALSE(InBucket(tree.GetTree().GetRootChild(2), small));
    EXPECT_FALSE(InBucket(tree.GetTree().GetRootChild(3), small));
}

TEST(PolygonSearchTree, PositionFlagsAndCoincidentPoints)
{
    c2DPolygonSearchTree tree;
    tFrameCollection collection;
    // Forty equal points give 39 segments of length zero. They are kept and filed like others, and
    // no amount of splitting can separate them, so only the minimum cell size ends the descent.
    collection.Add(MakePolyline(std::vector<tVector3f>(40, tVector3f(5, 5, 5))));
    tree.Build(collection);
    const auto& segments = tree.GetSegments();
    ASSERT_EQ(segments.size(), 39u);
    // The position is 1 for the first segment, 0 for an inner one and 2 for the last.
    EXPECT_EQ(segments[0].position, 1);
    EXPECT_EQ(segments[1].position, 0);
    EXPECT_EQ(segments[38].position, 2);
    // A square of side 0.02 around one point: the splits follow the point down to cells of 1/4096
    // of the side, one node a level in each quarter, and stop there.
    EXPECT_NEAR(tree.GetTree().GetBox().max.x - tree.GetTree().GetBox().min.x, 0.02f, 1e-5);
    // Since 4096 is 2 to the power of 12, about twelve halvings reach the minimum; the bound
    // allows thirteen levels of four nodes below the first five.
    EXPECT_LE(tree.GetTree().GetNodeCount(), 5u + 4 * 13);
    std::vector<const tNode*> nodes;
    CollectNodes(tree.GetTree().GetRoot(), nodes);
    for (const tNode* node : nodes)
        EXPECT_GE(node->cell.GetSizeX(), tree.GetTree().GetMinimumCellSize());
}

TEST(PolygonSearchTree, ALeafSplitsAtTheBucketLimit)
{
    for (unsigned segments : {24u, 25u})
    {
        std::vector<tVector3f> cluster;
        // One point more than the number of segments wanted.
        for (unsigned i = 0; i <= segments; ++i)
            cluster.emplace_back(1.0f + 0.01f * i, 1.0f + 0.02f * (i % 2), 0.0f);
        tFrameCollection collection;
        collection.Add(MakePolyline(cluster));
        // This far segment stretches the square to a side of about 98.5 with its middle near 50,
        // so the whole cluster falls into the lower-left child, a cell much wider than the
        // minimum.
        collection.Add(MakePolyline({{99, 99, 0}, {99.5f, 99, 0}}));
        c2DPolygonSearchTree tree;
        tree.Build(collection);
        const tNode* lowerLeft = tree.GetTree().GetRootChild(3);
        ASSERT_NE(lowerLeft, nullptr);
        // 24 segments stay together, and the 25th makes the leaf split. The segments then move
        // down, which leaves the bucket of the split node empty.
        EXPECT_EQ(lowerLeft->IsLeaf(), segments == 24u) << segments;
        EXPECT_EQ(lowerLeft->bucket.size(), segments == 24u ? 24u : 0u);
    }
}

TEST(PolygonSearchTree, ACellNoWiderThanTheMinimumIsNotSplit)
{
    // A tree of side about 9000: the minimum cell is the full 2.0. 30 segments in one cell stay
    // together once the cell is no wider than that; the cell above them, wider, was split.
    std::vector<tVector3f> cluster;
    for (int i = 0; i <= 30; ++i)
        cluster.emplace_back(0.5f + 0.03f * i, 0.5f + 0.02f * (i % 2), 0.0f);
    tFrameCollection collection;
    collection.Add(MakePolyline(cluster));
    collection.Add(MakePolyline({{9000, 9000, 0}, {8999, 9000, 0}}));
    c2DPolygonSearchTree tree;
    tree.Build(collection);
    // The minimum is the smaller of 2.0 and 1/4096 of the side; here the latter would be about
    // 2.2.
    ASSERT_EQ(tree.GetTree().GetMinimumCellSize(), 2.0f);
    std::vector<const tNode*> nodes;
    CollectNodes(tree.GetTree().GetRoot(), nodes);
    // Takes the first of the deepest nodes in walking order. The count of thirty below therefore
    // also shows that no empty sibling was made before the cell with the cluster.
    const tNode* deepest = nodes.front();
    for (const tNode* node : nodes)
        if (node->depth > deepest->depth)
            deepest = node;
    // Twelve halvings of about 9000 give 2.2, still wider than 2, so that cell is split once more
    // into cells of about 1.1. The cluster is only 0.9 long and starts at the corner of the
    // square, so it fits into one of them whole.
    EXPECT_LE(deepest->cell.GetSizeX(), 2.0);
    EXPECT_TRUE(deepest->IsLeaf());
    EXPECT_EQ(deepest->bucket.size(), 30u);
    ASSERT_NE(deepest->parent, nullptr);
    EXPECT_GT(deepest->parent->cell.GetSizeX(), 2.0);
    EXPECT_TRUE(deepest->parent->bucket.empty());
}

TEST(PolygonSearchTree, PolylinesAreTakenIntoTheirFrames)
{
    tFramePolyline<tVertex<float>> polyline = MakePolyline({{1, 2, 3}, {4, 6, 3}});
    polyline[0]->nx = 1.0f;
    polyline[0]->flags = 2;
    polyline[0]->red = 9;
    tMatrix34d frame;
    frame.SetRotationAxisAngle(std::numbers::pi / 2, AxisZ3d);
    frame.SetTranslation(1, 1, 3);
    // The frame is set before the polyline is added to the collection. The coordinates of the
    // points stay as they are; only Build takes them into the frame.
    polyline.SetFrame(frame);
    tFrameCollection collection;
    collection.Add(polyline);
    collection.Add(MakePolyline({{1, 2, 3}, {7, 7, 7}}));

    c2DPolygonSearchTree tree;
    tree.Build(collection);
    ASSERT_EQ(tree.GetPolylines().GetSize(), 2u);
    const tVertex<float>& local = *tree.GetPolylines()[0][0];
    // R^T (p - t) with R the quarter turn about z: (1, 2, 3) - (1, 1, 3) = (0, 1, 0) -> (1, 0, 0).
    EXPECT_NEAR(local.x, 1.0f, 1e-6);
    EXPECT_NEAR(local.y, 0.0f, 1e-6);
    EXPECT_NEAR(local.z, 0.0f, 1e-6);
    // The normal is turned back but not shifted: (1, 0, 0) becomes (0, -1, 0). Flags and colour
    // are carried over unchanged.
    EXPECT_NEAR(local.nx, 0.0f, 1e-6);
    EXPECT_NEAR(local.ny, -1.0f, 1e-6);
    EXPECT_EQ(local.flags, 2u);
    EXPECT_EQ(local.red, 9);
    // The identity frame keeps the coordinates.
    EXPECT_EQ(tree.GetPolylines()[1][1]->GetPosition(), tVector3f(7, 7, 7));
    // The first polyline has one segment, so segment 1 is the one of the second, and its owner is
    // the tree's own copy of that polyline.
    EXPECT_EQ(tree.GetSegments()[1].owner, &tree.GetPolylines()[1]);
}

TEST(PolygonSearchTree, AnUnsetOrNaNCoordinateLeavesTheTreeWithoutARoot)
{
    // Unset coordinates are marked by FLT_MAX of either sign; NaN needs its own case because every
    // ordered comparison with it is false.
    for (float bad : {FLT_MAX, -FLT_MAX, std::numeric_limits<float>::quiet_NaN()})
    {
        // Enough segments to split, were the bad point let in.
        std::vector<tVector3f> points(40, tVector3f(5, 5, 0));
        // One bad coordinate in the middle of a polyline spoils the whole tree, even though the
        // other polyline is sound. The polylines themselves are still taken over.
        points[20].x = bad;
        tFrameCollection collection;
        collection.Add(MakePolyline(points));
        collection.Add(MakePolyline({{0, 0, 0}, {1000, 1000, 0}}));
        c2DPolygonSearchTree tree;
        tree.Build(collection);
        EXPECT_FALSE(tree.GetTree().HasRoot());
        EXPECT_EQ(tree.GetPolylines().GetSize(), 2u);

        // As a double, FLT_MAX is an ordinary finite number well inside the range of the type, yet
        // it must be refused here as well.
        tPolyline<tVertex<double>> polyline;
        for (const tVector3f& p : points)
            polyline.AddVertex(tVertex<double>(tVector3d(p)));
        cD3D2DPolygonSearchTree d3d;
        d3d.Build(polyline);
        EXPECT_FALSE(d3d.GetTree().HasRoot());
    }
}

TEST(PolygonSearchTree, EveryLeafListsExactlyTheSegmentsTouchingItInParallelAndInOrder)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::normal_distribution<float> step(0.0f, 0.8f);
    tFrameCollection collection;
    // 30 walks of 200 points each give 5970 segments, enough for many splits at different depths.
    for (int p = 0; p < 30; ++p)
    {
        std::vector<tVector3f> points;
        tVector3f at(coordinate(random), coordinate(random), 0.0f);
        for (int i = 0; i < 200; ++i)
        {
            points.push_back(at);
            at = tVector3f(at.x + step(random), at.y + step(random), 0.0f);
        }
        collection.Add(MakePolyline(points));
    }
    c2DPolygonSearchTree parallel, sequential;
    parallel.Build(collection);
    {
        // Restricts the second build to one worker; the limit ends with the block.
        cParallelWorkerLimit one(1);
        sequential.Build(collection);
    }
    std::vector<const tNode*> nodes, sequentialNodes;
    CollectNodes(parallel.GetTree().GetRoot(), nodes);
    CollectNodes(sequential.GetTree().GetRoot(), sequentialNodes);
    // An assertion, because the loop below uses one index for both lists.
    ASSERT_EQ(nodes.size(), sequentialNodes.size());
    EXPECT_GT(nodes.size(), 100u);
    unsigned maxDepth = 0;
    for (std::size_t k = 0; k < nodes.size(); ++k)
    {
        const tNode* node = nodes[k];
        maxDepth = std::max<unsigned>(maxDepth, node->depth);
        ASSERT_EQ(node->bucket.size(), sequentialNodes[k]->bucket.size());
        if (!node->IsLeaf())
        {
            EXPECT_TRUE(node->bucket.empty());
            continue;
        }
        for (const tSegment& segment : parallel.GetSegments())
            ASSERT_EQ(InBucket(node, &segment), PointerToLineSegmentComparator::IntersectsCell(node->cell, segment));
    }
    EXPECT_GT(maxDepth, 3u);
}

TEST(D3DPolygonSearchTree, BuildsOverTheCallersPolyline)
{
    tPolyline<tVertex<double>> polyline;
    cD3D2DPolygonSearchTree tree;
    // A polyline without points gives no root, and the same tree can be built again afterwards.
    tree.Build(polyline);
    EXPECT_FALSE(tree.GetTree().HasRoot());

    for (int i = 0; i < 60; ++i)
        polyline.AddVertex(tVertex<double>(0.1 * i, 0.05 * (i % 3), 0.0));
    tree.Build(polyline);
    ASSERT_TRUE(tree.GetTree().HasRoot());
    const auto& segments = tree.GetSegments();
    ASSERT_EQ(segments.size(), 59u);
    EXPECT_EQ(segments[0].position, 1);
    EXPECT_EQ(segments[30].position, 0);
    EXPECT_EQ(segments[58].position, 2);
    // The address of the caller's own vertex: this tree makes no copy, so the polyline must stay
    // alive and unmoved as long as the segments are used.
    EXPECT_EQ(segments[5].first, polyline[5]);
    EXPECT_DOUBLE_EQ(segments[5].box.max.x, 0.1 * 6);
    // Side about 5.92: the root children hold more than 25 segments and are wider than 2.
    EXPECT_FALSE(tree.GetTree().GetRootChild(3)->IsLeaf());

    tPolyline<tVertex<double>> far;
    far.AddVertex(tVertex<double>(0.0, 0.0, 0.0));
    // A valid double, but beyond the largest float of about 3.4e38, so the build is refused. The
    // 59 segments of the build before must be gone as well.
    far.AddVertex(tVertex<double>(1e39, 0.0, 0.0));
    tree.Build(far);
    EXPECT_FALSE(tree.GetTree().HasRoot());
    EXPECT_TRUE(tree.GetSegments().empty());
}

TEST(D3DPolygonSearchTree, FindsTheNearestSegmentAsAFullScanDoes)
{
    // A long random walk (many split cells), queried at random points, against a scan of all
    // segments.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-1.0, 1.0), place(-5.0, 45.0);
    tPolyline<tVertex<double>> walk;
    double x = 0.0, y = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        walk.AddVertex(tVertex<double>(x, y, 0.0));
        // The small constant makes the walk drift by about 40 over 2000 steps in each direction,
        // which is the range the query points are drawn from.
        x += step(random) + 0.02;
        y += step(random) + 0.02;
    }
    cD3D2DPolygonSearchTree tree;
    double bound = FLT_MAX;
    std::uint8_t flag = 9;
    // Searching before any build is allowed. It finds nothing, but still sets the flag to 0.
    EXPECT_EQ(tree.FindClosestSegment(tVector3d(0, 0, 0), bound, flag, nullptr), nullptr);
    EXPECT_EQ(flag, 0);
    tree.Build(walk);
    for (int q = 0; q < 300; ++q)
    {
        const tVector3d p(place(random), place(random), 0.0);
        double best = FLT_MAX;
        for (const auto& s : tree.GetSegments())
        {
            const tVector3d a(s.first->GetPosition()), b(s.second->GetPosition());
            // Projects the point onto the line of the segment as a fraction of its length and
            // clamps that to 0 to 1, so beyond an end the distance is measured to the end point.
            const double t = std::clamp((p - a).Dot(b - a) / (b - a).LengthSquared(), 0.0, 1.0);
            best = std::min(best, (p - (a + (b - a) * t)).Length());
        }
        // The search has lowered the bound to its last result, so it is widened again; otherwise a
        // later query could find nothing.
        bound = FLT_MAX;
        tVector3d closest;
        ASSERT_NE(tree.FindClosestSegment(p, bound, flag, &closest), nullptr);
        EXPECT_NEAR(bound, best, 1e-9);
        EXPECT_NEAR((p - closest).Length(), best, 1e-9);
    }
    // Before the first point and beyond the last: the end segments with their end flags; a bound
    // below the distance finds nothing.
    tPolyline<tVertex<double>> line;
    for (int i = 0; i < 4; ++i)
        line.AddVertex(tVertex<double>(i, 0.0, 0.0));
    tree.Build(line);
    struct Case
    {
        tVector3d p;
        double bound;
        int segment; // -1: none
        std::uint8_t flag;
    } cases[] = {{{-2, 0.5, 0}, FLT_MAX, 0, 1},
                 {{5, -0.5, 0}, FLT_MAX, 2, 2},
                 {{1.5, 1, 0}, FLT_MAX, 1, 0},
                 {{1.5, 1, 0}, 0.5, -1, 0}};
    // Three segments on the x axis from 0 to 3. For x = -2 the nearest is the start of segment 0,
    // flag 1; for x = 5 it is the end of segment 2, flag 2. The point (1.5, 1) is 1 away from
    // segment 1, so a bound of 0.5 gives no segment and flag 0.
    for (const Case& c : cases)
    {
        bound = c.bound;
        const auto* s = tree.FindClosestSegment(c.p, bound, flag, nullptr);
        EXPECT_EQ(s ? int(s - tree.GetSegments().data()) : -1, c.segment) << c.p.x;
        EXPECT_EQ(flag, c.flag) << c.p.x;
    }
}

TEST(PolygonSearchTree, FindsTheNearestSegmentAsAFullScanDoesInBothForms)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-0.2f, 0.2f);
    std::normal_distribution<float> step(0.0f, 0.002f);
    tFrameCollection collection;
    // Section-like walks in metres, a few thousand short segments.
    for (int p = 0; p < 8; ++p)
    {
        std::vector<tVector3f> points;
        tVector3f at(coordinate(random), coordinate(random), 0.0f);
        for (int i = 0; i < 500; ++i)
        {
            points.push_back(at);
            at = tVector3f(at.x + step(random), at.y + step(random), 0.0f);
        }
        collection.Add(MakePolyline(points));
    }
    c2DPolygonSearchTree tree;
    tree.Build(collection);
    for (int q = 0; q < 400; ++q)
    {
        const tVector3f p(coordinate(random), coordinate(random), 0.0f);
        double best = FLT_MAX;
        for (const tSegment& s : tree.GetSegments())
        {
            const tVector3d a(s.first->GetPosition()), b(s.second->GetPosition()), pd(p);
            const double t = std::clamp((pd - a).Dot(b - a) / (b - a).LengthSquared(), 0.0, 1.0);
            const double d = (pd - (a + (b - a) * t)).Length();
            best = std::min(best, d);
        }
        // A start radius larger than the area the walks and queries lie in, so that a segment is
        // always within reach.
        double distance = 1.0;
        std::uint8_t flag = 9;
        tVector3d nearest;
        // Segments meeting at the nearest vertex tie; any of them is the answer.
        ASSERT_NE(tree.FindNearestSegment(p, distance, flag, nearest), nullptr);
        // With a float query the distance is only compared to 1e-7; the query in doubles below is
        // held to 1e-12.
        EXPECT_NEAR(distance, best, 1e-7);
        EXPECT_NEAR((tVector3d(p) - nearest).Length(), distance, 1e-7);
        // Saved because the next search overwrites the point. The form that writes to a plain
        // array is given the same float query and must return exactly these numbers.
        const tVector3d nearestAsFloats = nearest;
        distance = 1.0;
        ASSERT_NE(tree.FindNearestSegment(tVector3d(p), distance, flag, nearest), nullptr);
        EXPECT_NEAR(distance, best, 1e-12);
        double xyz[3];
        distance = 1.0;
        ASSERT_NE(tree.FindNearestSegment(p, distance, flag, xyz), nullptr);
        EXPECT_EQ(xyz[0], nearestAsFloats.x);
        EXPECT_EQ(xyz[1], nearestAsFloats.y);
    }
}

TEST(PolygonSearchTree, NearestSegmentRadiusAndEndFlags)
{
    c2DPolygonSearchTree tree;
    double distance = FLT_MAX;
    std::uint8_t flag = 9;
    tVector3d nearest;
    EXPECT_EQ(tree.FindNearestSegment(tVector3f(0, 0, 0), distance, flag, nearest), nullptr);
    EXPECT_EQ(flag, 0);

    // One section of one segment, one of two, in a turned frame: queries are in local coordinates.
    tFramePolyline<tVertex<float>> two = MakePolyline({{0, 0, 0}, {1, 0, 0}});
    tFramePolyline<tVertex<float>> three = MakePolyline({{0, 5, 0}, {1, 5, 0}, {2, 5, 0}});
    tMatrix34d turn;
    turn.SetRotationAxisAngle(std::numbers::pi / 2, AxisZ3d);
    // Moves the points out by the same turn that becomes the frame. Build undoes it, so in the
    // tree the section lies at y = 5 again and the queries can use those coordinates.
    for (tVertex<float>& v : three.vertices)
        v.SetPosition(turn.TransformPoint(v.GetPosition()));
    three.SetFrame(turn);
    tFrameCollection collection;
    collection.Add(two);
    collection.Add(three);
    tree.Build(collection);
    const struct
    {
        tVector3f p;
        double radius;
        int segment; // -1: none
        std::uint8_t flag;
    } cases[] = {
        {{-0.5f, 0.1f, 0}, 1.0, 0, 1},  // before the only segment: its start is an open end
        {{1.5f, 0.1f, 0}, 1.0, 0, 0},   // beyond it: a one-segment polyline has no last segment
        {{-0.5f, 5.0f, 0}, 1.0, 1, 1},  // before the first of two
        {{2.5f, 5.0f, 0}, 1.0, 2, 2},   // beyond the last
        {{1.5f, 4.5f, 0}, 1.0, 2, 0},   // beside the last
        {{0.5f, 0.5f, 0}, 0.5, -1, 0},  // exactly at the radius: the comparison is strict
        {{0.5f, 0.25f, 0}, 0.0, -1, 0}, // a radius of 0 finds nothing
    };
    for (const auto& c : cases)
    {
        distance = c.radius;
        const tSegment* s = tree.FindNearestSegment(c.p, distance, flag, nearest);
        // The number of a segment is its offset in the tree's array: 0 for the single one, 1 and 2
        // for the two of the turned section.
        EXPECT_EQ(s ? int(s - tree.GetSegments().data()) : -1, c.segment) << c.p.x << "," << c.p.y;
        EXPECT_EQ(flag, c.flag) << c.p.x << "," << c.p.y;
        if (!s)
        {
            // A search that finds nothing leaves the radius as it was given.
            EXPECT_EQ(distance, c.radius);
        }
    }
}

TEST(MeshSearchTree, ReadyFlagAndReset)
{
    cMeshSearchTree holder;
    // SwapFlag stores the new value and returns the previous one. The flag starts at 1, so the
    // first call returns 1 and the second the 0 just stored.
    EXPECT_EQ(holder.SwapFlag(false), 1u);
    EXPECT_EQ(holder.SwapFlag(false), 0u);
    EXPECT_FALSE(holder.IsReady());

    holder.GetFaces().emplace_back();

    // Reset sets the flag again and leaves the octree without a root, but keeps the list of faces.
    holder.Reset();
    EXPECT_TRUE(holder.IsReady());
    EXPECT_FALSE(holder.GetOctree().HasRoot());
    EXPECT_EQ(holder.GetFaces().size(), 1u);
    EXPECT_EQ(holder.SwapFlag(true), 1u);
}

// The tree's own closest-segment search, as the align tool asks it: in the section's coordinates,
// from a start distance, with the end flag telling a free end of a section curve.
TEST(PolygonSearchTree, ClosestSegmentOfTheTree)
{
    double distance = 2.0;
    std::uint8_t flag = 9;
    tVector3d closest(7, 7, 7);
    {
        c2DPolygonSearchTree empty;
        // Without a root the distance and the closest point stay as given; only the flag is
        // written, to 0.
        EXPECT_EQ(empty.GetTree().FindClosestSegment(tVector3d(0, 0, 0), distance, flag, &closest), nullptr);
        EXPECT_EQ(flag, 0);
        EXPECT_EQ(distance, 2.0);
        EXPECT_EQ(closest, tVector3d(7, 7, 7));
    }
    // Segments 0 and 1 (two polylines) lie 1 either side of (0.5, 0); 2 is degenerate; 3 and 4
    // make a bent polyline; 5 lies far off and makes the root cube large.
    const auto build = [](c2DPolygonSearchTree& tree, bool lowerFirst) {
        tFrameCollection collection;
        const tFramePolyline<tVertex<float>> upper = MakePolyline({{0, 1, 0}, {1, 1, 0}});
        const tFramePolyline<tVertex<float>> lower = MakePolyline({{0, -1, 0}, {1, -1, 0}});
        collection.Add(lowerFirst ? lower : upper);
        collection.Add(lowerFirst ? upper : lower);
        collection.Add(MakePolyline({{3, 0, 0}, {3, 0, 0}}));
        collection.Add(MakePolyline({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}}));
        collection.Add(MakePolyline({{40, 40, 0}, {41, 40, 0}}));
        tree.Build(collection);
    };
    c2DPolygonSearchTree tree;
    build(tree, false);
    const struct
    {
        tVector3d p;
        double start;
        int segment; // -1: none
        std::uint8_t flag;
        tVector3d closest;
        double distance;
    } cases[] = {
        {{0.5, 0, 0}, FLT_MAX, 0, 0, {0.5, 1, 0}, 1.0},                      // a tie: the first filed keeps it
        {{3, 2, 0}, FLT_MAX, 2, 0, {3, 0, 0}, 2.0},                          // degenerate: measured to its start
        {{4.5, 0, 0}, FLT_MAX, 3, 1, {5, 0, 0}, 0.5},                        // before the free start
        {{6, 2, 0}, FLT_MAX, 4, 2, {6, 1, 0}, 1.0},                          // beyond the free end
        {{6.5, -0.5, 0}, FLT_MAX, 3, 0, {6, 0, 0}, std::sqrt(0.5)},          // beyond the inner end
        {{100, 100, 0}, FLT_MAX, 5, 0, {41, 40, 0}, std::hypot(59.0, 60.0)}, // the global best
        {{100, 100, 0}, 80.0, -1, 0, {}, 80.0},                              // nothing within the start distance
    };
    for (const auto& c : cases)
    {
        distance = c.start;
        flag = 9;
        closest = tVector3d(7, 7, 7);
        const tSegment* s = tree.GetTree().FindClosestSegment(c.p, distance, flag, &closest);
        EXPECT_EQ(s ? int(s - tree.GetSegments().data()) : -1, c.segment) << c.p.x << "," << c.p.y;
        EXPECT_EQ(flag, c.flag) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(distance, c.distance, 1e-12) << c.p.x << "," << c.p.y;
        if (s)
        {
            EXPECT_NEAR((closest - c.closest).Length(), 0.0, 1e-12) << c.p.x << "," << c.p.y;
        }
    }
    // The tie goes the other way when the lower segment is filed first; the closest point may be
    // left out.
    c2DPolygonSearchTree swapped;
    build(swapped, true);
    distance = FLT_MAX;
    const tSegment* s = swapped.GetTree().FindClosestSegment(tVector3d(0.5, 0, 0), distance, flag);
    ASSERT_NE(s, nullptr);
    // The segment at y = -1 is now number 0 and keeps the tie, so the order of filing decides and
    // not the position.
    EXPECT_EQ(s->first->y, -1.0f);
}
