// The bucket octree of point clouds and the tree object around it: construction, filing and its
// invariants on a synthetic scan, refinement, statistics and the searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <random>

#include "appkernel/core/containers/tpointsbucketoctree.h"
#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/spatial/pointoctreewalkers.h"
#include "appkernel/core/system/parallelfor.h"
#include "pointcloudbuilders.h"

namespace
{

using tNode = stPointBucketOcTreeNode;

tAlignedBBox<float> Box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    return tAlignedBBox<float>(tVector3f(x0, y0, z0), tVector3f(x1, y1, z1));
}

// Appends the node and then its whole subtree, parents before children. The node itself is
// dereferenced without a check, so a caller must first make sure that the tree has a root; null
// child slots are skipped.
void CollectAll(tNode* n, std::vector<tNode*>& out)
{
    out.push_back(n);
    for (tNode* c : n->children)
        if (c)
            CollectAll(c, out);
}

// Adds to the vector without clearing it, so the caller passes a fresh one for each node. Run for
// every node of a tree, it lists a point once for each of its ancestors and once for its own leaf.
void SubtreePoints(const tNode* n, std::vector<const tVertex<float>*>& out)
{
    out.insert(out.end(), n->bucket.begin(), n->bucket.end());
    for (const tNode* c : n->children)
        if (c)
            SubtreePoints(c, out);
}

// Every point in exactly one bucket, buckets only in leaves at the bucket depth, every
// representative (the root's too) the first filed point nearest the cell centre.
void ExpectTreeInvariants(const cPointCloudTree& tree, const cVectorPointCloud& cloud)
{
    // The buckets hold pointers into the point array of the cloud, so this check is only
    // meaningful for the cloud the tree was last built from, and only while that array has not
    // been reallocated.
    const tPointCloudOcTree& octree = tree.GetOctree();
    ASSERT_NE(octree.GetRoot(), nullptr);
    std::vector<tNode*> nodes;
    CollectAll(octree.GetRoot(), nodes);
    // One counter per point, indexed by the offset of the point from the start of the array. A
    // point filed twice ends at 2 and a lost one at 0; both fail the last check.
    std::vector<int> seen(cloud.GetCount(), 0);
    const tVertex<float>* base = cloud.m_Points.data();
    for (const tNode* n : nodes)
    {
        if (!n->bucket.empty())
        {
            EXPECT_TRUE(n->IsLeaf());
            EXPECT_EQ(n->level, static_cast<std::int32_t>(octree.GetMaxDepth()));
        }
        for (const tVertex<float>* v : n->bucket)
        {
            // The two range checks are assertions because the offset is used as an index just
            // below. They leave only this helper when they fail; the calling test runs on.
            ASSERT_GE(v, base);
            ASSERT_LT(v, base + cloud.GetCount());
            ++seen[v - base];
            EXPECT_TRUE(n->cell.GetBox().Contains(tVector3d(v->x, v->y, v->z))) << "in its cell";
        }
        // The expected representative is worked out from all points below the node, not from those
        // of its children, so a wrong choice at one level cannot hide a wrong one above it.
        std::vector<const tVertex<float>*> points;
        SubtreePoints(n, points);
        if (points.empty())
        {
            // A node can exist without points, since the upper two levels are made before anything
            // is filed. Such a node must have no representative at all.
            EXPECT_EQ(n->representative, nullptr);
            continue;
        }
        // Points of one cell are filed in index order, so the first nearest has the lowest index.
        std::sort(points.begin(), points.end());
        const tVertex<float>* nearest = nullptr;
        double best = FLT_MAX;
        for (const tVertex<float>* v : points)
        {
            const double d2 = cVertexComparator::SquaredDistance(v, n->cell.GetCentre());
            // The comparison is strict, so of two points at the same distance the first in the
            // sorted order, the one at the lower address, stays.
            if (d2 < best)
            {
                best = d2;
                nearest = v;
            }
        }
        EXPECT_EQ(n->representative, nearest);
        EXPECT_DOUBLE_EQ(n->representativeDistance2, best);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int k) { return k == 1; })) << "each point in one bucket";
}

