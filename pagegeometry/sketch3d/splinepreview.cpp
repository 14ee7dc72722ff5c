/*
 * Rebuilds a spline's displayed polyline in stages: near-duplicates are dropped, a curve is
 * interpolated and handed to the caller's tessellator, the result is oriented and finally
 * resampled. The old polyline is cleared before the curve is attempted, so a failure in
 * interpolation or tessellation leaves it empty.
 */
#include "pagegeometry/sketch3d/splinepreview.h"

#include <algorithm>

#include "pagegeometry/sketch/primitivepoints.h"
#include "polylines/bsplinecurveinterpolation.h"
#include "polylines/polylineoperations.h"

void CollectDistinctPoints(const std::vector<tVertex<double>>& points, std::vector<tVertex<double>>& distinct,
                           double tolerance)
{
    distinct.clear();
    for (const tVertex<double>& p : points)
        if (distinct.empty() || tVertex<double>::Distance(p, distinct.back()) > tolerance)
            distinct.push_back(p);
}

bool BuildSplineCurveArrays(const std::vector<tVertex<double>>& points, stBSplineCurveArrays& curve)
{
    tDoublePolyline data;
    data.vertices = points;
    tDoublePolyline control;
    if (!InterpolatePolylineBSpline(data, stSplinePreview::Degree, stSplinePreview::Parametrisation, control,
                                    curve.knots))
        return false;
    const auto controlCount = static_cast<std::int32_t>(control.GetCount());
    // The order is derived as knots minus control points: 9 knots with 5 control points give 4,
    // the order of a cubic.
    curve.properties = {3, static_cast<std::int32_t>(curve.knots.size()) - controlCount, controlCount, 0};
    curve.controlPoints.clear();
    curve.controlPoints.reserve(control.vertices.size() * 3);
    for (const tVertex<double>& c : control.vertices)
        curve.controlPoints.insert(curve.controlPoints.end(), {c.x, c.y, c.z});
    return true;
}

void ResamplePolyline(tPolyline<tVertex<double>>& polyline, double step)
{
    if (polyline.GetCount() < 2)
        return;
    const std::vector<tVertex<double>> source = std::move(polyline.vertices);
    ClearPolyline(polyline);
    for (std::size_t i = 0; i + 1 < source.size(); ++i)
    {
        const tVector3d a = source[i].GetPosition();
        tVector3d direction = source[i + 1].GetPosition() - a;
        const double length = direction.Length();
        if (length < step)
        {
            polyline.AddVertex(source[i]);
            continue;
        }
        direction.Normalize();
        // A segment of 0.0005 with step 0.0002 yields points at 0, 0.0002 and 0.0004; its end
        // comes from the next segment's start or the closing record. The step must be positive for
        // the loop to advance.
        for (double t = 0.0; t < length; t += step)
            AddPoint(polyline, a + direction * t);
    }
    polyline.AddVertex(source.back());
}

void RebuildSplinePreview(cPrimitive& spline, const tCurveTessellator& tessellate)
{
    std::vector<tVertex<double>> points;
    CollectDistinctPoints(spline.points, points, stSplinePreview::DuplicateTolerance);
    tPolyline<tVertex<double>>& polyline = spline.polyline;
    ClearPolyline(polyline);
    if (points.size() == 2)
    {
        polyline.AddVertex(points.front());
        polyline.AddVertex(points.back());
    }
    else if (points.size() > 2)
    {
        stBSplineCurveArrays curve;
        std::vector<tVector3d> tessellation;
        if (!BuildSplineCurveArrays(points, curve) || !tessellate(curve, tessellation))
            return;
        for (const tVector3d& p : tessellation)
            AddPoint(polyline, p);
        std::int32_t nearest = -1;
        FindNearestPolylinePoint(polyline, points.front().GetPosition(), -1, nearest);
        // If the first spline point lies nearest to a vertex other than the first, the
        // tessellation is taken to run backwards. When both curve ends coincide exactly, the lower
        // index wins and the order stays.
        if (nearest > 0)
            std::reverse(polyline.vertices.begin(), polyline.vertices.end());
    }
    ResamplePolyline(polyline, stSplinePreview::ResampleStep);
}
