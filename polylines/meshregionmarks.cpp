/*
 * Walks the triangles of a mesh and applies a marking action to those whose region number equals
 * the label; a mesh without a triangle container is left alone.
 */
#include "polylines/meshregionmarks.h"

#include "appkernel/core/containers/trecordview.h"

namespace
{
template <typename TAction>
void ForEachTriangleWithLabel(cMesh& mesh, std::uint32_t label, TAction action)
{
    if (!mesh.GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        if (triangles[i].GetRegion() == label)
            action(triangles[i]);
}

// Corners are shared, so a triangle of another region along the border can end up with marked
// corners too. Marking a corner repeatedly changes nothing.
void MarkCorners(cMeshTriangle& t)
{
    for (tVertex<float>* v : t.corners)
        v->SetMarked();
}
} // namespace

void MarkTrianglesWithLabel(cMesh& mesh, std::uint32_t label)
{
    ForEachTriangleWithLabel(mesh, label, [](cMeshTriangle& t) { t.SetMark(); });
}

void MarkRegionWithLabel(cMesh& mesh, std::uint32_t label)
{
    ForEachTriangleWithLabel(mesh, label, [](cMeshTriangle& t) {
        t.SetMark();
        MarkCorners(t);
    });
}

void MarkRegionVerticesWithLabel(cMesh& mesh, std::uint32_t label)
{
    ForEachTriangleWithLabel(mesh, label, MarkCorners);
}
