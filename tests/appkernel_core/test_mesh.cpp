#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/meshnormals.h"
#include "appkernel/core/pointcloud/cpointclouditerator.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "tests/support/meshbuilders.h"

namespace
{
// Two triangles over a unit square, finished with topology, with some state to carry around.
void BuildSquare(cMesh& mesh)
{
    mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(1.0f, 0.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(1.0f, 1.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(0.0f, 1.0f, 0.0f, false, 1e-5f);
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.AddTriangle(0u, 2u, 3u);
    mesh.FinishMesh(true);
    mesh.GetVertex(1)->flags |= tVertex<float>::FlagSelected;
    mesh.GetVertex(2)->red = 17;
    mesh.GetVertex(3)->deviation = 0.25;
    mesh.GetTriangle(1)->flags = cMeshTriangle::FlagSelected;
    mesh.GetTriangle(1)->region = 0x05000007;
    mesh.GetTriangle(1)->hiddenEdges = 1;
}

tVector3f Normalised(double x, double y, double z)
{
    const double l = std::sqrt(x * x + y * y + z * z);
    return tVector3f(x / l, y / l, z / l);
}
} // namespace

TEST(Mesh, NewMeshAndDisplayListNames)
{
    cMesh a;
    cMesh b(100, 200);
    EXPECT_EQ(a.GetVertexCount(), 0u);
    EXPECT_EQ(a.GetTriangleCount(), 0u);
    EXPECT_FALSE(a.IsTopologyValid());
    EXPECT_EQ(a.GetHighestRegion(), 0u);
    EXPECT_EQ(a.GetDisplayListNames()[1], a.GetDisplayListNames()[0] + 1);
    EXPECT_EQ(b.GetDisplayListNames()[0], a.GetDisplayListNames()[0] + 3);
    EXPECT_EQ(QueryAs<cMesh>(static_cast<IBase*>(&a)), &a);
    EXPECT_EQ(QueryAs<cPointCloud>(static_cast<IBase*>(&a)), static_cast<cPointCloud*>(&a));
    EXPECT_EQ(QueryAs<ITopology>(static_cast<IBase*>(&a)), static_cast<ITopology*>(&a));
    const GUID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(static_cast<IBase*>(&a)->Query(unknown), nullptr);
}

TEST(Mesh, AddTriangleRefusesIncompleteTriangles)
{
    cMesh mesh;
    tVertex<float>* a = mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    tVertex<float>* b = mesh.AddVertex(1.0f, 0.0f, 0.0f, false, 1e-5f);
    tVertex<float>* c = mesh.AddVertex(2.0f, 0.0f, 0.0f, false, 1e-5f);
    EXPECT_EQ(mesh.AddTriangle(a, b, nullptr), nullptr);
    EXPECT_EQ(mesh.AddTriangle(a, b, a), nullptr);
    EXPECT_EQ(mesh.AddTriangle(0u, 1u, 1u), nullptr);
    EXPECT_EQ(mesh.AddTriangle(0u, 1u, 7u), nullptr);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    // Collinear corners still make a triangle; its normal is degenerate.
    cMeshTriangle* t = mesh.AddTriangle(a, b, c);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->neighbours[0], nullptr);
    EXPECT_EQ(t->neighbourEdges[1], 0xFF);
    EXPECT_FALSE(t->HasRegion());
    EXPECT_EQ(t->GetRegionLabel(), 0);
    mesh.FinishMesh(true);
    EXPECT_EQ(t->degenerate, 1);
    EXPECT_EQ(a->GetNormal(), tVector3f());
}

// The bulk appends give what one AddVertex and AddTriangle a row give, rows left out alike, with
// one worker and with all: every fifth row left out from firstBad on (from the first row, from
// none, or only in the last part, so the parts before stay in place), in a mesh that holds a
// vertex and some triangles already. The large cases span several record chunks from a start
// within one; the records behind the last row must be default ones, as a reserve leaves them.
TEST(Mesh, BulkAppendsMatchAddingOneByOne)
{
    constexpr std::uint32_t kChunk = 16384;
    struct stCase
    {
        std::uint32_t vertices, rows, firstBad, triangles;
    };
    const stCase cases[] = {
        {50, 400, 0, 0},
        {50, 400, 400, 0},
        {50, 400, 380, 2},
        {40000, 3 * kChunk + 100, 0, 5},
        {40000, 3 * kChunk + 100, 3 * kChunk + 100, 0},
        {40000, 3 * kChunk + 100, 3 * kChunk + 50, 5},
        {20000, 2 * kChunk, kChunk - 3, 0},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, bad from " << c.firstBad << ", behind " << c.triangles);
        auto position = [](std::uint32_t i, float xyz[3]) {
            xyz[0] = float(i);
            xyz[1] = float(i % 7) * 0.5f;
            xyz[2] = -float(i % 3);
        };
        // From firstBad on, every fifth row names a vertex beyond the mesh, a negative one or one
        // vertex twice (and some name one twice by the pattern); the rows before are all good.
        auto row = [&](std::uint32_t r, std::int64_t idx[3]) {
            idx[0] = r % c.vertices;
            idx[1] = (r * 7 + 1) % c.vertices;
            idx[2] = (r * 13 + 2) % c.vertices;
            if (r < c.firstBad)
                while (idx[2] == idx[0] || idx[2] == idx[1])
                    idx[2] = (idx[2] + 1) % c.vertices;
            else if (r % 5 == 0)
                idx[r % 3] = r % 2 ? std::int64_t(c.vertices) + r : r % 3 ? -1 : idx[(r + 1) % 3];
        };
        cMesh reference;
        for (std::uint32_t i = 0; i < c.vertices; ++i)
        {
            float xyz[3];
            position(i, xyz);
            reference.AddVertex(xyz[0], xyz[1], xyz[2], false, 1e-5f);
        }
        for (std::uint32_t r = 0; r < c.rows; ++r)
        {
            std::int64_t idx[3];
            row(r, idx);
            if (idx[0] >= 0 && idx[1] >= 0 && idx[2] >= 0)
                reference.AddTriangle(unsigned(idx[0]), unsigned(idx[1]), unsigned(idx[2]));
        }
        ASSERT_EQ(reference.GetTriangleCount() < c.rows, c.firstBad < c.rows);
        for (unsigned workers : {1u, 0u})
        {
            const cParallelWorkerLimit limit(workers);
            cMesh mesh;
            mesh.AddVertex(9.0f, 9.0f, 9.0f, false, 1e-5f); // appends go behind what is there
            ASSERT_TRUE(mesh.AppendPositions(c.vertices, [&](std::uint32_t i, float xyz[3]) { position(i, xyz); }));
            for (std::uint32_t k = 0; k < c.triangles; ++k)
                ASSERT_NE(mesh.AddTriangle(0u, k + 1, k + 2), nullptr);
            ASSERT_TRUE(mesh.AppendTriangles(c.rows, [&](std::uint32_t r, std::int64_t idx[3]) {
                row(r, idx);
                for (int k = 0; k < 3; ++k)
                    idx[k] += idx[k] >= 0 ? 1 : 0;
            }));
            ASSERT_EQ(mesh.GetVertexCount(), c.vertices + 1);
            ASSERT_EQ(mesh.GetTriangleCount(), c.triangles + reference.GetTriangleCount());
            unsigned wrong = 0;
            for (unsigned i = 0; i < c.vertices; ++i)
                wrong += mesh.GetVertex(i + 1)->GetPosition() != reference.GetVertex(i)->GetPosition() ||
                         mesh.GetVertex(i + 1)->index != i + 1 || mesh.GetVertex(i + 1)->deviation != FLT_MAX;
            for (unsigned j = 0; j < reference.GetTriangleCount(); ++j)
            {
                const cMeshTriangle& t = *mesh.GetTriangle(c.triangles + j);
                for (int k = 0; k < 3; ++k)
                    wrong += t.corners[k] != mesh.GetVertex(reference.GetTriangle(j)->corners[k]->index + 1);
                wrong += t.HasRegion() || t.neighbours[0] != nullptr || t.flags != 0;
            }
            EXPECT_EQ(wrong, 0u);
            const unsigned vertices = mesh.GetVertexCount(), triangles = mesh.GetTriangleCount();
            IVertexContainer& vertexRecords = *mesh.GetVertexContainer();
            ITriangleContainer& triangleRecords = *mesh.GetTriangleContainer();
            ASSERT_TRUE(vertexRecords.Resize((vertices + kChunk - 1) / kChunk * kChunk));
            ASSERT_TRUE(triangleRecords.Resize((triangles + kChunk - 1) / kChunk * kChunk));
            for (unsigned i = vertices; i < vertexRecords.GetCount(); ++i)
                wrong += vertexRecords.GetVertex(i)->deviation != FLT_MAX || vertexRecords.GetVertex(i)->index != 0;
            for (unsigned j = triangles; j < triangleRecords.GetCount(); ++j)
                wrong += triangleRecords.GetTriangle(j)->region != cMeshTriangle::NoRegion ||
                         triangleRecords.GetTriangle(j)->degenerate != 0;
            EXPECT_EQ(wrong, 0u) << "records behind the appended ones";
        }
    }
}

TEST(Mesh, VertexNormalsAreAngleWeightedAndKeepColours)
{
    // At the origin: a right angle in the z = 0 plane and 45 degrees in the x = 0 plane.
    cMesh mesh;
    mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(1.0f, 0.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(0.0f, 1.0f, 0.0f, false, 1e-5f);
    mesh.AddVertex(0.0f, 1.0f, 1.0f, false, 1e-5f);
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.AddTriangle(0u, 2u, 3u);
    mesh.GetVertex(0)->red = 99;
    mesh.FinishMesh(true);
    const tVector3f expected = Normalised(std::numbers::pi / 4, 0, std::numbers::pi / 2);
    EXPECT_NEAR(mesh.GetVertex(0)->nx, expected.x, 1e-6);
    EXPECT_NEAR(mesh.GetVertex(0)->ny, expected.y, 1e-6);
    EXPECT_NEAR(mesh.GetVertex(0)->nz, expected.z, 1e-6);
    EXPECT_EQ(mesh.GetTriangle(1)->normal, tVector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh.GetVertex(0)->red, 99);
}

// The normals as one triangle at a time forms them, for comparing bit by bit: face normals by
// ComputeFaceNormal, each corner's weight the float angle between its leaving edges (float
// differences, widened), the terms summed in triangle order and normalised.
std::vector<tVector3f> ScalarVertexNormals(cMesh& mesh)
{
    std::vector<tVector3f> sums(mesh.GetVertexCount(), tVector3f(0.0f, 0.0f, 0.0f));
    for (unsigned j = 0; j < mesh.GetTriangleCount(); ++j)
    {
        cMeshTriangle t = *mesh.GetTriangle(j);
        ComputeFaceNormal(t);
        for (int k = 0; k < 3; ++k)
        {
            const tVertex<float>& c = *t.corners[k];
            const tVertex<float>& p = *t.corners[(k + 1) % 3];
            const tVertex<float>& q = *t.corners[(k + 2) % 3];
            const tVector3d e1(tVector3f(p.x - c.x, p.y - c.y, p.z - c.z));
            const tVector3d e2(tVector3f(q.x - c.x, q.y - c.y, q.z - c.z));
            const double l1 = e1.LengthSquared(), l2 = e2.LengthSquared();
            float weight = 0.0f;
            if (!(l1 < DBL_EPSILON || l2 < DBL_EPSILON))
                weight = static_cast<float>(std::acos(std::clamp(e1.Dot(e2) / std::sqrt(l1 * l2), -1.0, 1.0)));
            tVector3f& sum = sums[c.index];
            sum.x += static_cast<float>(double(t.normal.x) * weight);
            sum.y += static_cast<float>(double(t.normal.y) * weight);
            sum.z += static_cast<float>(double(t.normal.z) * weight);
        }
    }
    for (tVector3f& n : sums)
    {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (double(length) >= DBL_EPSILON)
            n = tVector3f(n.x * (1.0 / double(length)), n.y * (1.0 / double(length)), n.z * (1.0 / double(length)));
    }
    return sums;
}

// A NaN's sign depends on which edge direction the weight took, which the scalar formulae above
// need not share.
bool SameBitsOrBothNaN(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Normals are formed several triangles at a time: every count of triangles, so that each kind of
// triangle sits in every lane and in the odd ones left at the end of a range, gives what one at a
// time gives.
// The vertices' flag words look like NaN, so a lane that takes them in for a position shows.
TEST(Mesh, VertexNormalsMatchOneTriangleAtATimeInEveryLane)
{
    const float corners[][3][3] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},           // right angle
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},           // collinear: degenerate
        {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}},           // two corners at one point
        {{0, 0, 0}, {1, 0, 0}, {0.5f, 1e-7f, 0}},    // sliver
        {{0, 0, 0}, {1e-9f, 0, 0}, {0, 1e-9f, 0}},   // tiny: short edges, degenerate
        {{0, 0, 0}, {1e20f, 1e20f, 0}, {0, 1, 0}},   // huge
        {{3, 3, 3}, {3, 3, 3}, {3, 3, 3}},           // a point
        {{0, 0, 0}, {1, 1, 1}, {1, 1, 1.0000001f}},  // nearly zero angle
        {{0, 0, 0}, {1, 0, 0}, {-1, 1e-6f, 0}},      // angle near pi
        {{0, 0, 0}, {1, 0, 0}, {NAN, 0, 0}},         // an undefined corner
        {{-2, 1, 0.5f}, {0.25f, -3, 1}, {1, 2, -1}}, // general
        {{1, 1, 0}, {1, 0, 1}, {0, 1, 1}},           // equilateral
    };
    constexpr unsigned kinds = std::size(corners);
    // Up to a few triangles per range (four ranges a processor), then enough for the wider steps
    // in every range.
    std::vector<unsigned> counts;
    for (unsigned count = 1; count <= kinds + 5; ++count)
        counts.push_back(count);
    for (const unsigned perRange : {4u, 7u, 13u})
        counts.push_back(perRange * 4 * ProcessorCount + 3);
    for (const unsigned count : counts)
    {
        cMesh mesh;
        for (unsigned j = 0; j < count; ++j)
        {
            unsigned idx[3];
            for (int k = 0; k < 3; ++k)
            {
                const float* p = corners[(j * 5) % kinds][k];
                tVertex<float>* v = mesh.AddVertex(p[0] + j, p[1], p[2], false, 0.0f);
                v->flags = 0x7FC00000 | tVertex<float>::FlagSelected;
                idx[k] = v->index;
            }
            // Every second triangle shares its first corner with the one before.
            if (j % 2 == 1)
                idx[0] = mesh.GetTriangle(j - 1)->corners[1]->index;
            ASSERT_NE(mesh.AddTriangle(idx), nullptr);
        }
        mesh.FinishMesh(false);
        const std::vector<tVector3f> expected = ScalarVertexNormals(mesh);
        // Then again on one thread in triangle order, as for index words that are not positions.
        for (const bool renumbered : {false, true})
        {
            if (renumbered)
            {
                for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
                    mesh.GetVertex(i)->index = mesh.GetVertexCount() - 1 - i;
                mesh.ComputeVertexNormals(true);
            }
            for (unsigned j = 0; j < count; ++j)
            {
                cMeshTriangle t = *mesh.GetTriangle(j);
                ComputeFaceNormal(t);
                EXPECT_EQ(std::memcmp(&t.normal, &mesh.GetTriangle(j)->normal, sizeof t.normal), 0)
                    << count << " " << j;
                EXPECT_EQ(t.degenerate, mesh.GetTriangle(j)->degenerate) << count << " " << j;
            }
            for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            {
                const tVertex<float>& v = *mesh.GetVertex(i);
                EXPECT_TRUE(SameBitsOrBothNaN(v.nx, expected[i].x) && SameBitsOrBothNaN(v.ny, expected[i].y) &&
                            SameBitsOrBothNaN(v.nz, expected[i].z))
                    << count << " " << renumbered << " " << i << ": " << v.nx << " " << v.ny << " " << v.nz
                    << " instead of " << expected[i].x << " " << expected[i].y << " " << expected[i].z;
            }
        }
    }
}

