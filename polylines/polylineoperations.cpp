/*
 * Copies vertex lists between float and double records, and reads single vertices of a framed
 * polyline in the frame's own coordinates without changing the stored ones.
 */
#include "polylines/polylineoperations.h"

#include <cfloat>

void FromFloatVertices(tPolyline<tVertex<double>>& p, const std::vector<tVertex<float>>& source)
{
    ClearPolyline(p);
    p.vertices.reserve(source.size());
    for (const tVertex<float>& s : source)
        p.vertices.push_back(ConvertVertexRecord<double>(s));
}

void ToFloatVertices(tPolyline<tVertex<float>>& p, const std::vector<tVertex<double>>& source)
{
    ClearPolyline(p);
    p.vertices.reserve(source.size());
    for (const tVertex<double>& s : source)
        p.vertices.push_back(ConvertVertexRecord<float>(s));
}

tVertex<float> GetLocalVertex(const tFramePolyline<tVertex<float>>& p, std::uint32_t i)
{
    tVertex<float> v = p.vertices[i];
    const tMatrix34d& f = p.frame;
    const tVector3d local = f.TransformPointInverse(tVector3d(v.x, v.y, v.z));
    v.x = static_cast<float>(local.x);
    v.y = static_cast<float>(local.y);
    v.z = static_cast<float>(local.z);
    const double nx = v.nx, ny = v.ny, nz = v.nz;
    // The sums run down the columns of the row-major frame, which applies the transpose; that
    // equals the inverse only while the frame is a pure rotation. The translation is left out
    // because a normal is a direction.
    v.nx = static_cast<float>(f.e[0] * nx + f.e[4] * ny + f.e[8] * nz);
    v.ny = static_cast<float>(f.e[1] * nx + f.e[5] * ny + f.e[9] * nz);
    v.nz = static_cast<float>(f.e[2] * nx + f.e[6] * ny + f.e[10] * nz);
    return v;
}
