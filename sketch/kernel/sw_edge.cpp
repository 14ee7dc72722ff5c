/*
 * Records the key points and type of a sketch curve and, for splines, keeps a computed curve that
 * answers points, parameters and distances. Lines, arcs, circles and ellipses are only recorded,
 * so evaluating queries give neutral answers for them. m_KeyPoints, m_Type and m_Spline describe
 * one shape and must change together: SetKeyPoints drops the spline, while a spline builder
 * touches the key points only after m_Spline has accepted the input.
 */
#include "sketch/kernel/sw_edge.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "polylines/polylineoperations.h"
#include "sketch/curves/bsplinedata.h"

void SW_Edge::Clear()
{
    ClearPolyline(m_KeyPoints);
    m_Type = TypeNone;
    m_Spline.Clear();
}

void SW_Edge::SetKeyPoints(int type, std::initializer_list<tVector3d> points)
{
    ClearPolyline(m_KeyPoints);
    for (const tVector3d& p : points)
        AddPoint(m_KeyPoints, p);
    m_Type = type;
    // Without this an edge turned from a spline into a line would still hold the old curve.
    m_Spline.Clear();
}

bool SW_Edge::SetLine(const tVector3d& start, const tVector3d& end)
{
    SetKeyPoints(TypeLine, {start, end});
    return true;
}

bool SW_Edge::SetArc(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tVector3d&)
{
    SetKeyPoints(TypeArc, {start, mid, end});
    return true;
}

bool SW_Edge::SetCircle(const tVector3d& centre, double radius)
{
    // Written so that a NaN radius fails too, and placed before any change so that a refusal keeps
    // the previous shape. The radius is checked but not recorded.
    if (!(radius >= FLT_EPSILON))
        return false;
    SetKeyPoints(TypeCircle, {RoundPoint(centre)});
    return true;
}

bool SW_Edge::SetEllipse(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius)
{
    const tVector3d c = RoundPoint(centre);
    // The axis turned a quarter in the xy plane. Centre 0, axis (1, 0, 0) and radii 5 and 3 record
    // (-5, 0, 0), (5, 0, 0) and (0, 3, 0).
    const tVector3d minorAxis(-axis.y, axis.x, axis.z);
    SetKeyPoints(TypeEllipse, {c - axis * majorRadius, c + axis * majorRadius, c + minorAxis * minorRadius});
    return true;
}

bool SW_Edge::SetEllipticalArc(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius,
                               const tVector3d& start, const tVector3d& end, std::int32_t)
{
    const tVector3d c = RoundPoint(centre);
    const tVector3d minorAxis(-axis.y, axis.x, axis.z);
    // The ellipse's three points come first, then the arc's ends, which are stored unrounded
    // unlike the centre.
    SetKeyPoints(TypeEllipticalArc,
                 {c - axis * majorRadius, c + axis * majorRadius, c + minorAxis * minorRadius, start, end});
    return true;
}

bool SW_Edge::AcceptSpline(const tPolyline<tVertex<double>>& keyPoints, BSplineData* data)
{
    // The key points must be copied before FillData runs: they may be the control polygon of the
    // very record that data points to, and FillData empties that polygon first.
    m_KeyPoints = keyPoints;
    // The copy brings along the source's box state, so the box is marked for recomputing.
    m_KeyPoints.boxValid = 0;
    m_Type = TypeSpline;
    if (data)
        m_Spline.FillData(*data);
    return true;
}

bool SW_Edge::SetSplineWithEndTangents(const tPolyline<tVertex<double>>& points, const tVector3d& startLeg,
                                       const tVector3d& endLeg, BSplineData* data)
{
    // The && keeps the order: a refused build never reaches AcceptSpline, so key points, type and
    // data stay as they were.
    return m_Spline.InterpolateWithEndLegs(points, startLeg, endLeg) && AcceptSpline(points, data);
}

bool SW_Edge::SetSplineThroughPoints(const tPolyline<tVertex<double>>& points, std::uint8_t closed, std::uint8_t,
                                     BSplineData* data)
{
    return m_Spline.Interpolate(points, closed != 0) && AcceptSpline(points, data);
}

bool SW_Edge::SetSplineControlPoints(const tPolyline<tVertex<double>>& polygon, std::uint8_t closed, BSplineData* data)
{
    // Here the key points are the control polygon, whereas the interpolating builders store fit
    // points.
    return m_Spline.SetControlPoints(polygon, closed != 0) && AcceptSpline(polygon, data);
}

bool SW_Edge::SetSplineFromPolygon(const BSplineData& source, BSplineData* data)
{
    return m_Spline.SetFromData(source) && AcceptSpline(source.controlPolygon, data);
}

// Answers the curve points at the fit parameters, not the control points; those leave through
// FillData.
void SW_Edge::GetControlPolygon(tPolyline<tVertex<double>>& out) const
{
    if (HasSpline())
        m_Spline.GetFitPoints(out);
    else
        ClearPolyline(out);
}

