/*
 * Checks how a point cloud decides that an appended vertex is one it already holds. AddVertex
 * scans the stored vertices or, after BeginVertexMerging, looks the position up in an index, and
 * answers with the existing record or a new one. The tests compare returned pointers, indices and
 * counts in both modes, then the effect on the cached boxes, and last take a large welded grid
 * through mesh finishing and boundary extraction.
 */
#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "tests/support/meshbuilders.h"

namespace
{
// The two modes have separate expected answers because they do not accept the same positions near
// the tolerance.
struct stWeldCase
{
    const char* name;
    float stored[3];
    float added[3];
    float tolerance;
    bool weldsLinear;
    bool weldsIndexed;
};

void PrintTo(const stWeldCase& c, std::ostream* os) { *os << c.name; }

class WeldCases : public ::testing::TestWithParam<stWeldCase>
{
};

// Welds `added` against one stored vertex; answers whether it came back as the stored record.
bool Welds(const stWeldCase& c, bool indexed)
{
    cPointCloud cloud;
    if (indexed)
        cloud.BeginVertexMerging();
    tVertex<float>* stored = cloud.AddVertex(c.stored[0], c.stored[1], c.stored[2], true, c.tolerance);
    tVertex<float>* added = cloud.AddVertex(c.added[0], c.added[1], c.added[2], true, c.tolerance);
    // Compares addresses, so the first record must stay where it is while the second is appended.
    // The count and index below must agree with the answer.
    const bool welded = added == stored;
    EXPECT_EQ(cloud.GetVertexCount(), welded ? 1u : 2u);
    EXPECT_EQ(added->index, welded ? 0u : 1u);
    return welded;
}
} // namespace

TEST_P(WeldCases, LinearAndIndexedModes)
{
    const stWeldCase& c = GetParam();
    EXPECT_EQ(Welds(c, false), c.weldsLinear) << c.name << " (linear)";
    EXPECT_EQ(Welds(c, true), c.weldsIndexed) << c.name << " (indexed)";
}

// The last case lies 0.4 away on each axis, inside a box of half-width 0.5, but its distance is
// sqrt(0.48), about 0.69, so only the indexed mode takes it. Tests are named by index because
// GoogleTest names cannot hold the spaces and commas of the case names.
INSTANTIATE_TEST_SUITE_P(
    Welding, WeldCases,
    ::testing::Values(stWeldCase{"exactly at the tolerance", {0, 0, 0}, {0.5f, 0, 0}, 0.5f, true, true},
                      stWeldCase{"just beyond the tolerance", {0, 0, 0}, {0.5001f, 0, 0}, 0.5f, false, false},
                      stWeldCase{"zero tolerance, same position", {1, 2, 3}, {1, 2, 3}, 0.0f, true, true},
                      stWeldCase{"zero tolerance, other position", {1, 2, 3}, {1, 2, 3.0001f}, 0.0f, false, false},
                      stWeldCase{"negative tolerance never welds", {1, 2, 3}, {1, 2, 3}, -1.0f, false, false},
                      stWeldCase{"box corner: indexed only", {0, 0, 0}, {0.4f, 0.4f, 0.4f}, 0.5f, false, true}),
    [](const ::testing::TestParamInfo<stWeldCase>& info) { return "case" + std::to_string(info.index); });

TEST(Welding, LinearWeldTakesLowestIndexAndChangesNothing)
{
    cPointCloud cloud;
    cloud.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    cloud.AddVertex(0.3f, 0.0f, 0.0f, false, 1e-5f);
    cloud.AddVertex(0.1f, 0.0f, 0.0f, false, 1e-5f);
    cloud.GetBoundingBox();
    ASSERT_TRUE(cloud.IsBoundingBoxValid());
    // The stored vertices lie 0.2, 0.1 and 0.1 away, all within 0.25, so index 0 wins by order
    // although it is the farthest.
    tVertex<float>* v = cloud.AddVertex(0.2f, 0.0f, 0.0f, true, 0.25f);
    EXPECT_EQ(v, cloud.GetVertex(0));
    EXPECT_EQ(cloud.GetVertexCount(), 3u);
    EXPECT_TRUE(cloud.IsBoundingBoxValid());
}

