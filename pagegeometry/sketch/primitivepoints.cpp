/*
 * Squared distances drive both the selection of points and the search for the nearest polyline
 * vertex, so a root is taken only where a distance is handed back. Selection lives in two places,
 * flag 0 for a point primitive and the selected bit of each point for a spline, and the clearing,
 * querying and setting functions all follow that split. The segment projection works on plain
 * arrays and touches no selection state.
 */
#include "pagegeometry/sketch/primitivepoints.h"

#include <cfloat>
#include <cmath>

#include "polylines/undefinedpoint.h"

namespace
{
double SquaredDistance(const tVector3d& a, const tVector3d& b)
{
    const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}
} // namespace

void DeselectAllPrimitivePoints(std::vector<cPrimitive>& primitives)
{
    for (cPrimitive& primitive : primitives)
    {
        for (std::uint8_t& flag : primitive.flag)
            flag = 0;
        for (tVertex<double>& point : primitive.points)
            point.Deselect();
    }
}

bool HasSelectedPrimitivePoint(const std::vector<cPrimitive>& primitives)
{
    for (const cPrimitive& primitive : primitives)
    {
        if (primitive.type == cPrimitive::TypePoint && primitive.flag[0])
            return true;
        if (primitive.type == cPrimitive::TypeSpline)
            for (const tVertex<double>& point : primitive.points)
                if (point.IsSelected())
                    return true;
    }
    return false;
}

void SelectPrimitivePointsNear(std::vector<cPrimitive>& primitives, const tVector3d& point, double squaredThreshold)
{
    // Tested once up front, an undefined point forces false below, so its coordinates never decide
    // a comparison. Both outcomes are written, which drops an earlier selection that lies outside
    // the threshold.
    const bool undefined = IsUndefinedPoint(point);
    for (cPrimitive& primitive : primitives)
    {
        if (primitive.type == cPrimitive::TypePoint)
            primitive.flag[0] =
                !undefined && SquaredDistance(point, primitive.vertex[0].GetPosition()) < squaredThreshold;
        else if (primitive.type == cPrimitive::TypeSpline)
            for (tVertex<double>& p : primitive.points)
                p.SetSelected(!undefined && SquaredDistance(point, p.GetPosition()) < squaredThreshold);
    }
}

void ResetPointEditState(stPointEditState& state)
{
    state.entries.clear();
    state.dragging = false;
    state.startX = -1;
    state.startY = -1;
}

double FindNearestPolylinePoint(const tPolyline<tVertex<double>>& polyline, const tVector3d& point,
                                std::int32_t excluded, std::int32_t& index)
{
    index = -1;
    double best = FLT_MAX;
    const auto count = static_cast<std::int32_t>(polyline.vertices.size());
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (i == excluded)
            continue;
        const double d = SquaredDistance(point, polyline.vertices[i].GetPosition());
        if (d < best)
        {
            best = d;
            index = i;
        }
    }
    return index >= 0 ? std::sqrt(best) : FLT_MAX;
}

double ClosestPointOnSegment(const tVector3f& p, const tVector3f& a, const tVector3f& b, double closest[3],
                             double& distance)
{
    const double P[3] = {p.x, p.y, p.z}, A[3] = {a.x, a.y, a.z}, B[3] = {b.x, b.y, b.z};
    double length = 0, dot = 0;
    for (int k = 0; k < 3; ++k)
    {
        length += (B[k] - A[k]) * (B[k] - A[k]);
        dot += (P[k] - A[k]) * (B[k] - A[k]);
    }
    // A segment shorter than about 0.001 counts as the single point a, which also avoids dividing
    // by zero. With a = (0,0,0), b = (4,0,0) and p = (5,3,0), dot is 20 and length is 16, so t is
    // 1.25, the closest point is b and the distance is the root of 10.
    const double t = length > double(1e-6f) ? dot / length : 0.0;
    double squared = 0;
    for (int k = 0; k < 3; ++k)
    {
        closest[k] = t <= 0 ? A[k] : t > 1 ? B[k] : A[k] + t * (B[k] - A[k]);
        squared += (P[k] - closest[k]) * (P[k] - closest[k]);
    }
    distance = std::sqrt(squared);
    return t;
}