// The cloud is declared before the tree and is therefore destroyed after it, so the points outlive
// the pointers that the tree keeps to them.
class PointOctreeTest : public ::testing::Test
{
protected:
    // Fills the cloud of the fixture and builds the tree over it. The seed is fixed, so a test
    // sees the same scan on every run; a second seed gives a different but equally repeatable one.
    void Build(std::uint32_t n, std::uint32_t seed = 7)
    {
        FillRoomScan(cloud, n, seed);
        tree.Build(cloud);
    }
    cVectorPointCloud cloud;
    cPointCloudTree tree;
};

} // namespace

TEST(PointOctree, CreatesThreeLevelsOnlyOverAValidCube)
{
    // Three boxes that must be refused: a default one, one whose smallest x of 1 lies above its
    // largest of 0, and one reaching to FLT_MAX.
    for (const tAlignedBBox<float>& bad : {tAlignedBBox<float>(), Box(1, 0, 0, 0, 1, 1), Box(0, 0, 0, FLT_MAX, 1, 1)})
    {
        tPointCloudOcTree octree;
        octree.Initialise(bad, 10, 0.0f, 1);
        EXPECT_EQ(octree.GetRoot(), nullptr);
    }
    tPointCloudOcTree octree;
    octree.Init(Box(0, 0, 0, 4, 2, 1), 5, 1, 0.0f);
    ASSERT_NE(octree.GetRoot(), nullptr);
    // The longest side of the box, 4, becomes the side of the cube, and the centre (2, 1, 0.5)
    // stays. Half a side either way gives -1 to 3 in y and -1.5 to 2.5 in z.
    EXPECT_EQ(octree.GetCube(), Box(-0, -1, -1.5f, 4, 3, 2.5f));
    EXPECT_EQ(octree.GetSetting1(), 1u);
    for (unsigned i = 0; i < 8; ++i)
    {
        const tNode* child = octree.GetRootChild(i);
        ASSERT_NE(child, nullptr);
        // A root child carries its own number as pool index, and child j of root child i carries 8
        // * i + j. Grandchild 5 of root child 3, for example, has pool 29.
        EXPECT_EQ(child->poolIndex, i);
        EXPECT_EQ(child->level, 1);
        for (unsigned j = 0; j < 8; ++j)
        {
            ASSERT_NE(child->children[j], nullptr);
            EXPECT_EQ(child->children[j]->poolIndex, 8 * i + j);
            EXPECT_EQ(child->children[j]->level, 2);
            // The cube side of 4 halved twice.
            EXPECT_DOUBLE_EQ(child->children[j]->size, 1.0);
        }
    }
    // Pool 0 holds the root, its 8 children and the 8 children of root child 0, which makes 17.
    // Pool 7 holds only the 8 children of root child 7, and pool 8 stays empty until something
    // below grandchild 8 is split.
    EXPECT_EQ(octree.GetPool(0).GetCount(), 17u);
    EXPECT_EQ(octree.GetPool(7).GetCount(), 8u);
    EXPECT_EQ(octree.GetPool(8).GetCount(), 0u);
}

