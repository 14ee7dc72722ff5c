/*
 * Builds a clamped B-spline from fit points, control points or a stored record, then evaluates it
 * and searches it for the parameter nearest to a point. A build checks its input and gathers its
 * result locally, so a refusal leaves the held curve untouched. m_FitPositions[i] is the curve
 * point at m_Curve.parameters[i]; a change to the curve must renew both together, because the
 * nearest-point search answers from that pairing first.
 */
#include "sketch/kernel/csplineedgegeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>

#include "polylines/polylineoperations.h"

namespace
{
constexpr int kCubic = 3;
// Centripetal parameters (the curve model's code 2): no loops or cusps through uneven spacing.
constexpr int kCentripetal = 2;
// Samples per control point in the nearest-point search, and Newton steps after it.
constexpr int kSamplesPerControlPoint = 16;
constexpr int kNewtonSteps = 8;
// A point this close to a fit point (relative to the curve's size) takes that point's parameter.
constexpr double kFitPointMatch = 1e-12;

BSplineInterpolation RequestThrough(const tPolyline<tVertex<double>>& points)
{
    BSplineInterpolation request;
    request.degree = kCubic;
    request.parametrisation = kCentripetal;
    for (const tVertex<double>& v : points.vertices)
        request.points.push_back(v.GetPosition());
    return request;
}

// The leg is stored unnormalised with its length beside it; a zero leg gives length 0, which
// Interpolate refuses at a seam.
void SetTangentEnd(BSplineEndCondition& end, const tVector3d& leg)
{
    end.kind = 1;
    end.tangent = leg;
    end.tangentLength = leg.Length();
}
} // namespace

void cSplineEdgeGeometry::Clear()
{
    m_Curve = BSplineInterpolation();
    m_FitPositions.clear();
    m_bClosed = false;
}

// Has to run after m_Curve is in place, since PointAt reads it.
void cSplineEdgeGeometry::UpdateFitPositions()
{
    m_FitPositions.clear();
    for (double t : m_Curve.parameters)
        m_FitPositions.push_back(PointAt(t));
}