TEST(Mesh, CopyKeepsRecordsAndLinks)
{
    cMesh source;
    BuildSquare(source);
    const cMesh copy(source);
    cMesh& c = const_cast<cMesh&>(copy);
    ASSERT_EQ(c.GetVertexCount(), 4u);
    ASSERT_EQ(c.GetTriangleCount(), 2u);
    EXPECT_TRUE(c.IsTopologyValid());
    EXPECT_TRUE(c.GetVertex(1)->IsSelected());
    EXPECT_EQ(c.GetVertex(2)->red, 17);
    EXPECT_EQ(c.GetVertex(3)->deviation, 0.25);
    EXPECT_EQ(c.GetTriangle(1)->region, 0x05000007u);
    EXPECT_EQ(c.GetTriangle(1)->flags, cMeshTriangle::FlagSelected);
    EXPECT_EQ(c.GetTriangle(1)->hiddenEdges, 0);
    EXPECT_EQ(c.GetTriangle(0)->normal, source.GetTriangle(0)->normal);
    EXPECT_EQ(c.GetTriangle(0)->neighbours[2], c.GetTriangle(1));
    EXPECT_EQ(c.GetTriangle(1)->corners[2], c.GetVertex(3));
    EXPECT_EQ(meshtest::CountInconsistentLinks(c), 0u);
    EXPECT_EQ(source.GetTriangle(1)->region, 0x05000007u);
    EXPECT_NE(c.GetDisplayListNames()[0], source.GetDisplayListNames()[0]);

    // A copy claims links only when the source had them.
    cMesh unlinked;
    unlinked.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    EXPECT_FALSE(cMesh(unlinked).IsTopologyValid());
    EXPECT_EQ(cMesh(cMesh()).GetVertexCount(), 0u);
}

