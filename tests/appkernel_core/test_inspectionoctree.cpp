// The octree of inspection faces: when a cell splits, and the limits that stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/spatialorder.h"
#include "appkernel/core/system/parallelfor.h"
#include "tests/support/meshbuilders.h"

namespace
{
using tOctree = cMeshSearchTree::tOctree;
using tNode = tOctree::tNode;

// count small triangles, spacing apart, in the octant of the root cube [0, 8]^3 that holds
// (6, 6, 6): child 0.
void AddTriangles(cMesh& mesh, unsigned count, float spacing)
{
    for (unsigned k = 0; k < count; ++k)
    {
        const float x = 4.5f + spacing * float(k % 30), y = 4.5f + spacing * float(k / 30);
        mesh.AddTriangle(mesh.AddVertex(x, y, 5.0f, false, 0.0f), mesh.AddVertex(x + 0.05f, y, 5.0f, false, 0.0f),
                         mesh.AddVertex(x, y + 0.05f, 5.0f, false, 0.0f));
    }
    // Two corner triangles span the cube.
    mesh.AddTriangle(mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 0.0f), mesh.AddVertex(0.1f, 0.0f, 0.0f, false, 0.0f),
                     mesh.AddVertex(0.0f, 0.1f, 0.0f, false, 0.0f));
    mesh.FinishMesh(false);
}

struct stTree
{
    cMesh mesh;
    std::vector<PointToTriangleComparator::cInspectionFace> faces;
    tOctree tree{false};

    stTree(unsigned count, float minimumCell, int maximumDepth, float spacing = 0.1f)
    {
        AddTriangles(mesh, count, spacing);
        tree.Initialise(tAlignedBBox<float>(tVector3f(0, 0, 0), tVector3f(8, 8, 8)), minimumCell);
        tree.SetMaximumDepth(maximumDepth);
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            faces.emplace_back(mesh.GetTriangle(i));
        for (auto& face : faces)
            tree.Insert(&face);
        tree.SplitAll();
    }
};

int Depth(const tNode* node)
{
    int deepest = node->depth;
    for (const tNode* child : node->children)
        if (child)
            deepest = std::max(deepest, Depth(child));
    return deepest;
}
} // namespace

TEST(InspectionOctree, CellsSplitFromTheBucketLimitOnUntilALimitStopsThem)
{
    struct stCase
    {
        const char* what;
        unsigned faces;
        float minimumCell;
        int maximumDepth;
        bool split;
    };
    const stCase cases[] = {
        {"24 faces stay in one leaf", 24, 0.0005f, 10, false},
        {"25 faces split", 25, 0.0005f, 10, true},
        {"a cell at the minimum size keeps them all", 200, 4.0f, 10, false},
        {"the maximum depth keeps them all", 200, 0.0005f, 1, false},
    };
    for (const stCase& c : cases)
    {
        const stTree t(c.faces, c.minimumCell, c.maximumDepth);
        const tNode* top = t.tree.GetRootChild(0);
        ASSERT_NE(top, nullptr) << c.what;
        EXPECT_EQ(top->bucket.empty(), c.split) << c.what;
        if (!c.split)
        {
            EXPECT_EQ(top->bucket.size(), c.faces) << c.what;
        }
        EXPECT_LE(Depth(t.tree.GetRoot()), c.maximumDepth) << c.what;
    }
    // Coincident faces never separate: the depth limit of 10 stops the split.
    const stTree crowded(30, 0.0f, 10, 0.0f);
    EXPECT_EQ(Depth(crowded.tree.GetRoot()), 10);
}

TEST(InspectionOctree, AnEmptyBoxGivesNoRoot)
{
    tOctree tree(false);
    tree.Initialise(tAlignedBBox<float>(), 0.0005f);
    EXPECT_FALSE(tree.HasRoot());
    PointToTriangleComparator::cInspectionFace face;
    EXPECT_FALSE(tree.Insert(&face));
}

