/*
 * Copies a mesh's geometry by way of a working scale and, as a separate step, its selected and
 * hidden flags. The second step pairs records by number alone, so it relies on source and target
 * having the same order, which the geometry copy keeps when the target started empty.
 */
#include "pagegeometry/meshtools/meshcopy.h"

#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "scene/cmeshobject.h"

bool CopyMeshGeometry(cMesh& source, cMesh& target, float workingScale)
{
    // The triangle loop below reads corner numbers from the vertices, so these must be current.
    source.IndexVertices();
    const double scale = workingScale;
    target.Reserve(target.GetVertexCount() + source.GetVertexCount(),
                   target.GetTriangleCount() + source.GetTriangleCount());
    // Taken before any vertex is added: with 100 vertices already in the target, source corner 7
    // becomes 107.
    const unsigned base = target.GetVertexCount();
    for (unsigned i = 0, n = source.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *source.GetVertex(i);
        tVertex<float>* copy = target.AddVertex(v.x * scale, v.y * scale, v.z * scale, false, 1e-5f);
        if (!copy)
            return false;
        copy->red = v.red;
        copy->green = v.green;
        copy->blue = v.blue;
        copy->alpha = v.alpha;
    }
    for (unsigned i = 0, n = source.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *source.GetTriangle(i);
        target.AddTriangle(base + t.corners[0]->index, base + t.corners[1]->index, base + t.corners[2]->index);
    }
    target.FinishMesh(true);
    // At scale 1 the positions are left alone, which spares them a needless rounding. At 1000, a
    // coordinate of 0.25 is held as 250 until this point.
    if (workingScale != 1.0f)
        target.Scale(1.0f / workingScale);
    // This covers the whole target, so records it held before the call lose their selection as
    // well.
    DeselectAllTriangles(target);
    target.DeselectAllVertices();
    return true;
}

bool CopyMeshStates(const cMesh& source, cMesh& target)
{
    const unsigned vertices = source.GetVertexCount(), triangles = source.GetTriangleCount();
    // Both counts are compared before the first write; a mismatch therefore leaves no half-changed
    // flags.
    if (target.GetVertexCount() != vertices || target.GetTriangleCount() != triangles)
        return false;
    constexpr std::uint32_t kVertexStates = tVertex<float>::FlagSelected | tVertex<float>::FlagHidden;
    for (unsigned i = 0; i < vertices; ++i)
    {
        tVertex<float>& v = *target.GetVertex(i);
        // Only these two bits are replaced; the target's other flag bits stay its own.
        v.flags = (v.flags & ~kVertexStates) | (source.GetVertex(i)->flags & kVertexStates);
    }
    constexpr auto kTriangleStates = std::uint8_t(cMeshTriangle::FlagSelected | cMeshTriangle::FlagHidden);
    for (unsigned i = 0; i < triangles; ++i)
    {
        cMeshTriangle& t = *target.GetTriangle(i);
        // The bit operations work on int, so the result is narrowed back to the byte the flags are
        // kept in.
        t.flags = std::uint8_t((t.flags & ~kTriangleStates) | (source.GetTriangle(i)->flags & kTriangleStates));
    }
    target.InvalidateBoundingBoxes();
    return true;
}