TEST(Mesh, AppendKeepsFlagsRegionsAndLinks)
{
    cMesh mesh;
    BuildSquare(mesh);
    cMesh other;
    BuildSquare(other);
    other.GetTriangle(0)->region = 0x00000003;
    mesh.Append(other);
    ASSERT_EQ(mesh.GetVertexCount(), 8u);
    ASSERT_EQ(mesh.GetTriangleCount(), 4u);
    EXPECT_EQ(mesh.GetTriangle(2)->region, 0x00000003u);
    EXPECT_EQ(mesh.GetTriangle(3)->region, 0x05000007u);
    EXPECT_EQ(mesh.GetTriangle(3)->flags, cMeshTriangle::FlagSelected);
    EXPECT_EQ(mesh.GetTriangle(2)->neighbours[2], mesh.GetTriangle(3));
    EXPECT_EQ(mesh.GetTriangle(3)->corners[0], mesh.GetVertex(4));
    EXPECT_TRUE(mesh.GetVertex(5)->IsSelected());
    EXPECT_EQ(mesh.GetVertex(7)->index, 7u);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    EXPECT_EQ(meshtest::CountOpenEdges(mesh), 8u);
    EXPECT_EQ(other.GetTriangle(0)->region, 0x00000003u);
    EXPECT_TRUE(mesh.GetBoundingBox().IsValid());

    cMesh empty;
    mesh.Append(empty);
    EXPECT_EQ(mesh.GetTriangleCount(), 4u);
}

