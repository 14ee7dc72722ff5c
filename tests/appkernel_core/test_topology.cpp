/*
 * Checks how a mesh links triangles across shared edges, and what it derives from those links:
 * boundaries, vertex rings, connected parts and areas. Slot k of a triangle stands for the edge
 * from corner k to the next corner, and holds the neighbour there together with the number of the
 * same edge on the neighbour's side. Two edges link when they join the same vertices in opposite
 * directions. The links are read after FinishMesh or BuildTopology has run. Two larger meshes are
 * also finished once in parallel and once serially, and the results must agree exactly.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "appkernel/core/interfaces/itriiterator.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "tests/support/meshbuilders.h"

namespace
{
// Vertices at the given positions, triangles by index, finished with topology.
void BuildMesh(cMesh& mesh, std::initializer_list<std::array<float, 3>> points,
               std::initializer_list<std::array<unsigned, 3>> triangles)
{
    // The triangles name these points by their place in the list, so every point must become a
    // vertex of its own, in this order.
    for (const auto& p : points)
        mesh.AddVertex(p[0], p[1], p[2], false, 1e-5f);
    // A failed assertion leaves this helper only: the mesh stays unfinished and the calling test
    // runs on.
    for (const auto& t : triangles)
        ASSERT_NE(mesh.AddTriangle(t[0], t[1], t[2]), nullptr);
    mesh.FinishMesh(true);
}

// A fan of `count` triangles around vertex 0 at the origin, closed or open.
void BuildFan(cMesh& mesh, unsigned count, bool closed)
{
    mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
    // In a closed fan the last triangle reuses the first rim vertex. An open one needs an extra
    // vertex: 5 triangles have 6 on the rim.
    const unsigned rim = closed ? count : count + 1;
    for (unsigned i = 0; i < rim; ++i)
    {
        // The open fan divides the circle into count + 2 steps. For 5 triangles the rim ends at
        // 5/7 of the circle, which leaves a gap of two steps.
        const double a = 2 * 3.141592653589793 * i / (closed ? count : count + 2);
        mesh.AddVertex(std::cos(a), std::sin(a), 0.0, false, 1e-5f);
    }
    // The remainder closes the fan: with 6 triangles the last one gets corners 0, 6 and 1. In an
    // open fan it never wraps, so the last of 5 gets 0, 5 and 6.
    for (unsigned i = 0; i < count; ++i)
        mesh.AddTriangle(0u, 1 + i, 1 + (i + 1) % rim);
    mesh.FinishMesh(true);
}

// A bumpy grid of 4608 triangles (enough for the finish to go parallel) with fins on 200 of its
// edges: a third triangle on each, and on every other one a fourth running the other way, so that
// which edges link depends on the order of the crowded pairs.
void BuildFinnedGrid(cMesh& mesh)
{
    constexpr unsigned n = 48;
    // Vertices go in row by row, so the one at (x, y) has index y * 49 + x, which the fins below
    // rely on.
    for (unsigned y = 0; y <= n; ++y)
        for (unsigned x = 0; x <= n; ++x)
            mesh.AddVertex(float(x), float(y), 0.1f * float((7 * x + 3 * y) % 5), false, 1e-6f);
    meshtest::AddGridTriangles(mesh, 0, n, n);
    for (unsigned i = 0; i < 200; ++i)
    {
        // This is row (7 * i) % 49 times 49 plus column (13 * i) % 48; for i = 10, row 21 and
        // column 34 give 1063. The column stays below 48, so a + 1 is in the same row. Rows repeat
        // after 7 steps and columns after 48, so a pair would first recur after 336 and the 200
        // edges are all different.
        const unsigned a = (7 * i) % (n + 1) * (n + 1) + (13 * i) % n;
        // p is read again after a vertex has been added, so vertex records must keep their
        // addresses while the mesh grows.
        const tVertex<float>* p = mesh.GetVertex(a);
        // The count before the add is the index of the next vertex; on odd passes the second new
        // vertex is apex + 1.
        const unsigned apex = mesh.GetVertexCount();
        mesh.AddVertex(p->x + 0.5f, p->y + 0.3f, 2.0f + float(i % 3), false, 1e-6f);
        mesh.AddTriangle(a, a + 1, apex);
        if (i % 2)
        {
            mesh.AddVertex(p->x + 0.5f, p->y - 0.3f, -1.0f, false, 1e-6f);
            mesh.AddTriangle(a + 1, a, apex + 1);
        }
    }
}

std::vector<unsigned> RingIndices(const tArray<tVertex<float>*>& ring)
{
    std::vector<unsigned> out;
    for (unsigned i = 0; i < ring.GetCount(); ++i)
        out.push_back(ring[i]->index);
    return out;
}
} // namespace

TEST(Topology, OppositeEdgesLinkAndSameDirectionStaysOpen)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    cMeshTriangle* a = mesh.GetTriangle(0);
    cMeshTriangle* b = mesh.GetTriangle(1);
    // Edge 2 of a runs from vertex 2 to 0 and edge 0 of b from 0 to 2, so they meet.
    EXPECT_EQ(a->neighbours[2], b);
    EXPECT_EQ(a->neighbourEdges[2], 0);
    EXPECT_EQ(b->neighbours[0], a);
    EXPECT_EQ(b->neighbourEdges[0], 2);
    // Two triangles have six edge slots, and the one link fills two of them.
    EXPECT_EQ(meshtest::CountOpenEdges(mesh), 4u);

    cMesh reversed;
    // The second triangle now also runs from 2 to 0. Equal directions do not link, so all six
    // slots stay open, yet each of the four vertices is listed once.
    BuildMesh(reversed, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {2, 0, 3}});
    EXPECT_EQ(meshtest::CountOpenEdges(reversed), 6u);
    std::deque<tVertex<float>*> ends;
    EXPECT_EQ(reversed.GetBoundaryVertices(ends), 4u);
}

TEST(Topology, ThirdTriangleOnAnEdgeStaysUnlinked)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1}},
              {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}});
    // Triangles 1 and 2 both run the edge from 1 to 0 and both fit triangle 0; the lower index
    // gets the link. The one left over has a null neighbour and 0xFF as its edge number.
    EXPECT_EQ(mesh.GetTriangle(0)->neighbours[0], mesh.GetTriangle(1));
    EXPECT_EQ(mesh.GetTriangle(1)->neighbours[0], mesh.GetTriangle(0));
    EXPECT_EQ(mesh.GetTriangle(2)->neighbours[0], nullptr);
    EXPECT_EQ(mesh.GetTriangle(2)->neighbourEdges[0], 0xFF);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
}

TEST(Topology, CrowdedEdgesLinkInCellOrderThenIndexOrder)
{
    // Four triangles on the edge (0, 1). Triangle 0 reaches the far corner of the box, so it comes
    // after the three that lie in one cell: 1 and 2 are linked, 0 and 3 stay open. In index order
    // alone 0 and 1 would be linked.
    cMesh mesh;
    BuildMesh(
        mesh,
        {{0.1f, 0.1f, 0.1f}, {0.4f, 0.1f, 0.1f}, {8, 8, 8}, {0.2f, 0.3f, 0.1f}, {0.2f, 0.1f, 0.3f}, {0.3f, 0.2f, 0.4f}},
        {{1, 0, 2}, {0, 1, 3}, {1, 0, 4}, {0, 1, 5}});
    // Triangles 3 and 0 also run the edge in opposite directions but stay open, so this crowded
    // edge yields a single linked pair.
    EXPECT_EQ(mesh.GetTriangle(1)->neighbours[0], mesh.GetTriangle(2));
    EXPECT_EQ(mesh.GetTriangle(2)->neighbours[0], mesh.GetTriangle(1));
    EXPECT_EQ(mesh.GetTriangle(0)->neighbours[0], nullptr);
    EXPECT_EQ(mesh.GetTriangle(3)->neighbours[0], nullptr);
    EXPECT_EQ(mesh.GetTriangle(3)->neighbourEdges[0], 0xFF);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);

    // A triangle whose first two corners became one vertex: its two edges between that vertex and
    // the third corner run opposite ways and meet each other; the edge from the vertex to itself
    // stays open.
    cMesh degenerate;
    BuildMesh(degenerate, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    cMeshTriangle* t = degenerate.GetTriangle(0);
    t->corners[1] = t->corners[0];
    EXPECT_TRUE(degenerate.BuildTopology());
    EXPECT_EQ(t->neighbours[0], nullptr);
    // A neighbour can be the triangle itself, so code that walks the links must not assume that
    // each step reaches another triangle.
    EXPECT_EQ(t->neighbours[1], t);
    EXPECT_EQ(t->neighbourEdges[1], 2);
    EXPECT_EQ(t->neighbours[2], t);
    EXPECT_EQ(t->neighbourEdges[2], 1);
}

TEST(Topology, RebuildLeavesFullyLinkedTrianglesAlone)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, {{0, 1, 2}, {0, 2, 3}, {3, 2, 4}});
    cMeshTriangle* a = mesh.GetTriangle(0);
    cMeshTriangle* b = mesh.GetTriangle(1);
    cMeshTriangle* c = mesh.GetTriangle(2);
    ASSERT_EQ(b->neighbours[1], c);
    // a fully linked (to itself), b and c cleared: b finds c again, but a takes no part.
    for (int k = 0; k < 3; ++k)
    {
        // These links are false on purpose: they only fill all slots of a, so that the rebuild has
        // nothing to look for there.
        a->neighbours[k] = a;
        b->neighbours[k] = nullptr;
        c->neighbours[k] = nullptr;
    }
    EXPECT_TRUE(mesh.BuildTopology());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a->neighbours[k], a);
    // The edge b shares with a stays open because a has no free slot. A rebuild adds to existing
    // links; it does not first discard them.
    EXPECT_EQ(b->neighbours[0], nullptr);
    EXPECT_EQ(b->neighbours[1], c);
    EXPECT_EQ(c->neighbours[0], b);
    EXPECT_EQ(c->neighbourEdges[0], 1);
}

TEST(Topology, TrianglesAcrossCellsAreLinkedAndMarksAreCleared)
{
    // The diagonal of the square joins opposite corners of the box: its triangles span cells.
    cMesh mesh;
    BuildMesh(mesh,
              {{0, 0, 0}, {8, 0, 0}, {8, 8, 8}, {0, 8, 8}, {0.1f, 0.1f, 0.1f}, {0.2f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.1f}},
              {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(mesh.GetTriangle(0)->neighbours[2], mesh.GetTriangle(1));
    EXPECT_EQ(mesh.GetTriangle(1)->neighbours[0], mesh.GetTriangle(0));
    EXPECT_EQ(mesh.GetTriangle(1)->neighbourEdges[0], 2);
    // A leftover mark would do harm later, because removing triangles by FlagMark would take these
    // along.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_FALSE(mesh.GetTriangle(i)->IsMarked());
}

TEST(Topology, SingleTriangleBoundary)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    std::vector<tPolyline<tVertex<float>>> loops;
    ASSERT_EQ(mesh.GetBoundaryPolylines(loops, false), 1u);
    // A closed loop repeats its first vertex at the end, so three corners give four entries.
    ASSERT_EQ(loops[0].GetCount(), 4u);
    EXPECT_EQ(loops[0][0]->index, loops[0][3]->index);
    std::deque<tVertex<float>*> ends;
    EXPECT_EQ(mesh.GetBoundaryVertices(ends), 3u);
    // The order is by address, not by vertex index; std::less gives pointers a total order.
    EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end(), std::less<tVertex<float>*>()));
}

TEST(Topology, SelectedBoundaryFollowsTheSelection)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 4);
    mesh.FinishMesh(true);
    // Select the two triangles of the square (1, 1); one of them hidden does not count.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        const float cx = (t->corners[0]->x + t->corners[1]->x + t->corners[2]->x) / 3;
        const float cy = (t->corners[0]->y + t->corners[1]->y + t->corners[2]->y) / 3;
        // The centroids of the two halves lie strictly inside their square, so the open
        // comparisons choose these two and no others.
        if (cx > 1 && cx < 2 && cy > 1 && cy < 2)
            t->Select();
    }
    std::vector<tPolyline<tVertex<float>>> loops;
    // Edges between selected and unselected triangles count as boundary here although they are
    // linked. The shared diagonal does not, which leaves four corners plus the repeated first one.
    ASSERT_EQ(mesh.GetBoundaryPolylines(loops, true), 1u);
    EXPECT_EQ(loops[0].GetCount(), 5u);
}

TEST(Topology, ClosedSphereLinksConsistentlyAndAlikeOnOneWorker)
{
    cMesh mesh;
    meshtest::BuildSphere(mesh, 500, 1000);
    ASSERT_GT(mesh.GetTriangleCount(), 990000u);
    mesh.FinishMesh(true);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    EXPECT_EQ(meshtest::CountOpenEdges(mesh), 0u);
    std::vector<tPolyline<tVertex<float>>> loops;
    EXPECT_EQ(mesh.GetBoundaryPolylines(loops, false), 0u);
    std::deque<tVertex<float>*> ends;
    EXPECT_EQ(mesh.GetBoundaryVertices(ends), 0u);
    // With no open edge, no vertex may receive the bit.
    mesh.MarkBoundaryVertices(64);
    unsigned marked = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        marked += (mesh.GetVertex(i)->flags & 64) != 0;
    EXPECT_EQ(marked, 0u);

    cMesh serial;
    meshtest::BuildSphere(serial, 500, 1000);
    {
        // The limit lives only in this block, so it covers the finish and nothing after it.
        cParallelWorkerLimit one(1);
        serial.FinishMesh(true);
    }
    ASSERT_EQ(serial.GetTriangleCount(), mesh.GetTriangleCount());
    unsigned differences = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle* a = mesh.GetTriangle(i);
        const cMeshTriangle* b = serial.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
        {
            // Pointers cannot be compared between two meshes, so a link becomes a number: the
            // neighbour's first corner index times 7 plus the edge. Corner 10 and edge 2 give 72;
            // -1 stands for an open edge.
            const long ia =
                a->neighbours[k] ? long(a->neighbours[k]->corners[0]->index) * 7 + a->neighbourEdges[k] : -1;
            const long ib =
                b->neighbours[k] ? long(b->neighbours[k]->corners[0]->index) * 7 + b->neighbourEdges[k] : -1;
            differences += ia != ib;
        }
        // Normals are compared without tolerance, so the number of workers must not change even
        // the rounding of a result.
        differences += a->normal != b->normal;
    }
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        differences += mesh.GetVertex(i)->GetNormal() != serial.GetVertex(i)->GetNormal();
    EXPECT_EQ(differences, 0u);
}

// A small mesh finishes on the calling thread alone; that path must give the mesh the workers give.
TEST(Topology, SerialFinishGivesTheMeshOfTheParallelOne)
{
    cMesh parallel, serial;
    BuildFinnedGrid(parallel);
    BuildFinnedGrid(serial);
    // The grid's 4608 triangles, 200 fins and 100 reversed fins make 4908.
    ASSERT_GE(parallel.GetTriangleCount(), 4096u) << "large enough to finish in parallel";
    parallel.FinishMesh(true);
    {
        const cSerialLoops alone(true);
        serial.FinishMesh(true);
    }
    ASSERT_EQ(serial.GetTriangleCount(), parallel.GetTriangleCount());
    // Each mesh has its own table from triangle address to index. A link to a triangle outside the
    // mesh makes at() throw and fails the test.
    std::map<const cMeshTriangle*, long> indexOf[2];
    for (unsigned i = 0; i < parallel.GetTriangleCount(); ++i)
    {
        indexOf[0][parallel.GetTriangle(i)] = i;
        indexOf[1][serial.GetTriangle(i)] = i;
    }
    unsigned differences = 0, open = 0;
    for (unsigned i = 0; i < parallel.GetTriangleCount(); ++i)
    {
        const cMeshTriangle* a = parallel.GetTriangle(i);
        const cMeshTriangle* b = serial.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
        {
            // The edge number is below 4, so index times 4 plus edge is unique: triangle 10 and
            // edge 2 give 42.
            const long na = a->neighbours[k] ? indexOf[0].at(a->neighbours[k]) * 4 + a->neighbourEdges[k] : -1;
            const long nb = b->neighbours[k] ? indexOf[1].at(b->neighbours[k]) * 4 + b->neighbourEdges[k] : -1;
            differences += na != nb;
            // Only the parallel mesh is counted. The bound tested below, 192 + 200 = 392, is a low
            // one, since each of the 300 fins also has two free edges at its apex.
            open += na < 0;
        }
        differences += a->normal != b->normal;
    }
    for (unsigned i = 0; i < parallel.GetVertexCount(); ++i)
        differences += parallel.GetVertex(i)->GetNormal() != serial.GetVertex(i)->GetNormal();
    EXPECT_EQ(differences, 0u);
    // The grid's rim, and on the finned edges the triangles left over.
    EXPECT_GT(open, 4u * 48u + 200u);
    EXPECT_EQ(meshtest::CountInconsistentLinks(parallel), 0u);
}

TEST(Topology, SphereWithoutCapHasOneBoundaryLoop)
{
    constexpr unsigned segments = 1000;
    cMesh mesh;
    meshtest::BuildSphere(mesh, 500, segments, false);
    mesh.FinishMesh(true);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    std::vector<tPolyline<tVertex<float>>> loops;
    ASSERT_EQ(mesh.GetBoundaryPolylines(loops, false), 1u);
    // The loop names its first vertex twice, hence 1001 entries, while the vertex list further
    // down holds each of the 1000 once.
    EXPECT_EQ(loops[0].GetCount(), segments + 1);
    std::deque<tVertex<float>*> ends;
    EXPECT_EQ(mesh.GetBoundaryVertices(ends), segments);
}

TEST(Topology, OneRingOfSingleTriangleAndClosedFan)
{
    cMesh single;
    BuildMesh(single, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    tArray<tVertex<float>*> ring;
    cMesh::tCornerList corners;
    bool boundary = false;
    cMeshTriangle* s = single.GetTriangle(0);
    EXPECT_EQ(single.GetVertexOneRing(1, s, boundary, ring, &corners), 2u);
    EXPECT_TRUE(boundary);
    EXPECT_EQ(RingIndices(ring), (std::vector<unsigned>{2, 0}));
    ASSERT_EQ(corners.size(), 2u);
    // Each ring vertex comes with a triangle and the corner at which it sits there, in the same
    // order as the ring.
    EXPECT_EQ(corners[0], std::make_pair(s, static_cast<unsigned char>(2)));
    EXPECT_EQ(corners[1], std::make_pair(s, static_cast<unsigned char>(0)));

    cMesh fan;
    BuildFan(fan, 6, true);
    cMeshTriangle* start = fan.GetTriangle(2);
    EXPECT_EQ(fan.GetVertexOneRing(0, start, boundary, ring, &corners), 6u);
    // The flag was still true from the call before, so false shows that the call writes it for
    // inner vertices too.
    EXPECT_FALSE(boundary);
    EXPECT_EQ(ring[5], start->corners[1]);
    const std::vector<unsigned> indices = RingIndices(ring);
    // The ring array is reused as well. Had the old entries stayed, vertex 0 would be among the
    // indices and the set would hold seven.
    EXPECT_EQ(std::set<unsigned>(indices.begin(), indices.end()).size(), 6u);
}

TEST(Topology, OneRingOfBoundaryVertexFromTheMiddleOfItsFan)
{
    cMesh fan;
    BuildFan(fan, 5, false);
    tArray<tVertex<float>*> ring;
    bool boundary = false;
    // Triangle 2 has fan on both sides, so the walk must first go back to an open edge to list all
    // six rim vertices.
    EXPECT_EQ(fan.GetVertexOneRing(0, fan.GetTriangle(2), boundary, ring, nullptr), 6u);
    EXPECT_TRUE(boundary);
    // From one boundary neighbour to the other, in fan order.
    const std::vector<unsigned> indices = RingIndices(ring);
    EXPECT_TRUE(indices == (std::vector<unsigned>{6, 5, 4, 3, 2, 1}) ||
                indices == (std::vector<unsigned>{1, 2, 3, 4, 5, 6}));

    // From the first triangle of a long open fan the walk stops at 30 ring vertices; from its last
    // one the backward sweep and forward walk list the whole fan.
    cMesh longFan;
    BuildFan(longFan, 60, false);
    // The fan has 61 rim vertices, so the returned count must not be taken for the full number of
    // neighbours.
    EXPECT_EQ(longFan.GetVertexOneRing(0, longFan.GetTriangle(0), boundary, ring, nullptr), 30u);
    EXPECT_EQ(longFan.GetVertexOneRing(0, longFan.GetTriangle(59), boundary, ring, nullptr), 61u);
}

TEST(Topology, OneRingSurvivesALinkToAForeignTriangle)
{
    cMesh fan;
    BuildFan(fan, 6, true);
    cMesh other;
    BuildFan(other, 3, true);
    // Edges 0 and 2 are the ones that meet at the centre, so a walk in either direction ends up in
    // the other mesh. That closed fan never leads back to the start, and only a limit on the steps
    // ends the walk.
    fan.GetTriangle(3)->neighbours[0] = other.GetTriangle(0);
    fan.GetTriangle(3)->neighbours[2] = other.GetTriangle(1);
    tArray<tVertex<float>*> ring;
    bool boundary = false;
    EXPECT_LE(fan.GetVertexOneRing(0, fan.GetTriangle(0), boundary, ring, nullptr), 203u);
}

TEST(Topology, RingsOfAGridVertex)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 6);
    mesh.FinishMesh(true);
    // The centre is found by position, so the test does not depend on how the grid numbers its
    // vertices.
    unsigned centre = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertex(i)->x == 3.0f && mesh.GetVertex(i)->y == 3.0f)
            centre = i;
    tArray<tVertex<float>*> out;
    EXPECT_EQ(mesh.GetNeighbours(centre, 1, out), 6u);
    EXPECT_EQ(mesh.GetNeighbours(centre, 0, out), 0u);
    // The start vertex was hidden: it stays hidden, and hidden neighbours are not listed.
    mesh.GetVertex(centre)->SetVisible(false);
    const unsigned rings2 = mesh.GetNeighbours(mesh.GetVertex(centre), 2, out);
    // The first ring has 6 vertices and the second 12; the result holds both.
    EXPECT_EQ(rings2, 18u);
    EXPECT_FALSE(mesh.GetVertex(centre)->IsVisible());
    std::set<tVertex<float>*> unique;
    for (unsigned i = 0; i < out.GetCount(); ++i)
    {
        unique.insert(out[i]);
        EXPECT_NE(out[i], mesh.GetVertex(centre));
        EXPECT_TRUE(out[i]->IsVisible());
    }
    EXPECT_EQ(unique.size(), 18u);
    // An index past the end gives an empty result, not a failure.
    EXPECT_EQ(mesh.GetNeighbours(mesh.GetVertexCount() + 5, 1, out), 0u);
}

TEST(Topology, ConnectedComponentsAndArea)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}},
              {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}});
    tArray<tVertex<float>*> square;
    EXPECT_EQ(mesh.CollectConnectedVertices(1u, square, nullptr), 4u);
    EXPECT_EQ(mesh.ComputeArea(square, nullptr), 1.0);
    const double limit = 0.25;
    // The result is the area of one of the two triangles: neither the full 1.0 nor the limit
    // itself. With a limit the value is therefore not the area of the whole set.
    EXPECT_EQ(mesh.ComputeArea(square, &limit), 0.5);
    tArray<tVertex<float>*> none;
    EXPECT_EQ(mesh.ComputeArea(none, nullptr), 0.0);

    tArray<tVertex<float>*> lone;
    EXPECT_EQ(mesh.CollectConnectedVertices(mesh.GetVertexCount(), lone, nullptr), 0u);
    const unsigned bit = 128;
    // The call returns 0 although vertex 6 carries the bit afterwards, so 0 does not mean that
    // nothing was marked.
    EXPECT_EQ(mesh.MarkConnectedVertices(4u, bit, true), 0u);
    EXPECT_TRUE(mesh.GetVertex(6)->flags & bit);
    EXPECT_FALSE(mesh.GetVertex(0)->flags & bit);
    // The second run takes the bit away from the other part, so afterwards it tells just the
    // square's vertices apart.
    EXPECT_GT(mesh.MarkConnectedVertices(0u, bit, true), 0u);
    EXPECT_TRUE(mesh.GetVertex(3)->flags & bit);
    EXPECT_FALSE(mesh.GetVertex(6)->flags & bit);
}

TEST(Topology, UpdateTopologyAndIterators)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    // The normal is spoiled by hand to show that the update computes it anew, while the colour
    // must survive.
    mesh.GetVertex(0)->SetNormal(tVector3f(0.0f, 0.0f, 0.0f));
    mesh.GetVertex(0)->red = 200;
    EXPECT_TRUE(mesh.UpdateTopology());
    EXPECT_FLOAT_EQ(mesh.GetVertex(0)->nz, 1.0f);
    EXPECT_EQ(mesh.GetVertex(0)->red, 200);

    ITriIterator* tris = nullptr;
    mesh.CreateTriIterator(tris);
    ASSERT_NE(tris, nullptr);
    unsigned count = 0;
    // count is both the tally and the expected index, so it only advances while the iterator
    // follows the mesh's own order.
    for (tris->Reset(); !tris->IsDone(); tris->Next())
        count += tris->GetCurrent() == mesh.GetTriangle(count);
    EXPECT_EQ(count, 1u);
    // The iterator belongs to the caller.
    delete tris;

    cMesh empty;
    // True means that the update did not fail; an empty mesh still has no valid topology.
    EXPECT_TRUE(empty.UpdateTopology());
    EXPECT_FALSE(empty.IsTopologyValid());
    EXPECT_TRUE(empty.BuildTopology());
}