// The eight octants tested together answer what eight single cell tests do, for faces inside one
// octant, across the centre planes, touching them and spanning the cell.
TEST(InspectionOctree, OctantTestsAgreeWithSingleCellTests)
{
    const cUnitVoxel cell(tAlignedBBox<double>(tVector3d(0, 0, 0), tVector3d(8, 8, 8)));
    std::array<cUnitVoxel, 8> octants;
    for (unsigned i = 0; i < 8; ++i)
        octants[i] = cell.GetOctant(i);
    cMesh mesh;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> corner(0.0f, 8.0f), size(0.0f, 1.0f);
    for (int k = 0; k < 3000; ++k)
    {
        // Scaled towards a random point: sizes from a speck to the whole cell; every fourth face
        // has a corner on a centre plane.
        const tVector3f a(corner(random), corner(random), k % 4 ? corner(random) : 4.0f);
        const float s = size(random) * size(random);
        const auto near = [&] {
            return tVector3f(a.x + (corner(random) - a.x) * s, a.y + (corner(random) - a.y) * s,
                             a.z + (corner(random) - a.z) * s);
        };
        const tVector3f b = near(), c = near();
        mesh.AddTriangle(mesh.AddVertex(a.x, a.y, a.z, false, 0.0f), mesh.AddVertex(b.x, b.y, b.z, false, 0.0f),
                         mesh.AddVertex(c.x, c.y, c.z, false, 0.0f));
    }
    mesh.FinishMesh(false);
    unsigned straddling = 0;
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const PointToTriangleComparator::cInspectionFace face(mesh.GetTriangle(t));
        std::uint8_t expected = 0;
        for (unsigned i = 0; i < 8; ++i)
            if (PointToTriangleComparator::IntersectsCell(octants[i], face))
                expected |= static_cast<std::uint8_t>(1u << i);
        ASSERT_EQ(PointToTriangleComparator::IntersectsOctants(octants, face), expected) << t;
        straddling += std::popcount(expected) > 1;
    }
    EXPECT_GT(straddling, 500u);
}

// Cells holding thousands of faces are split on all cores; the tree is the one a single worker
// builds, and the one inserting the faces one by one builds, bucket for bucket.
TEST(InspectionOctree, AParallelSplitBuildsTheTreeOfASerialOne)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 200, 200);
    std::vector<PointToTriangleComparator::cInspectionFace> faces;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        faces.emplace_back(mesh.GetTriangle(i));
    std::size_t largest = 0;
    const auto build = [&](tOctree& tree, bool oneByOne) {
        tree.Initialise(mesh.GetBoundingBox(), 0.0005f);
        tree.SetMaximumDepth(10);
        if (oneByOne)
            for (auto& face : faces)
                tree.Insert(&face);
        else
            tree.InsertAll(static_cast<std::uint32_t>(faces.size()), [&](std::uint32_t i) { return &faces[i]; });
        for (unsigned i = 0; i < 8; ++i)
            largest = std::max(largest, tree.GetRootChild(i)->bucket.size());
        tree.SplitAll();
    };
    tOctree parallel(false), serial(false), inserted(false);
    build(parallel, false);
    {
        const cParallelWorkerLimit one(1);
        build(serial, false);
    }
    build(inserted, true);
    ASSERT_GT(largest, 2 * 4096u);
    EXPECT_EQ(parallel.GetNodeCount(), serial.GetNodeCount());
    EXPECT_EQ(parallel.GetNodeCount(), inserted.GetNodeCount());
    const std::function<void(const tNode*, const tNode*)> same = [&](const tNode* a, const tNode* b) {
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (!a)
            return;
        ASSERT_EQ(a->bucket, b->bucket);
        ASSERT_EQ(a->depth, b->depth);
        for (unsigned i = 0; i < 8; ++i)
            same(a->children[i], b->children[i]);
    };
    same(parallel.GetRoot(), serial.GetRoot());
    same(parallel.GetRoot(), inserted.GetRoot());
}

// The faces gathered near a point are those whose boxes a test of every face finds within the
// radius, each once, though a face lies in every bucket its triangle crosses.
TEST(InspectionOctree, FacesNearAPointAreEveryFaceWithinTheRadiusOnce)
{
    const stTree t(600, 0.05f, 10);
    const std::vector<std::pair<tVector3d, double>> queries = {{{5.0, 5.0, 5.0}, 0.2},
                                                               {{6.0, 5.5, 5.3}, 0.6},
                                                               {{0.05, 0.05, 0.5}, 0.5},
                                                               {{2.0, 2.0, 2.0}, 0.1},
                                                               {{4.0, 4.0, 4.0}, 20.0}};
    for (const auto& [p, radius] : queries)
    {
        std::vector<const PointToTriangleComparator::cInspectionFace*> gathered;
        CollectFacesNear(t.tree.GetRoot(), p, radius, false, gathered);
        std::vector<const PointToTriangleComparator::cInspectionFace*> expected;
        for (const auto& face : t.faces)
        {
            const auto outside = [](double v, float low, float high) {
                const double out = std::max({double(low) - v, v - double(high), 0.0});
                return out * out;
            };
            if (outside(p.x, face.box.min.x, face.box.max.x) + outside(p.y, face.box.min.y, face.box.max.y) +
                    outside(p.z, face.box.min.z, face.box.max.z) <=
                radius * radius)
                expected.push_back(&face);
        }
        std::sort(gathered.begin(), gathered.end());
        EXPECT_EQ(gathered, expected) << p.x << " " << p.y << " " << p.z << " radius " << radius;
    }
}

