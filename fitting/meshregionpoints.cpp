/*
 * Marks the corners of the wanted triangles first and then sweeps the vertices once, so a vertex
 * shared by several triangles is added a single time and the points come out in vertex order.
 */
#include "fitting/meshregionpoints.h"

#include <unordered_set>

namespace
{
void MarkCorners(cMeshTriangle& triangle)
{
    for (tVertex<float>* v : triangle.corners)
        v->SetMarked();
}
} // namespace

uint64_t AddMeshRegionPoints(cFitContainer& container, const std::vector<unsigned>& triangles, cMesh& mesh)
{
    container.Reset();
    // Marks left from earlier use would otherwise bring in vertices of other regions.
    mesh.ClearAllVertexMarks();
    const unsigned triangleCount = mesh.GetTriangleCount();
    // One pass over the mesh for all named regions, however many triangles name the same one.
    std::unordered_set<std::uint32_t> regions;
    for (unsigned index : triangles)
    {
        if (index >= triangleCount)
            continue;
        cMeshTriangle& triangle = *mesh.GetTriangle(index);
        if (triangle.HasRegion())
            regions.insert(triangle.GetRegion());
        else
            MarkCorners(triangle);
    }
    // Without a named region the pass over all triangles is spared.
    if (!regions.empty())
        for (unsigned i = 0; i < triangleCount; ++i)
        {
            cMeshTriangle& triangle = *mesh.GetTriangle(i);
            if (triangle.HasRegion() && regions.count(triangle.GetRegion()))
                MarkCorners(triangle);
        }
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        if (v.IsMarked())
            container.AddPoint(v);
        // Cleared whether or not the vertex was taken, so no mark outlives the call.
        v.ClearMark();
    }
    return container.GetSize();
}