TEST(PointOctree, FilesPointsOnCentrePlanesToTheLowerSideAndKeepsTheFirstOfEqualDistances)
{
    tPointCloudOcTree octree;
    octree.Init(Box(-1, -1, -1, 1, 1, 1), 3, 1, 0.0f);
    // Equal distances keep the point earlier in the cloud, that is at the lower address: an array
    // orders them, where separate locals may lie in any order (as they do under a sanitizer).
    tVertex<float> points[] = {{0, 0, 0}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}};
    tVertex<float>& centre = points[0];
    tVertex<float>& twin = points[1];
    tVertex<float>& upper = points[2];
    // The origin lies on all three centre planes of the root and goes to the lower side, child 7.
    // In that child, which spans -1 to 0, it lies on the upper faces and so goes to child 0: 8 * 7
    // + 0 = 56.
    EXPECT_EQ(octree.GetGrandchildIndex(&centre), 8u * 7 + 0) << "lower on every axis at the root, upper in child 7";
    // The point (0.5, 0.5, 0.5) is above the centre of the root, so child 0, and exactly on the
    // centre planes of that child, so the lower grandchild 7.
    EXPECT_EQ(octree.GetGrandchildIndex(&upper), 0u * 8 + 7);
    ASSERT_TRUE(octree.Insert(&centre));
    ASSERT_TRUE(octree.Insert(&twin));
    // This is cell 56, the one both coincident points were filed under.
    tNode* cell = octree.GetRootChild(7)->children[0];
    while (!cell->IsLeaf())
    {
        EXPECT_EQ(cell->representative, &centre);
        // Both points take the same path, so the first child found must be the one holding them.
        // An empty sibling in a lower slot would be picked instead and fail the check of the
        // representative.
        const auto next = std::find_if(cell->children.begin(), cell->children.end(), [](tNode* c) { return c; });
        ASSERT_NE(next, cell->children.end());
        cell = *next;
    }
    EXPECT_EQ(cell->level, 10);
    EXPECT_EQ(cell->representative, &centre);
    // The bucket keeps the order of insertion, and the twin is filed although it never becomes the
    // representative.
    EXPECT_EQ(cell->bucket, (std::vector<tVertex<float>*>{&centre, &twin}));
}

TEST(PointOctree, SplittingAnEmptyLeafCreatesChildrenOnlyWhenAskedTo)
{
    tPointCloudOcTree octree;
    octree.Init(Box(0, 0, 0, 1, 1, 1), 0, 1, 0.0f);
    // A node of the second level, a leaf as long as no point has been filed. Its pool index is 8 *
    // 3 + 5 = 29.
    tNode* leaf = octree.GetRootChild(3)->children[5];
    // With the last argument false, a leaf without points is left as it is. With true, all eight
    // children are made.
    octree.SplitLeaf(leaf, octree.GetPool(leaf->poolIndex), false);
    EXPECT_TRUE(leaf->IsLeaf());
    octree.SplitLeaf(leaf, octree.GetPool(leaf->poolIndex), true);
    EXPECT_FALSE(leaf->IsLeaf());
    for (unsigned i = 0; i < 8; ++i)
    {
        ASSERT_NE(leaf->children[i], nullptr);
        // Children below the second level take over the pool index of their parent, so the whole
        // subtree of a grandchild carries one pool number; the count of pool 29 below shows that
        // they were also allocated there.
        EXPECT_EQ(leaf->children[i]->poolIndex, leaf->poolIndex);
        EXPECT_EQ(leaf->children[i]->level, 3);
    }
    EXPECT_EQ(octree.GetPool(29).GetCount(), 8u);
}

TEST_F(PointOctreeTest, ParallelBuildKeepsEveryInvariantAndMatchesASingleWorker)
{
    Build(200000);
    ExpectTreeInvariants(tree, cloud);
    std::uint32_t total = 0;
    // Recount returns the number of leaves and writes the number of filed points to its argument.
    const std::uint32_t leaves = tree.Recount(total);
    EXPECT_EQ(total, cloud.GetCount());
    EXPECT_EQ(leaves, tree.GetLeaves().size());
    EXPECT_EQ(tree.GetCellSides().size(), 11u);
    // One side per level from 0 to 10. Eight halvings lie between level 2 and level 10, hence the
    // division by 256.
    EXPECT_DOUBLE_EQ(tree.GetCellSides()[10], tree.GetCellSides()[2] / 256.0);

    cPointCloudTree serial;
    {
        // The limit lasts as long as this object, so the block confines it to the serial build.
        cParallelWorkerLimit one(1);
        serial.Build(cloud);
    }
    ASSERT_EQ(serial.GetLeaves().size(), tree.GetLeaves().size());
    for (std::size_t i = 0; i < tree.GetLeaves().size(); ++i)
    {
        // Both trees point into the same cloud, so buckets can be compared by address. Equality
        // demands the same leaves in the same order, and the same order of points within each
        // bucket, whatever the number of workers.
        EXPECT_EQ(serial.GetLeaves()[i]->bucket, tree.GetLeaves()[i]->bucket);
        EXPECT_EQ(serial.GetLeaves()[i]->representative, tree.GetLeaves()[i]->representative);
    }
}