// Takes over the request: the solver writes its result into it and success moves it into m_Curve,
// so the caller must not read it afterwards.
bool cSplineEdgeGeometry::Solve(BSplineInterpolation& request, bool closed)
{
    // An exception from the solve, such as a failed allocation, becomes an ordinary refusal.
    try
    {
        if (!InterpolateBSplineCurve(request))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    // A nearly singular system can end in infinite or NaN control points; testing before the move
    // keeps them out of the held curve.
    for (const tVector3d& c : request.controlPoints)
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
            return false;
    m_Curve = std::move(request);
    // The input points themselves, not evaluated ones, so a query with the very point that was
    // passed in matches exactly.
    m_FitPositions = m_Curve.points;
    m_bClosed = closed;
    return true;
}

bool cSplineEdgeGeometry::Interpolate(const tPoints& points, bool closed)
{
    const std::size_t n = points.vertices.size();
    if (n < 2 || n > MaxPoints || (closed && n < 3))
        return false;
    BSplineInterpolation request = RequestThrough(points);
    // The comparison has no tolerance: A, B, C becomes A, B, C, A, while A, B, C, A stays as it
    // is.
    if (closed && (request.points.back() - request.points.front()).LengthSquared() > 0.0)
        request.points.push_back(request.points.front());
    if (closed)
    {
        // One direction across the seam, with a Catmull-Rom leg length, so the loop has no corner.
        const tVector3d across = request.points[1] - request.points[request.points.size() - 2];
        // The Catmull-Rom tangent is half the chord between the seam's neighbours and a cubic's
        // control leg is a third of that, hence 1/6: neighbours 6 apart give a leg of 1.
        SetTangentEnd(request.start, across * (1.0 / 6.0));
        SetTangentEnd(request.end, across * (1.0 / 6.0));
        // A, B, A passes the count test, but both neighbours of the seam are B, so no direction is
        // left.
        if (request.start.tangentLength < DBL_EPSILON)
            return false;
    }
    return Solve(request, closed);
}

// The result is marked open even when the first and last points coincide; a zero leg is left to
// the solve to judge.
bool cSplineEdgeGeometry::InterpolateWithEndLegs(const tPoints& points, const tVector3d& startLeg,
                                                 const tVector3d& endLeg)
{
    if (points.vertices.size() < 2 || points.vertices.size() > MaxPoints)
        return false;
    BSplineInterpolation request = RequestThrough(points);
    SetTangentEnd(request.start, startLeg);
    SetTangentEnd(request.end, endLeg);
    return Solve(request, false);
}

bool cSplineEdgeGeometry::SetControlPoints(const tPoints& polygon, bool closed)
{
    const std::size_t n = polygon.vertices.size();
    if (n < 2 || n > MaxPoints)
        return false;
    std::vector<tVector3d> control;
    for (const tVertex<double>& v : polygon.vertices)
    {
        const tVector3d c = v.GetPosition();
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
            return false;
        control.push_back(c);
    }
    // No solve is needed here, but the fit positions follow the control points and must be
    // evaluated again. An empty curve cannot take this branch, since n is at least 2.
    if (control.size() == m_Curve.controlPoints.size())
    {
        m_Curve.controlPoints = std::move(control);
        UpdateFitPositions();
        m_bClosed = closed;
        return true;
    }
    BSplineInterpolation curve;
    // Two points give degree 1, three give 2, four or more give 3; the degree must stay below the
    // point count.
    curve.degree = static_cast<std::int32_t>(std::min<std::size_t>(kCubic, n - 1));
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    curve.controlPoints = std::move(control);
    // Six points of degree 3 make 10 knots and 3 spans: 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1. The p +
    // 1 equal knots at each end make the curve start and finish on its outer control points.
    curve.knots.assign(n + p + 1, 0.0);
    const std::size_t spans = n - p;
    for (std::size_t i = 1; i < spans; ++i)
        curve.knots[p + i] = static_cast<double>(i) / static_cast<double>(spans);
    std::fill(curve.knots.end() - static_cast<std::ptrdiff_t>(p + 1), curve.knots.end(), 1.0);
    // The curve passes through its points at the distinct knots.
    for (std::size_t i = 0; i <= spans; ++i)
        curve.parameters.push_back(static_cast<double>(i) / static_cast<double>(spans));
    m_Curve = std::move(curve);
    UpdateFitPositions();
    m_bClosed = closed;
    return true;
}

bool cSplineEdgeGeometry::SetFromData(const BSplineData& data)
{
    const std::size_t n = data.controlPolygon.vertices.size();
    const std::int32_t p = data.degree;
    // GetRange indexes the knots by degree and by control point count, so the sizes must agree
    // before the record is accepted.
    if (n < 2 || n > MaxPoints || p < 1 || static_cast<std::size_t>(p) >= n ||
        data.firstValues.size() != n + static_cast<std::size_t>(p) + 1)
        return false;
    const std::vector<double>& knots = data.firstValues;
    // The negated comparisons also refuse a NaN at either end of the vector. The last one demands
    // a parameter range longer than zero.
    if (!(knots.front() >= 0.0) || !(knots.back() <= 1.0) || !std::is_sorted(knots.begin(), knots.end()) ||
        !(knots[n] > knots[static_cast<std::size_t>(p)]))
        return false;
    BSplineInterpolation curve;
    curve.degree = p;
    curve.knots = knots;
    for (const tVertex<double>& v : data.controlPolygon.vertices)
    {
        const tVector3d c = v.GetPosition();
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z))
            return false;
        curve.controlPoints.push_back(c);
    }
    curve.parameters = data.secondValues;
    // std::clamp needs a lower bound that is not above the upper one, which the sorted test has
    // established.
    for (double& t : curve.parameters)
        t = std::clamp(t, knots.front(), knots.back());
    m_Curve = std::move(curve);
    UpdateFitPositions();
    m_bClosed = data.closed != 0;
    return true;
}