TEST(Mesh, FlipReversesOrientationAndKeepsNeighbours)
{
    cMesh mesh;
    meshtest::BuildSphere(mesh, 8, 12);
    mesh.FinishMesh(true);
    std::vector<std::array<cMeshTriangle*, 3>> before;
    std::vector<tVector3f> normals;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        before.push_back({t->neighbours[0], t->neighbours[1], t->neighbours[2]});
        normals.push_back(t->normal);
    }
    const tVector3f vertexNormal = mesh.GetVertex(5)->GetNormal();
    mesh.FlipNormals();
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        EXPECT_EQ(t->normal, -normals[i]);
        EXPECT_EQ(t->neighbours[1], before[i][1]);
        EXPECT_EQ(t->neighbours[0], before[i][2]);
        EXPECT_EQ(t->neighbours[2], before[i][0]);
    }
    EXPECT_NEAR(mesh.GetVertex(5)->nx, -vertexNormal.x, 1e-6);
    EXPECT_NEAR(mesh.GetVertex(5)->nz, -vertexNormal.z, 1e-6);
    EXPECT_FALSE(mesh.IsDisplayListValid());
}

TEST(Mesh, TransformAndScale)
{
    cMesh mesh;
    BuildSquare(mesh);
    tVertex<float>* unset = mesh.AddVertex(FLT_MAX, 1.0f, 2.0f, false, 1e-5f);
    // A quarter turn about z, then a shift along x.
    tMatrix34d m;
    m.e[0] = 0;
    m.e[1] = -1;
    m.e[4] = 1;
    m.e[5] = 0;
    m.e[3] = 10;
    mesh.SetDisplayListValid(true);
    mesh.TransformVertices(m);
    EXPECT_FALSE(mesh.IsDisplayListValid());
    EXPECT_FALSE(mesh.IsBoundingBoxValid());
    EXPECT_EQ(mesh.GetVertex(1)->GetPosition(), tVector3f(10.0f, 1.0f, 0.0f));
    EXPECT_EQ(unset->x, FLT_MAX);
    EXPECT_EQ(unset->y, 1.0f);
    mesh.GetTriangle(0)->normal = tVector3f(1.0f, 0.0f, 0.0f);
    mesh.TransformVertices(m);
    EXPECT_NEAR(mesh.GetTriangle(0)->normal.y, 1.0f, 1e-7);

    cMesh scaled;
    BuildSquare(scaled);
    const tVector3f n = scaled.GetVertex(2)->GetNormal();
    scaled.Scale(2.0f);
    EXPECT_EQ(scaled.GetVertex(2)->GetPosition(), tVector3f(2.0f, 2.0f, 0.0f));
    EXPECT_EQ(scaled.GetVertex(2)->GetNormal(), n);
    EXPECT_EQ(scaled.GetBoundingBox().max.x, 2.0f);

    // A half turn about z around (1, 0, 0) takes (2, 0, 0) to (0, 0, 0).
    cMesh pivoted;
    pivoted.AddVertex(2.0f, 0.0f, 0.0f, false, 1e-5f);
    tMatrix34d half;
    half.e[0] = -1;
    half.e[5] = -1;
    const float pivot[3] = {1.0f, 0.0f, 0.0f};
    pivoted.TransformAboutPoint(half, pivot);
    EXPECT_EQ(pivoted.GetVertex(0)->GetPosition(), tVector3f(0.0f, 0.0f, 0.0f));
}

