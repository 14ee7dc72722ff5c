// The octree of inspection faces: when a cell splits, and the limits that stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"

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