// Queries of a run of points sharing one walk down the tree (in space-filling order, in scan order,
// on cell centres and on the mesh's own vertices, where faces tie) find the very face, distance and
// closest point that each point's own query finds, and that face is as near as the nearest of all
// to the rounding of the closest points.
TEST(InspectionOctree, ARunOfQueriesSharingItsWalkAnswersAsSingleQueries)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 30, 30);
    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &mesh);
    tree.Build(false, 0.0005f, 10);
    std::vector<tVector3f> scan = meshtest::NoisySpherePoints(800, 20, 10.0, 0.3);
    std::vector<tVector3f> points;
    for (const std::uint32_t i : SpatialOrder(scan))
        points.push_back(scan[i]);
    points.insert(points.end(), scan.begin(), scan.end());
    const std::function<void(const tNode*)> centres = [&](const tNode* node) {
        const tVector3d& c = node->cell.GetCentre();
        if (node->depth <= 4 && double(float(c.x)) == c.x && double(float(c.y)) == c.y && double(float(c.z)) == c.z)
            points.emplace_back(c.x, c.y, c.z);
        for (const tNode* child : node->children)
            if (child)
                centres(child);
    };
    centres(tree.GetOctree().GetRoot());
    for (unsigned i = 0; i < mesh.GetVertexCount(); i += 7)
        points.push_back(mesh.GetVertex(i)->GetPosition());
    points.emplace_back(40.0f, -3.0f, 2.0f);

    stMeshSearchPath path;
    for (std::size_t k = 0; k < points.size(); ++k)
    {
        const tVector3f& p = points[k];
        double alone = FLT_MAX, shared = FLT_MAX;
        std::uint8_t aloneRegion = 0, sharedRegion = 0;
        tVector3d aloneClosest, sharedClosest;
        const auto* expected = tree.FindClosest(p, alone, aloneRegion, aloneClosest);
        const auto* found = tree.FindClosest(path, p, shared, sharedRegion, sharedClosest);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(found, expected) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(shared, alone) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(sharedRegion, aloneRegion);
        EXPECT_EQ(sharedClosest, aloneClosest);
        if (k % 4 != 0)
            continue;
        double nearest = FLT_MAX;
        for (const auto& face : tree.GetFaces())
        {
            std::uint8_t r = 0;
            tVector3d q;
            nearest = std::min(
                nearest, std::fabs(PointToTriangleComparator::Distance(p, face.corners[0], face.corners[1],
                                                                       face.corners[2], face.normal, FLT_MAX, r, q)));
        }
        // Closest points are rounded to float coordinates (about 10 here).
        EXPECT_NEAR(std::fabs(shared), nearest, 1e-5) << p.x << " " << p.y << " " << p.z;
    }
}

// A hint only bounds the search and spares measuring its face twice: with the previous point's face,
// a face across the part or the answer itself, every query answers as without one, edge bits
// included.
TEST(InspectionOctree, AHintChangesNoAnswer)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 30, 30);
    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &mesh);
    tree.Build(false, 0.0005f, 10);
    const std::vector<tVector3f> scan = meshtest::NoisySpherePoints(800, 20, 10.0, 0.3);
    const auto& faces = tree.GetFaces();
    const cMeshSearchTree::cInspectionFace* previous = nullptr;
    for (std::size_t k = 0; k < scan.size(); ++k)
    {
        const tVector3f& p = scan[k];
        double alone = FLT_MAX;
        std::uint8_t aloneRegion = 0, aloneBits = 0;
        tVector3d aloneClosest;
        const auto* expected = tree.FindClosest(p, alone, aloneRegion, aloneClosest, &aloneBits);
        ASSERT_NE(expected, nullptr);
        const std::array<const cMeshSearchTree::cInspectionFace*, 3> hints = {
            previous, &faces[(k * 7919) % faces.size()], *expected};
        for (const cMeshSearchTree::cInspectionFace* hint : hints)
        {
            double hinted = FLT_MAX;
            std::uint8_t region = 0, bits = 0;
            tVector3d closest;
            EXPECT_EQ(tree.FindClosest(p, hinted, region, closest, &bits, hint), expected) << k;
            EXPECT_EQ(hinted, alone) << k;
            EXPECT_EQ(region, aloneRegion) << k;
            EXPECT_EQ(closest, aloneClosest) << k;
            EXPECT_EQ(bits, aloneBits) << k;
        }
        previous = *expected;
    }
}