TEST_F(PointOctreeTest, RebuildingDoesNotGrowThePools)
{
    Build(100000);
    // The figures are taken after the first build. Two more over the same cloud must end with the
    // same number of nodes and must find room for them in the capacity already there.
    const std::uint64_t nodes = tree.GetOctree().GetNodeCount();
    const std::uint64_t capacity = tree.GetOctree().GetPoolCapacity();
    tree.Build(cloud);
    tree.Build(cloud);
    EXPECT_EQ(tree.GetOctree().GetNodeCount(), nodes);
    EXPECT_EQ(tree.GetOctree().GetPoolCapacity(), capacity);
    // Also shows that nothing is left over from the earlier builds: a bucket that was not emptied
    // would count its points more than once.
    ExpectTreeInvariants(tree, cloud);
}

TEST_F(PointOctreeTest, EmptyOrUndefinedCloudsGiveNoRoot)
{
    tree.Build(cloud);
    EXPECT_EQ(tree.GetOctree().GetRoot(), nullptr);
    // A value other than 0, so that the check below proves that Recount writes the total even
    // without a root.
    std::uint32_t total = 7;
    EXPECT_EQ(tree.Recount(total), 0u);
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(tree.GetCellSides(), std::vector<double>(11, 0.0));

    // A cloud whose only point has all coordinates at FLT_MAX counts as undefined and gives no
    // root, just like an empty one.
    cloud.AddPoint(FLT_MAX, FLT_MAX, FLT_MAX);
    tree.Build(cloud);
    EXPECT_EQ(tree.GetOctree().GetRoot(), nullptr);
}

TEST_F(PointOctreeTest, UnsetDepthBecomesTheDefaultAndAStopRequestEndsTheFilling)
{
    FillRoomScan(cloud, 5000, 3);
    tree.GetOctree().SetMaxDepth(cPointCloudTree::UnsetDepth);
    // The request is set before the build starts. The root is still made, but no point is filed.
    const std::atomic<std::uint32_t> stop{1};
    tree.Build(cloud, &stop);
    EXPECT_EQ(tree.GetOctree().GetMaxDepth(), 10u);
    ASSERT_NE(tree.GetOctree().GetRoot(), nullptr);
    std::uint32_t total = 0;
    tree.Recount(total);
    EXPECT_EQ(total, 0u);
    // The same tree is built again without a stop request and must file all 5000 points, so a
    // stopped build leaves nothing behind that hinders the next.
    tree.Build(cloud);
    tree.Recount(total);
    EXPECT_EQ(total, 5000u);
}

TEST_F(PointOctreeTest, RefinementDeepensEveryBucketByOneLevel)
{
    Build(60000);
    const std::size_t leaves = tree.GetLeaves().size();
    const double side = tree.GetCellSides()[10];
    tree.Refine();
    EXPECT_EQ(tree.GetOctree().GetMaxDepth(), 11u);
    ASSERT_EQ(tree.GetCellSides().size(), 12u);
    // The new entry continues the halving of the sides; the earlier entries are not expected to
    // change in number or place.
    EXPECT_DOUBLE_EQ(tree.GetCellSides()[11], side / 2);
    // A bucket that is split gives at least one leaf, so the number cannot fall. It stays equal
    // only if no bucket separates into several cells.
    EXPECT_GE(tree.GetLeaves().size(), leaves);
    // The check compares the level of each filled bucket with the new maximum of 11, so it fails
    // if points remain in the old leaves at level 10.
    ExpectTreeInvariants(tree, cloud);

    cPointCloudTree empty;
    // Without a root there is nothing to split, yet the depth and the list of sides still grow
    // from their defaults, 10 and 11 entries.
    empty.Refine();
    EXPECT_EQ(empty.GetOctree().GetMaxDepth(), 11u);
    EXPECT_EQ(empty.GetCellSides().size(), 12u);
}

