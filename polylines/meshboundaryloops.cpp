/*
 * Builds boundary curves in two steps: a filter picks triangle edges into an edge collection, and
 * a chaining call is repeated until it yields no further polyline. The builders differ mainly in
 * the filter, which sees a triangle and a corner k standing for the edge from k to k+1, the same
 * numbering as the neighbour links. Corner trimming builds on the open-edge loops: it marks
 * vertices with a borrowed flag bit first and removes triangles only afterwards, because the loop
 * records point at triangles that removal overwrites.
 */
#include "polylines/meshboundaryloops.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/system/zyldorassert.h"
#include "polylines/edgechaining.h"
#include "polylines/polylineoperations.h"

namespace
{
// The edge filters below read the neighbour links, so stale links would turn inner edges into open
// ones or hide real ones.
void EnsureTopology(cMesh& mesh)
{
    if (!mesh.IsTopologyValid())
        mesh.BuildTopology();
}

// The edge of triangle t (index i) of mesh from corner k to the next corner, named by the corners'
// index words, which must be their positions (asserted).
void AddTriangleEdge(const cMesh& mesh, cEdgeCollection& edges, cMeshTriangle& t, std::uint32_t i, int k)
{
    ZYLDOR_ASSERT(mesh.GetVertex(t.corners[k]->index) == t.corners[k]);
    ZYLDOR_ASSERT(mesh.GetVertex(t.corners[(k + 1) % 3]->index) == t.corners[(k + 1) % 3]);
    // The ends go in by the triangle's own corner order, which gives the edge its direction. The
    // triangle's address and the low byte of its index travel along as tags; index 300 is stored
    // as 44.
    edges.AddEdge(t.corners[k]->index, t.corners[(k + 1) % 3]->index,
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&t)), i & 0xFFu);
}

// Offers all three edges of each triangle to the filter, so an edge shared by two triangles is
// offered once from each side.
template <typename TFilter>
void CollectEdges(cMesh& mesh, cEdgeCollection& edges, TFilter take)
{
    for (std::uint32_t i = 0, n = mesh.GetTriangleCount(); i < n; ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
            if (take(t, k))
                AddTriangleEdge(mesh, edges, t, i, k);
    }
}

// Chains every edge into loops; with a vertex index other than AnyVertex stops at the first loop
// through it (and keeps only that one).
unsigned ChainLoops(cMesh& mesh, cEdgeCollection& edges, tBoundaryLoopCollection& out,
                    std::uint32_t vertexIndex = AnyVertex)
{
    tPolyline<cBoundaryVertex> loop;
    while (ChainBoundaryEdges(edges, mesh, loop))
    {
        if (vertexIndex == AnyVertex)
            out.Add(loop);
        else
        {
            // A loop that misses the vertex is dropped and the search goes on; if no loop contains
            // it, the output stays empty.
            for (const cBoundaryVertex& r : loop.vertices)
                if (r.vertexIndex == vertexIndex)
                {
                    out.Add(loop);
                    return out.GetSize();
                }
        }
        // The same polyline object is reused, so the old points must go before the next loop is
        // chained into it.
        ClearPolyline(loop);
    }
    return out.GetSize();
}
} // namespace

unsigned BuildBoundaryLoops(cMesh& mesh, tBoundaryLoopCollection& out)
{
    out.Clear();
    EnsureTopology(mesh);
    cEdgeCollection edges;
    CollectEdges(mesh, edges, [](const cMeshTriangle& t, int k) { return t.neighbours[k] == nullptr; });
    return ChainLoops(mesh, edges, out);
}

unsigned BuildOpenEdgeLoops(cMesh& mesh, tFloatPolylineCollection& out)
{
    out.Clear();
    EnsureTopology(mesh);
    cEdgeCollection edges;
    CollectEdges(mesh, edges, [](const cMeshTriangle& t, int k) { return t.neighbours[k] == nullptr; });
    tPolyline<tVertex<float>> loop;
    const tMatrix34d identity;
    while (ChainEdges(edges, mesh, loop, identity))
    {
        out.Add(loop);
        ClearPolyline(loop);
    }
    return out.GetSize();
}

unsigned BuildMarkedBoundaryLoops(cMesh& mesh, tBoundaryLoopCollection& out, bool includeOpenEdges,
                                  std::uint32_t vertexIndex)
{
    out.Clear();
    EnsureTopology(mesh);
    cEdgeCollection edges;
    CollectEdges(mesh, edges, [&](const cMeshTriangle& t, int k) {
        // Only the marked side may supply an edge, so an edge between a marked and an unmarked
        // triangle is taken once, and one between two marked triangles not at all.
        if (!t.IsMarked())
            return false;
        const cMeshTriangle* n = t.neighbours[k];
        return n ? !n->IsMarked() : includeOpenEdges;
    });
    return ChainLoops(mesh, edges, out, vertexIndex);
}

unsigned BuildSelectedVertexChains(cMesh& mesh, tBoundaryLoopCollection& out)
{
    out.Clear();
    EnsureTopology(mesh);
    cEdgeCollection edges;
    CollectEdges(mesh, edges, [](const cMeshTriangle& t, int k) {
        // Only the vertices count here: an edge inside the mesh qualifies too, and the triangle
        // itself need not be selected.
        return t.corners[k]->IsSelected() && t.corners[(k + 1) % 3]->IsSelected();
    });
    return ChainLoops(mesh, edges, out);
}