// The parallel build files every face into exactly the cells a face-by-face test against each cell
// finds, in face order, and splits exactly the cells the limits let split: checked cell by cell
// over a fine sphere with long slivers across it and faces lying on, or ending at, the planes
// between cells.
TEST(InspectionOctree, ABuildFilesEachFaceIntoTheCellsItTouchesInFaceOrder)
{
    // The root cube of the sphere alone; the added faces lie within its box, so the cube stays.
    cMesh sphere;
    meshtest::BuildSphere(sphere, 160, 160);
    sphere.FinishMesh(false);
    cMeshSearchTree probe;
    probe.GetMeshes().assign(1, &sphere);
    probe.Build(false, 0.0005f, 10);
    const cUnitVoxel root = probe.GetOctree().GetRoot()->cell;

    cMesh mesh;
    meshtest::BuildSphere(mesh, 160, 160);
    const auto add = [&](const tVector3f& a, const tVector3f& b, const tVector3f& c) {
        mesh.AddTriangle(mesh.AddVertex(a.x, a.y, a.z, false, 0.0f), mesh.AddVertex(b.x, b.y, b.z, false, 0.0f),
                         mesh.AddVertex(c.x, c.y, c.z, false, 0.0f));
    };
    for (int k = 0; k < 200; ++k)
    {
        const float s = -0.9f + 0.009f * float(k);
        add({-0.9f, s, 0.3f}, {0.9f, s, 0.3f + 1e-6f}, {0.9f, s + 1e-6f, 0.3f});
        add({s, -0.9f, -0.9f}, {s + 1e-5f, 0.9f, 0.9f}, {s, 0.9f, 0.9f + 1e-5f});
    }
    // On and ending at the centre and quarter planes of the root, on each axis.
    for (unsigned i = 0; i <= 8; ++i)
    {
        const tVector3d c = (i == 8 ? root : root.GetOctant(i)).GetCentre();
        const tVector3f p(float(c.x), float(c.y), float(c.z));
        for (int k = 0; k < 40; ++k)
        {
            const float t = -0.6f + 0.03f * float(k);
            add({p.x, t, t}, {p.x, t + 0.02f, t}, {p.x, t, t + 0.02f});
            add({t, p.y, -t}, {t + 0.02f, p.y, -t}, {t, p.y + 0.03f, -t});
            add({t, 0.5f * t, p.z}, {t + 0.01f, 0.5f * t, p.z}, {t, 0.5f * t + 0.01f, p.z - 0.02f});
        }
    }
    mesh.FinishMesh(false);
    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &mesh);
    tree.Build(false, 0.0005f, 10);
    const tOctree& octree = tree.GetOctree();
    ASSERT_EQ(octree.GetRoot()->cell.GetBox().min, root.GetBox().min);
    ASSERT_EQ(octree.GetRoot()->cell.GetBox().max, root.GetBox().max);

    std::vector<PointToTriangleComparator::cInspectionFace*> all;
    for (auto& face : tree.GetFaces())
        all.push_back(&face);
    std::size_t leaves = 0, straddling = 0;
    const std::function<void(const tNode*, const std::vector<PointToTriangleComparator::cInspectionFace*>&)> check =
        [&](const tNode* node, const std::vector<PointToTriangleComparator::cInspectionFace*>& faces) {
            const bool splits = node->depth == 0 || (faces.size() >= octree.GetBucketLimit() &&
                                                     node->cell.IsWiderThan(octree.GetMinimumCellSize()) &&
                                                     node->depth < octree.GetMaximumDepth());
            if (!splits)
            {
                ++leaves;
                ASSERT_TRUE(node->IsLeaf());
                ASSERT_EQ(node->bucket, faces) << "depth " << node->depth;
                return;
            }
            ASSERT_TRUE(node->bucket.empty());
            for (unsigned i = 0; i < 8; ++i)
            {
                const cUnitVoxel cell = node->cell.GetOctant(i);
                std::vector<PointToTriangleComparator::cInspectionFace*> touching;
                for (auto* face : faces)
                    if (PointToTriangleComparator::IntersectsCell(cell, *face))
                        touching.push_back(face);
                const tNode* child = node->children[i];
                if (!child)
                {
                    ASSERT_TRUE(touching.empty());
                    continue;
                }
                ASSERT_EQ(child->depth, node->depth + 1);
                ASSERT_EQ(child->cell.GetBox().min, cell.GetBox().min);
                ASSERT_EQ(child->cell.GetBox().max, cell.GetBox().max);
                if (node->depth > 0)
                    straddling += touching.size();
                check(child, touching);
            }
            if (node->depth > 0)
                straddling -= faces.size();
        };
    check(octree.GetRoot(), all);
    EXPECT_GT(all.size(), 52000u);
    EXPECT_GT(leaves, 10000u);
    // Faces filed into more than one child: the slivers and the faces on the planes.
    EXPECT_GT(straddling, 50000u);
}
