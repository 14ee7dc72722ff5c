#include "polylines/meshobjectpickers.h"

#include "polylines/pickmeshvertex.h"

namespace
{

// The picking reads the mesh only; it takes a mutable one because it can hand out the triangle
// hit, which these adapters never ask for.
tVertex<float> PickVertex(const cMesh& mesh, float px, float py, const tMatrix34d& view, const float* offset,
                          double width, double height, bool cull)
{
    tVertex<float> result;
    return PickMeshVertex(result, const_cast<cMesh&>(mesh), px, py, view, tVector3f(offset[0], offset[1], offset[2]),
                          width, height, cull, nullptr);
}

tVector3f PickPoint(const cMesh& mesh, const tMatrix34d& view, const float* offset, float halfWidth, float halfHeight,
                    unsigned rangeCount)
{
    tVector3f result;
    return PickMeshPoint(result, const_cast<cMesh&>(mesh), view, tVector3f(offset[0], offset[1], offset[2]), halfWidth,
                         halfHeight, static_cast<int>(rangeCount));
}

} // namespace

cMeshObject::stMeshPickers GetMeshObjectPickers() { return {&PickVertex, &PickPoint}; }

void InstallMeshObjectPickers() { cMeshObject::SetPickers(GetMeshObjectPickers()); }