TEST_F(PointOctreeTest, NearestDisplayedPointAgreesWithBruteForce)
{
    Build(150000, 11);
    std::mt19937 random(5);
    // Hide a share of the points, among them many representatives.
    for (tVertex<float>& v : cloud.m_Points)
        if (random() % 4 == 0)
            v.SetVisible(false);
    const std::vector<std::uint32_t> flagsBefore = [&] {
        std::vector<std::uint32_t> f;
        for (const tVertex<float>& v : cloud.m_Points)
            f.push_back(v.flags);
        return f;
    }();
    // Holds copies of the points. Their visible flag can therefore differ from that of the cloud's
    // points, whose flags are compared with the saved ones below.
    std::vector<tVertex<float>> shown;
    for (tNode* child : tree.GetOctree().GetRoot()->children)
        tPointCloudOcTree::CollectDisplayPoints(child, 10, shown);
    for (std::size_t i = 0; i < cloud.GetCount(); ++i)
        ASSERT_EQ(cloud.m_Points[i].flags, flagsBefore[i]) << "the display never changes point flags";
    ASSERT_FALSE(shown.empty());
    for (const tVertex<float>& v : shown)
        EXPECT_TRUE(v.IsVisible());

    std::uniform_real_distribution<double> coordinate(-1.0, 11.0);
    for (int query = 0; query < 200; ++query)
    {
        // The draws cover -1 to 11 in x, -0.8 to 8.8 in y and -0.3 to 3.3 in z. The order in which
        // the three arguments are evaluated is not fixed by the language, so the queries may
        // differ between compilers; the expected answer is computed from the same point and does
        // not depend on it.
        const tVector3d q(coordinate(random), coordinate(random) * 0.8, coordinate(random) * 0.3);
        double brute = FLT_MAX;
        for (const tVertex<float>& v : shown)
            brute = std::min(brute, cVertexComparator::Distance(&v, q));
        // Goes in as the search radius and comes back as the distance found, so it has to be reset
        // for each query.
        double distance = FLT_MAX;
        const tVertex<float>* found = tree.FindNearestDisplayedPoint(q, distance);
        ASSERT_NE(found, nullptr);
        EXPECT_DOUBLE_EQ(distance, brute);
        EXPECT_TRUE(found->IsVisible());

        // Half the distance of the nearest shown point, so no shown point can lie within it.
        double tight = brute * 0.5;
        EXPECT_EQ(tree.FindNearestDisplayedPoint(q, tight), nullptr);
        EXPECT_DOUBLE_EQ(tight, brute * 0.5) << "radius unchanged when nothing is found";
    }
}

TEST_F(PointOctreeTest, ALeafWhoseRepresentativeIsHiddenShowsAnotherVisiblePoint)
{
    cloud.AddPoint(0, 0, 0);
    cloud.AddPoint(1, 1, 1);
    cloud.AddPoint(1, 1, 1);
    tree.Build(cloud);
    tNode* leaf = nullptr;
    // Only the two coincident points at (1, 1, 1) share a leaf, so a bucket of two identifies it.
    for (tNode* l : tree.GetLeaves())
        if (l->bucket.size() == 2)
            leaf = l;
    ASSERT_NE(leaf, nullptr);
    // The representative is the earlier of the two, point 1. With it hidden, the leaf must show
    // point 2, which together with the point at the origin gives two shown points.
    leaf->representative->SetVisible(false);
    std::vector<tVertex<float>> shown;
    tPointCloudOcTree::MarkSubtree(tree.GetOctree().GetRoot());
    tPointCloudOcTree::CollectDisplayPoints(tree.GetOctree().GetRoot(), 10, shown);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].IsVisible() && shown[1].IsVisible());
    EXPECT_FALSE(cloud.m_Points[1].IsVisible()) << "the user's hidden point stays hidden";

    for (tVertex<float>& v : cloud.m_Points)
        v.SetVisible(false);
    shown.clear();
    tPointCloudOcTree::MarkSubtree(tree.GetOctree().GetRoot());
    tPointCloudOcTree::CollectDisplayPoints(tree.GetOctree().GetRoot(), 10, shown);
    EXPECT_TRUE(shown.empty());
    // With every point hidden, marking leaves the node itself invisible too, beside the empty
    // collection.
    EXPECT_FALSE(leaf->IsVisible());
}