namespace
{
// The angle at C between the boundary edges to P and N, turned by C's normal (2 pi minus it when
// the normal points against a x b). FLT_MAX when both edges belong to one triangle or fold back
// onto each other; a straight run of the boundary is pi.
double CornerAngle(const cMesh& mesh, const cBoundaryVertex& p, const cBoundaryVertex& c, const cBoundaryVertex& n)
{
    // Each record names the triangle owning the edge that leaves its vertex, so p holds the owner
    // of P-C and c the owner of C-N. Equal owners mean a triangle attached to the rest by at most
    // one edge.
    if (p.triangle == c.triangle)
        return FLT_MAX;
    const tVector3d pc(c.GetPosition());
    tVector3d a = tVector3d(p.GetPosition()).Subtract(pc);
    tVector3d b = tVector3d(n.GetPosition()).Subtract(pc);
    a.Normalize();
    b.Normalize();
    tVector3d cross = CrossProduct(a, b);
    cross.Normalize();
    if (cross.LengthSquared() < FLT_EPSILON)
        return a.Dot(b) < 0.0 ? std::numbers::pi : FLT_MAX;
    double angle = std::acos(a.Dot(b));
    // The arc cosine alone cannot tell an angle from its complement to a full turn; the normal
    // decides. With C at the origin, P at (0,1,0), N at (1,0,0) and the normal along +Z, a x b
    // points along -Z and the result is 3 pi / 2. With P and N swapped it is pi / 2.
    const tVector3d normal(mesh.GetVertexConst(c.vertexIndex)->GetNormal());
    if (normal.Dot(cross) < 0.0)
        angle = 2.0 * std::numbers::pi - angle;
    return angle;
}

// Unlinks triangle i from its neighbours and fills its place with the last record.
void RemoveTriangle(cMesh& mesh, std::uint32_t i)
{
    ITriangleContainer& container = *mesh.GetTriangleContainer();
    cMeshTriangle& t = *container.GetTriangle(i);
    // Must precede the copy below: if the last record is a neighbour of t, its link to t is
    // cleared here and is not carried into t's place.
    for (int k = 0; k < 3; ++k)
    {
        cMeshTriangle* nb = t.neighbours[k];
        const std::uint8_t e = t.neighbourEdges[k];
        if (nb && e < 3 && nb->neighbours[e] == &t)
        {
            nb->neighbours[e] = nullptr;
            nb->neighbourEdges[e] = cMeshTriangle::NoNeighbourEdge;
        }
    }
    cMeshTriangle* last = container.GetLast();
    if (last != &t)
    {
        t = *last;
        for (int k = 0; k < 3; ++k)
        {
            // The neighbours still point at the old address of the moved record and are redirected
            // to the new one. A link that is not returned by the neighbour is cut.
            cMeshTriangle* nb = t.neighbours[k];
            const std::uint8_t e = t.neighbourEdges[k];
            if (nb && e < 3 && nb->neighbours[e] == last)
                nb->neighbours[e] = &t;
            else
            {
                t.neighbours[k] = nullptr;
                t.neighbourEdges[k] = cMeshTriangle::NoNeighbourEdge;
            }
        }
    }
    mesh.InvalidateBoundingBoxes();
    container.RemoveLast();
}
} // namespace

bool TrimSharpBoundaryCorners(cMesh& mesh, double angleLimit)
{
    // A borrowed vertex bit marks the corners, so the user's selection survives.
    const tFlagBitGuard<tVertex<float>> guard;
    // Without a free bit nothing has been changed yet, so the mesh is left as it was.
    if (!guard)
        return false;
    const std::uint32_t bit = guard.Get();
    mesh.ClearVertexFlagBits(bit);

    tBoundaryLoopCollection loops;
    if (BuildBoundaryLoops(mesh, loops) == 0)
        return false;
    bool changed = false;
    for (const tPolyline<cBoundaryVertex>& loop : loops)
    {
        const std::size_t n = loop.vertices.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            // The loop does not repeat its start, so the indices wrap round; adding n first keeps
            // the unsigned value from going below zero. For n = 4 and i = 0 the neighbours are 3
            // and 1.
            const cBoundaryVertex& p = loop.vertices[(i + n - 1) % n];
            const cBoundaryVertex& c = loop.vertices[i];
            const cBoundaryVertex& nx = loop.vertices[(i + 1) % n];
            if (CornerAngle(mesh, p, c, nx) > angleLimit && c.vertexIndex < mesh.GetVertexCount())
            {
                mesh.GetVertex(c.vertexIndex)->flags |= bit;
                changed = true;
            }
        }
    }
    if (changed)
    {
        // The index advances only when the triangle stays, since a removal puts the former last
        // triangle at i and that one has to be tested too. Every triangle touching a marked corner
        // goes, not just those owning a boundary edge.
        for (std::uint32_t i = 0; i < mesh.GetTriangleCount();)
        {
            const cMeshTriangle& t = *mesh.GetTriangle(i);
            if ((t.corners[0]->flags | t.corners[1]->flags | t.corners[2]->flags) & bit)
                RemoveTriangle(mesh, i);
            else
                ++i;
        }
        mesh.RemoveUnusedVertices();
    }
    // Runs on the unchanged path as well, so no vertex keeps the borrowed bit.
    mesh.ClearVertexFlagBits(bit);
    return changed;
}