// Fills the same slots that SetFromData reads, so the two must change together.
void cSplineEdgeGeometry::FillData(BSplineData& out) const
{
    out.closed = m_bClosed ? 1 : 0;
    out.degree = m_Curve.degree;
    out.integers.clear();
    out.firstValues = m_Curve.knots;
    out.secondValues = m_Curve.parameters;
    ClearPolyline(out.controlPolygon);
    for (const tVector3d& c : m_Curve.controlPoints)
        AddPoint(out.controlPolygon, c);
}

// The curve is defined between knots p and n, for six cubic control points knots 3 and 6. On false
// both outputs keep the caller's values.
bool cSplineEdgeGeometry::GetRange(double& start, double& end) const
{
    if (IsEmpty())
        return false;
    start = m_Curve.knots[static_cast<std::size_t>(m_Curve.degree)];
    end = m_Curve.knots[m_Curve.controlPoints.size()];
    return true;
}

void cSplineEdgeGeometry::GetFitPoints(tPoints& out) const
{
    ClearPolyline(out);
    for (const tVector3d& p : m_FitPositions)
        AddPoint(out, p);
}

double cSplineEdgeGeometry::GetClosestParameter(const tVector3d& point) const
{
    double t0 = 0.0, t1 = 1.0;
    if (!GetRange(t0, t1))
        return 0.0;
    // Largest squared distance from the first control point. An extent of 100 gives 10000, so the
    // match below accepts 1e-8 squared, a distance of 0.0001; extents under 1 count as 1.
    double size = 0.0;
    for (const tVector3d& c : m_Curve.controlPoints)
        size = std::max(size, (c - m_Curve.controlPoints.front()).LengthSquared());
    // The first match wins, so the seam point of a closed loop answers the start parameter, not
    // the end.
    for (std::size_t i = 0; i < m_FitPositions.size() && i < m_Curve.parameters.size(); ++i)
        if ((m_FitPositions[i] - point).LengthSquared() <= kFitPointMatch * std::max(size, 1.0))
            return m_Curve.parameters[i];

    // Newton only finds a local minimum, so the samples must first pick the right stretch of the
    // curve: six control points give 96 steps. A NaN query never compares as nearer and ends at
    // t0.
    const int samples = kSamplesPerControlPoint * static_cast<int>(m_Curve.controlPoints.size());
    double best = t0, bestDistance = DBL_MAX;
    for (int i = 0; i <= samples; ++i)
    {
        const double t = t0 + (t1 - t0) * i / samples;
        const double d = (PointAt(t) - point).LengthSquared();
        if (d < bestDistance)
        {
            bestDistance = d;
            best = t;
        }
    }
    // Newton on f(t) = (C(t) - q) . C'(t); a step that does not bring the point nearer ends it.
    for (int step = 0; step < kNewtonSteps; ++step)
    {
        const tVector3d r = PointAt(best) - point;
        const tVector3d d1 = DerivativeAt(best);
        const tVector3d d2 = EvaluateInterpolatedCurve(m_Curve, best, 2);
        // Derivative of f: C' . C' + (C - q) . C''. Near zero the division below would throw the
        // step far away.
        const double slope = d1.Dot(d1) + r.Dot(d2);
        if (!(std::fabs(slope) > DBL_EPSILON))
            break;
        // For a point beyond an open end the clamp holds the step at that end, and the distance
        // test then stops the loop.
        const double next = std::clamp(best - r.Dot(d1) / slope, t0, t1);
        const double d = (PointAt(next) - point).LengthSquared();
        if (!(d < bestDistance))
            break;
        bestDistance = d;
        best = next;
    }
    return best;
}

double cSplineEdgeGeometry::DistanceToPoint(const tVector3d& point) const
{
    if (IsEmpty())
        return FLT_MAX;
    return (PointAt(GetClosestParameter(point)) - point).Length();
}

// An affine map of the control points maps the whole curve, so knots and parameters stay valid and
// the fit positions can be mapped directly instead of evaluated again.
void cSplineEdgeGeometry::Transform(const tMatrix34d& t)
{
    for (tVector3d& c : m_Curve.controlPoints)
        c = t.TransformPoint(c);
    for (tVector3d& p : m_FitPositions)
        p = t.TransformPoint(p);
}