TEST_F(PointOctreeTest, NeighbourSearchesKeepEquidistantPointsAndSkipTheQuery)
{
    // A regular grid: many representatives at exactly the same distances.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            cloud.AddPoint(float(x), float(y), 0.0f);
    tree.Build(cloud);
    const tNode* root = tree.GetOctree().GetRoot();
    // The points were added column by column, so (x, y) has index x * 9 + y, and the middle (4, 4)
    // is point 40.
    const tVertex<float>& centre = cloud.m_Points[4 * 9 + 4];
    tPointCloudOcTree::tNeighbourMap found;
    double radius = FLT_MAX;
    tPointCloudOcTree::FindNearestRepresentatives(root, 10, tVector3d(4, 4, 0), found, radius);
    // The search keeps sixteen: the centre itself at 0, four at 1, four at the square root of 2,
    // four at 2, and then three of the eight at the square root of 5. The map must allow equal
    // keys, or points at the same distance would replace each other.
    ASSERT_EQ(found.size(), 16u);
    EXPECT_EQ(found.begin()->second, &centre);
    EXPECT_EQ(found.count(1.0), 4u) << "the four direct neighbours keep their entries";
    EXPECT_EQ(found.count(std::sqrt(2.0)), 4u);
    EXPECT_EQ(found.count(std::sqrt(5.0)), 3u) << "cut at sixteen";
    // Once sixteen are held, the radius shrinks to the distance of the farthest of them.
    EXPECT_DOUBLE_EQ(radius, std::sqrt(5.0));

    tVertex<float>* best = nullptr;
    double distance = FLT_MAX;
    // Hides (4, 5) and makes (4, 3) invalid. Of the direct neighbours (3, 4) and (5, 4) are
    // untouched, so the nearest distance is still 1.
    cloud.m_Points[4 * 9 + 5].SetVisible(false);
    cloud.m_Points[4 * 9 + 3].SetInvalid(true);
    tPointCloudOcTree::FindNearestRepresentative(root, 10, &centre, best, distance);
    ASSERT_NE(best, nullptr);
    // The query is a representative itself, at distance 0, and would win if it were not skipped.
    EXPECT_NE(best, &centre);
    EXPECT_FALSE(best->IsInvalid());
    EXPECT_DOUBLE_EQ(distance, 1.0);

    cVectorPointCloud few;
    for (int i = 0; i < 5; ++i)
        few.AddPoint(float(i), 0, 0);
    cPointCloudTree small;
    small.Build(few);
    // The map and the radius still hold the result of the search over the grid, so both are reset
    // first.
    found.clear();
    radius = FLT_MAX;
    tPointCloudOcTree::FindNearestRepresentatives(small.GetOctree().GetRoot(), 10, tVector3d(0, 0, 0), found, radius);
    EXPECT_EQ(found.size(), 5u);
    // With fewer than sixteen points the map never fills, so the radius is never narrowed.
    EXPECT_EQ(radius, FLT_MAX);
}

TEST_F(PointOctreeTest, WalkersPickCellsByLevelAndRepresentative)
{
    Build(20000, 2);
    std::vector<tNode*> cells;
    CollectNodes(tree.GetOctree().GetRoot(), 10, cells);
    // Cells of the second level exist even where no point fell and are then leaves without a
    // representative. The walker passes over them, so they are subtracted from the number of
    // leaves.
    EXPECT_EQ(cells.size(), tree.GetLeaves().size() - std::count_if(tree.GetLeaves().begin(), tree.GetLeaves().end(),
                                                                    [](tNode* l) { return !l->representative; }));
    std::vector<tNode*> all;
    CollectNodes(tree.GetOctree().GetRoot(), 0, all);
    EXPECT_EQ(all.front(), tree.GetOctree().GetRoot()) << "depth first from the root, which has a representative";
    EXPECT_GT(all.size(), cells.size());

    for (tVertex<float>& v : cloud.m_Points)
        v.SetMarked();
    // One representative turned invalid must take exactly one cell out of the marked ones, all
    // other points being marked.
    cells.front()->representative->SetInvalid(true);
    std::vector<tNode*> marked;
    CollectMarkedNodes(tree.GetOctree().GetRoot(), 10, marked);
    EXPECT_EQ(marked.size() + 1, cells.size());

    SelectSubtree(tree.GetOctree().GetRootChild(0));
    std::vector<tNode*> selected;
    CollectSelectedNodes(tree.GetOctree().GetRoot(), 2, selected);
    // Nodes from the second level down carry pool index 8 * i + j, so dividing by 8 gives the
    // number of the root child.
    for (const tNode* n : selected)
        EXPECT_EQ(n->poolIndex / 8, 0u) << "only the cells of root child 0 were selected";
    EXPECT_FALSE(selected.empty());
}

