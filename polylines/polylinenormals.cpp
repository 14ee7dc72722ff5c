/*
 * Derives vertex normals from the positions of neighbouring vertices, computing in double and
 * storing as float. Both entry points ask IsClosed first, because that decides which neighbours
 * the two end vertices use. Positions are only read and normals only written, so the order in
 * which vertices are visited does not matter.
 */
#include "polylines/polylinenormals.h"

#include <cfloat>

#include "polylines/polylineoperations.h"

namespace
{
constexpr double ClosedTolerance = 1e-5;

tVector3d At(const tPolyline<tVertex<float>>& p, size_t i) { return tVector3d(p.vertices[i].GetPosition()); }

void SetNormal(tVertex<float>& v, tVector3d n)
{
    if (n.Length() >= DBL_EPSILON)
        n.Normalize();
    v.SetNormal(tVector3f(n));
}
} // namespace

void ComputeBendNormals(tPolyline<tVertex<float>>& polyline)
{
    const size_t count = polyline.vertices.size();
    if (count < 2)
        return;
    const auto bend = [&polyline](size_t prev, size_t i, size_t next) {
        const tVector3d p = At(polyline, i), a = At(polyline, prev), b = At(polyline, next);
        // For p = (0,1,0), a = (-1,0,0), b = (1,0,0) this gives (0,-4,0), stored as (0,-1,0): the
        // normal points from the bend towards the chord. Swapping a and b gives the same result,
        // so the direction of travel is irrelevant.
        SetNormal(polyline.vertices[i], CrossProduct(CrossProduct(b - p, a - p), b - a));
    };
    if (IsClosed(polyline, ClosedTolerance))
    {
        for (size_t i = 0; i < count; ++i)
            bend(i == 0 ? count - 2 : i - 1, i, i + 1 == count ? 1 : i + 1);
        return;
    }
    if (count == 2)
    {
        // A segment parallel to z makes this product zero, and both vertices then get a zero
        // normal.
        SetNormal(polyline.vertices[0], CrossProduct(AxisZ3d, At(polyline, 1) - At(polyline, 0)));
        polyline.vertices[1].SetNormal(polyline.vertices[0].GetNormal());
        return;
    }
    for (size_t i = 1; i + 1 < count; ++i)
        bend(i - 1, i, i + 1);
}

void ComputeNormalsAroundAxis(tPolyline<tVertex<float>>& polyline, const tVector3f& axis)
{
    const size_t count = polyline.vertices.size();
    if (count < 2)
        return;
    const bool closed = IsClosed(polyline, ClosedTolerance);
    for (size_t i = 0; i < count; ++i)
    {
        size_t prev = i == 0 ? 0 : i - 1, next = i + 1 == count ? i : i + 1;
        if (closed)
        {
            prev = i == 0 ? count - 2 : i - 1;
            next = i + 1 == count ? 1 : i + 1;
        }
        SetNormal(polyline.vertices[i], CrossProduct(tVector3d(axis), At(polyline, next) - At(polyline, prev)));
    }
}