// Leaves this edge as it is and only writes the longer spline's record to out, which the caller
// can apply through SetSplineFromPolygon.
bool SW_Edge::Extend(BSplineData& out, double atStart, double atEnd, std::int32_t)
{
    BSplineData current;
    // The negated tests refuse NaN distances along with negative ones.
    if (!HasSpline() || !(atStart >= 0.0) || !(atEnd >= 0.0))
        return false;
    m_Spline.FillData(current);
    if (current.closed)
        return false;
    tPolyline<tVertex<double>> points;
    m_Spline.GetFitPoints(points);
    double t0 = 0.0, t1 = 1.0;
    m_Spline.GetRange(t0, t1);
    // Steps straight along the unit tangent, so the distance is not an arc length: from an end at
    // (10, 0, 0) heading along x, 2 gives (12, 0, 0).
    const auto beyond = [this](double t, double distance, double sign) {
        tVector3d d = m_Spline.DerivativeAt(t);
        d.Normalize();
        return m_Spline.PointAt(t) + d * (sign * distance);
    };
    tPolyline<tVertex<double>> longer;
    // A distance of 0 adds nothing, as the new point would coincide with the existing end.
    if (atStart > 0.0)
        AddPoint(longer, beyond(t0, atStart, -1.0));
    for (const tVertex<double>& v : points.vertices)
        AddPoint(longer, v.GetPosition());
    if (atEnd > 0.0)
        AddPoint(longer, beyond(t1, atEnd, 1.0));
    cSplineEdgeGeometry extended;
    // The old ends become inner fit points and the whole spline is solved again, so its shape
    // between them may shift.
    if (!extended.Interpolate(longer, false))
        return false;
    extended.FillData(out);
    return true;
}

bool SW_Edge::GetParameterRange(double& start, double& end) const
{
    return HasSpline() && m_Spline.GetRange(start, end);
}

bool SW_Edge::GetPointAtParameter(double t, tVector3d& point) const
{
    if (!HasSpline())
        return false;
    point = m_Spline.PointAt(t);
    return true;
}

// The derivative is by parameter and is not normalised, so its length varies along the curve.
bool SW_Edge::Evaluate(double t, tVector3d& point, tVector3d& derivative) const
{
    if (!HasSpline())
        return false;
    point = m_Spline.PointAt(t);
    derivative = m_Spline.DerivativeAt(t);
    return true;
}

double SW_Edge::DistanceToPoint(const tVector3d& point) const
{
    // 0.0 without a spline is the neutral answer, not a sign that the point lies on the curve.
    return HasSpline() ? m_Spline.DistanceToPoint(point) : 0.0;
}

bool SW_Edge::GetParameterAtPoint(const tVector3d& point, double& t) const
{
    if (!HasSpline())
        return false;
    t = m_Spline.GetClosestParameter(point);
    return true;
}

tVector3d& SW_Edge::GetStartPoint(tVector3d& out) const
{
    double t0 = 0.0, t1 = 0.0;
    return out = GetParameterRange(t0, t1) ? m_Spline.PointAt(t0) : Zero3d;
}

tVector3d& SW_Edge::GetMidPoint(tVector3d& out) const
{
    double t0 = 0.0, t1 = 0.0;
    // Middle of the parameter range, which need not be halfway along the curve's length.
    return out = GetParameterRange(t0, t1) ? m_Spline.PointAt(0.5 * (t0 + t1)) : Zero3d;
}

tVector3d& SW_Edge::GetEndPoint(tVector3d& out) const
{
    double t0 = 0.0, t1 = 0.0;
    return out = GetParameterRange(t0, t1) ? m_Spline.PointAt(t1) : Zero3d;
}

tVector3d& SW_Edge::GetStartTangent(tVector3d& out) const
{
    double t0 = 0.0, t1 = 0.0;
    return out = GetParameterRange(t0, t1) ? m_Spline.DerivativeAt(t0) : Zero3d;
}

tVector3d& SW_Edge::GetEndTangent(tVector3d& out) const
{
    double t0 = 0.0, t1 = 0.0;
    return out = GetParameterRange(t0, t1) ? m_Spline.DerivativeAt(t1) : Zero3d;
}

void SW_Edge::GetKeyPolyline(tPolyline<tVertex<float>>& out) const { ToFloatVertices(out, m_KeyPoints.vertices); }

// The box spans the recorded key points, not the evaluated curve.
tAlignedBBox<float>& SW_Edge::GetBoundingBox(tAlignedBBox<float>& out)
{
    if (m_KeyPoints.vertices.empty())
        return out.Reset();
    // Rounding to float keeps the order of coordinates, so the narrowed double box is the box of
    // the narrowed points.
    const tAlignedBBox<double>& box = m_KeyPoints.GetBoundingBox();
    out = tAlignedBBox<float>(tVector3f(box.min), tVector3f(box.max));
    return out;
}

void SW_Edge::Transform(const tMatrix34d& t)
{
    for (tVertex<double>& v : m_KeyPoints.vertices)
    {
        v.SetPosition(t.TransformPoint(v.GetPosition()));
        // Normals are only rotated; the translation must not reach a direction.
        v.SetNormal(t.RotateVector(v.GetNormal()));
    }
    // The positions changed in place, so a box computed earlier no longer fits them.
    m_KeyPoints.boxValid = 0;
    m_Spline.Transform(t);
}

// Rounds each coordinate to the grid of 1 / m_Scale, halves away from zero. With a scale of 10000,
// 1.23456 becomes 12346.1, is cut to 12346 and answers 1.2346.
tVector3d SW_Edge::RoundPoint(const tVector3d& p) const
{
    const auto round = [this](double c) {
        const double scaled = std::fabs(c) * m_Scale + 0.5;
        // NaN, infinities and values beyond the 64-bit grid (read from a damaged file) stay.
        if (!(scaled < 0x1p63))
            return c;
        // Negatives smaller than FLT_EPSILON count as positive, so one that rounds to nothing
        // gives 0 rather than -0.
        const double sign = c > -FLT_EPSILON ? 1.0 : -1.0;
        return sign * static_cast<double>(static_cast<std::int64_t>(scaled)) / m_Scale;
    };
    return {round(p.x), round(p.y), round(p.z)};
}

// m_Scale is not copied, and the points arrive as they are, without rounding to this edge's grid.
void SW_Edge::CopyRecordFrom(const SW_Edge& source)
{
    if (&source == this)
        return;
    m_KeyPoints = source.m_KeyPoints;
    m_Type = source.m_Type;
    m_Spline = source.m_Spline;
}
