#include "sketch/curves/st_tpartialellipse.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "polylines/polylineoperations.h"
#include "sketch/curves/curveangles.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

GUID& ST_TPartialEllipse::GetTypeGUID(GUID& out) const { return out = PartialEllipseCurveGUID; }

void ST_TPartialEllipse::CopyFrom(const ST_ICurve& source)
{
    ST_TEllipse::CopyFrom(source);
    if (const ST_TPartialEllipse* arc = source.AsPartialEllipse())
    {
        m_Sense = arc->m_Sense;
        m_StartAngle = arc->m_StartAngle;
        m_EndAngle = arc->m_EndAngle;
    }
}

bool ST_TPartialEllipse::IsClosed() const { return (m_Start - m_End).Length() < ClosingTolerance; }

void ST_TPartialEllipse::SetAngles(double start, double end, std::int32_t sense)
{
    m_StartAngle = start;
    m_EndAngle = end;
    m_Sense = sense < 0 ? -1 : 1;
}

double ST_TPartialEllipse::GetSpan() const
{
    const double span = m_Sense > 0 ? WrapAngle(m_EndAngle - m_StartAngle) : WrapAngle(m_StartAngle - m_EndAngle);
    // Ends on the same angle: the arc goes all the way round.
    return span > 0.0 ? span : 2.0 * std::numbers::pi;
}

void ST_TPartialEllipse::GetAngleRange(double& first, double& last) const
{
    first = m_StartAngle;
    last = m_StartAngle + m_Sense * GetSpan();
}

bool ST_TPartialEllipse::Update()
{
    ST_TEllipse::Update();
    m_Start = PointAtAngle(m_StartAngle);
    m_End = PointAtAngle(m_EndAngle);
    // The middle of the angle actually covered from the start in the arc's sense.
    m_Mid = PointAtAngle(m_StartAngle + 0.5 * m_Sense * GetSpan());
    for (const tVector3d& p : {m_Start, m_Mid, m_End})
        AddPoint(m_KeyPolyline, p);
    InvalidateDisplay();
    if (!m_pEdge)
        return false;
    tVector3d direction;
    double major, minor;
    GetMajorAxis(direction, major, minor);
    return m_pEdge->SetEllipticalArc(m_Centre, direction, major, minor, m_Start, m_End, m_Sense);
}

bool ST_TPartialEllipse::SetArcFromPoints(const tMatrix34d& frame, const tVector3d& start, const tVector3d& mid,
                                          const tVector3d& end)
{
    m_Frame = frame;
    m_StartAngle = AngleOfPoint(start);
    m_EndAngle = AngleOfPoint(end);
    const tVector3d s = start - m_Centre, m = mid - m_Centre;
    const tVector3d c = CrossProduct(s, m);
    const double sine = c.z < 0.0 ? -c.Length() : c.Length();
    m_Sense = std::atan2(sine, s.Dot(m)) > 0.0 ? 1 : -1;
    return Update();
}

bool ST_TPartialEllipse::BuildFromLocalPoints(const tMatrix34d& frame, const std::vector<tVector3d>& points)
{
    const std::size_t n = points.size();
    return SetFromThreePoints(frame, points[0], points[1], points[2]) &&
           SetArcFromPoints(frame, points[n - 3], points[n - 2], points[n - 1]);
}

bool ST_TPartialEllipse::SetKeyPoint(std::uint32_t index, const tVector3d& point)
{
    if (index > 7)
        return false;
    if (index < 5)
        return ST_TEllipse::SetKeyPoint(index, point);
    tVector3d points[3] = {m_Start, m_Mid, m_End};
    if ((points[index - 5] - point).Length() < FLT_EPSILON)
        return false;
    points[index - 5] = point;
    const tMatrix34d frame = m_Frame;
    return SetArcFromPoints(frame, points[0], points[1], points[2]);
}

void ST_TPartialEllipse::MirrorAngles()
{
    m_StartAngle = -m_StartAngle;
    m_EndAngle = -m_EndAngle;
    m_Sense = -m_Sense;
}

bool ST_TPartialEllipse::ComputeLocalDirection(bool atEnd, tVector3d& direction) const
{
    const double t = atEnd ? m_EndAngle : m_StartAngle;
    direction = m_Axis * (-m_FirstRadius * std::sin(t)) + GetSecondAxis() * (m_SecondRadius * std::cos(t));
    direction *= static_cast<double>(m_Sense);
    if (direction.Length() < DBL_EPSILON)
        return false;
    direction.Normalize();
    return true;
}

bool ST_TPartialEllipse::Write(IBinStream& stream) const
{
    return WriteParameters(stream) && WriteDouble(stream, m_StartAngle) && WriteDouble(stream, m_EndAngle) &&
           WriteI32(stream, m_Sense);
}

bool ST_TPartialEllipse::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    std::int32_t sense;
    if (!ReadParameters(stream, version, revision) || !ReadDouble(stream, m_StartAngle) ||
        !ReadDouble(stream, m_EndAngle) || !ReadI32(stream, sense))
        return false;
    m_Sense = sense < 0 ? -1 : 1;
    NormaliseAxis();
    return Update();
}