TEST(Mesh, RemoveUnusedVertices)
{
    cMesh mesh;
    BuildSquare(mesh);
    EXPECT_FALSE(mesh.RemoveUnusedVertices());
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_FALSE(mesh.GetVertex(i)->flags & tVertex<float>::FlagMark);

    cMesh loose;
    BuildSquare(loose);
    loose.AddVertex(9.0f, 9.0f, 9.0f, false, 1e-5f);
    loose.AddVertex(8.0f, 8.0f, 8.0f, false, 1e-5f)->SetInvalid(true);
    loose.AddVertex(7.0f, 7.0f, 7.0f, false, 1e-5f);
    ASSERT_EQ(loose.GetVertexCount(), 7u);
    EXPECT_TRUE(loose.RemoveUnusedVertices());
    ASSERT_EQ(loose.GetVertexCount(), 5u);
    EXPECT_EQ(loose.GetVertex(0)->x, 0.0f);
    EXPECT_EQ(loose.GetVertex(4)->x, 8.0f);
    EXPECT_TRUE(loose.GetVertex(4)->IsInvalid());
    EXPECT_EQ(loose.GetTriangle(0)->corners[1], loose.GetVertex(1));
    EXPECT_EQ(loose.GetVertex(3)->index, 3u);
    EXPECT_FALSE(cMesh().RemoveUnusedVertices());
}

TEST(Mesh, ClearResetAndIterators)
{
    cMesh mesh;
    BuildSquare(mesh);
    mesh.GetVertex(0)->SetInvalid(true);
    IPointsIterator* it = nullptr;
    mesh.CreateIterator(it);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->GetCount(), 4u);
    EXPECT_EQ(it->Current(), mesh.GetVertex(1));
    delete it;
    mesh.Reset();
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    EXPECT_FALSE(mesh.IsTopologyValid());
    EXPECT_FALSE(mesh.GetBoundingBox().IsValid());
}