TEST(PointCloudTree, DisplayLevelFollowsTheOwnersPointCount)
{
    cVectorPointCloud owner;
    owner.AddPoint(0, 0, 0);
    owner.AddPoint(1, 0, 0);
    // The tree is never built, so the level follows from the point count of its owner alone. With
    // two points, an argument of 1 gives level 9 and an argument of 2 gives none; a tree without
    // an owner has none even for 0.
    cPointCloudTree tree(&owner);
    EXPECT_EQ(tree.GetDisplayLevel(1), 9);
    EXPECT_EQ(tree.GetDisplayLevel(2), cPointCloudTree::NoDisplayLevel);
    EXPECT_EQ(cPointCloudTree().GetDisplayLevel(0), cPointCloudTree::NoDisplayLevel);
}

// Level 0 gives the root's point alone; a level gives one shown copy per cell of that depth (and
// per shallower leaf) in depth-first octant order; the tree's own records keep their flags, and
// the coloured form carries each given point's own colour.
TEST_F(PointOctreeTest, LevelWalkGivesOneShownCopyPerCellOfTheLevel)
{
    FillRoomScan(cloud, 20000, 3, true);
    for (std::size_t i = 0; i < cloud.m_Points.size(); i += 3)
        cloud.m_Points[i].SetVisible(false);
    tree.Build(cloud);
    // A full copy made after the build; the flags are compared with it once all levels have been
    // walked.
    const std::vector<tVertex<float>> before = cloud.m_Points;
    // The last value lies far below the deepest level, where the walk must end at the leaves, as
    // it does for the maximum depth.
    for (std::uint32_t level : {0u, 1u, 2u, 4u, tree.GetOctree().GetMaxDepth(), 1000u})
    {
        SCOPED_TRACE(level);
        std::vector<const tVertex<float>*> expected;
        // States the rule independently of the tree: stop at a leaf or at the first node of the
        // level or deeper that has a representative, and go on below a node without one. Leaves
        // without points add nothing.
        std::function<void(const tNode*)> walk = [&](const tNode* n) {
            if (n->IsLeaf() || (n->representative && n->level >= static_cast<std::int32_t>(level)))
            {
                if (n->representative)
                    expected.push_back(n->representative);
                return;
            }
            for (const tNode* c : n->children)
                if (c)
                    walk(c);
        };
        walk(tree.GetOctree().GetRoot());
        if (level == 0)
        {
            ASSERT_EQ(expected.size(), 1u);
        }

        cVectorPointCloud plain, coloured;
        tree.CollectLevelPoints(level, plain);
        tree.CollectLevelPointsWithColours(level, cloud, coloured);
        ASSERT_EQ(plain.GetCount(), expected.size());
        ASSERT_EQ(coloured.GetCount(), expected.size());
        ASSERT_EQ(coloured.m_Colours.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ(plain.m_Points[k].x, expected[k]->x);
            EXPECT_EQ(plain.m_Points[k].z, expected[k]->z);
            // Every third point was hidden before the build, so a representative may be hidden;
            // its copy must be visible all the same.
            EXPECT_TRUE(plain.m_Points[k].IsVisible());
            // The offset of the representative in the cloud's array is also the index of its
            // colour.
            EXPECT_EQ(coloured.m_Colours[k], cloud.m_Colours[std::size_t(expected[k] - cloud.m_Points.data())]);
        }
    }
    for (std::size_t i = 0; i < cloud.m_Points.size(); ++i)
        ASSERT_EQ(cloud.m_Points[i].flags, before[i].flags) << i;
}