TEST(Welding, IndexIgnoresVerticesAddedBeforeThePhase)
{
    cPointCloud cloud;
    tVertex<float>* before = cloud.AddVertex(1.0f, 1.0f, 1.0f, false, 1e-5f);
    cloud.BeginVertexMerging();
    tVertex<float>* inside = cloud.AddVertex(1.0f, 1.0f, 1.0f, true, 1e-5f);
    EXPECT_NE(inside, before);
    EXPECT_EQ(cloud.AddVertex(1.0f, 1.0f, 1.0f, true, 1e-5f), inside);
    EXPECT_EQ(cloud.GetVertexCount(), 2u);
    // Clear ends the phase: the next welding append scans linearly.
    cloud.Clear();
    EXPECT_FALSE(cloud.IsMerging());
    cloud.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    EXPECT_EQ(cloud.AddVertex(0.0f, 0.0f, 0.0f, true, 1e-5f), cloud.GetVertex(0));
}

TEST(Welding, NewIndexedVertexInvalidatesBothBoxes)
{
    cPointCloud cloud;
    cloud.BeginVertexMerging();
    cloud.AddVertex(0.0f, 0.0f, 0.0f, true, 1e-5f);
    cloud.GetBoundingBox();
    cloud.GetVisibleBoundingBox();
    cloud.AddVertex(5.0f, 0.0f, 0.0f, true, 1e-5f);
    EXPECT_FALSE(cloud.IsBoundingBoxValid());
    EXPECT_FALSE(cloud.IsVisibleBoundingBoxValid());
    // A box kept from the first vertex would still end at 0, so 5 shows that it is computed again
    // on request.
    EXPECT_EQ(cloud.GetVisibleBoundingBox().max.x, 5.0f);
}

TEST(Welding, DoublePrecisionFormNarrowsFirst)
{
    cPointCloud cloud;
    cloud.BeginVertexMerging();
    // As a double, 0.1 differs from 0.1f, so at zero tolerance the next call can match only if
    // these values were narrowed before being stored.
    tVertex<float>* a = cloud.AddVertex(0.1, 0.2, 0.3, true, 0.0f);
    EXPECT_EQ(cloud.AddVertex(0.1f, 0.2f, 0.3f, true, 0.0f), a);
}

// The import path: every corner of a 1000 x 1000 grid added through the welding append.
TEST(Welding, GridOfTwoMillionTrianglesHasOneVertexPerGridPoint)
{
    // Gives 1001 x 1001 = 1,002,001 vertices for 2,000,000 triangles; unwelded corners would make
    // 6,000,000.
    constexpr unsigned n = 1000;
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, n);
    ASSERT_EQ(mesh.GetVertexCount(), (n + 1) * (n + 1));
    ASSERT_EQ(mesh.GetTriangleCount(), 2 * n * n);
    EXPECT_FALSE(mesh.IsMerging());
    // Each grid point is one record, found again at its own position.
    for (unsigned k = 0; k < mesh.GetVertexCount(); k += 997)
    {
        const tVertex<float>* v = mesh.GetVertex(k);
        EXPECT_EQ(v->index, k);
        EXPECT_EQ(v->x, std::floor(v->x));
        EXPECT_EQ(v->y, std::floor(v->y));
    }
    mesh.FinishMesh(true);
    EXPECT_TRUE(mesh.IsTopologyValid());
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    EXPECT_EQ(meshtest::CountOpenEdges(mesh), 4 * n);
    std::vector<tPolyline<tVertex<float>>> loops;
    ASSERT_EQ(mesh.GetBoundaryPolylines(loops, false), 1u);
    // The outline has 4000 edges, and a closed loop needs one more point than edges because its
    // start is repeated at the end.
    EXPECT_EQ(loops[0].GetCount(), 4 * n + 1);
    const tAlignedBBox<float>& box = mesh.GetBoundingBox();
    EXPECT_EQ(box.min.x, 0.0f);
    EXPECT_EQ(box.max.y, float(n));
    EXPECT_FLOAT_EQ(mesh.GetVertex(12345)->nz, 1.0f);
}
