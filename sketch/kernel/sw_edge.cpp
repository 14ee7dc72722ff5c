#include "sketch/kernel/sw_edge.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "polylines/polylineoperations.h"

void SW_Edge::Clear()
{
    ClearPolyline(m_KeyPoints);
    m_Type = TypeNone;
}

void SW_Edge::SetKeyPoints(int type, std::initializer_list<tVector3d> points)
{
    ClearPolyline(m_KeyPoints);
    for (const tVector3d& p : points)
        AddPoint(m_KeyPoints, p);
    m_Type = type;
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
    if (!(radius >= FLT_EPSILON))
        return false;
    SetKeyPoints(TypeCircle, {RoundPoint(centre)});
    return true;
}

bool SW_Edge::SetEllipse(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius)
{
    const tVector3d c = RoundPoint(centre);
    const tVector3d minorAxis(-axis.y, axis.x, axis.z);
    SetKeyPoints(TypeEllipse, {c - axis * majorRadius, c + axis * majorRadius, c + minorAxis * minorRadius});
    return true;
}

bool SW_Edge::SetEllipticalArc(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius,
                               const tVector3d& start, const tVector3d& end, std::int32_t)
{
    const tVector3d c = RoundPoint(centre);
    const tVector3d minorAxis(-axis.y, axis.x, axis.z);
    SetKeyPoints(TypeEllipticalArc,
                 {c - axis * majorRadius, c + axis * majorRadius, c + minorAxis * minorRadius, start, end});
    return true;
}

bool SW_Edge::SetSplineWithEndTangents(const tPolyline<tVertex<double>>& points, const tVector3d&, const tVector3d&,
                                       const BSplineData*)
{
    m_KeyPoints = points;
    m_Type = TypeSpline;
    return false;
}

bool SW_Edge::SetSplineThroughPoints(const tPolyline<tVertex<double>>& points, std::uint8_t, std::uint8_t,
                                     const BSplineData*)
{
    m_KeyPoints = points;
    m_Type = TypeSpline;
    return true;
}

void SW_Edge::GetKeyPolyline(tPolyline<tVertex<float>>& out) const
{
    ClearPolyline(out);
    for (const tVertex<double>& v : m_KeyPoints.vertices)
    {
        tVertex<float>& f = AddPoint(out, v.GetPosition());
        f.SetNormal(tVector3f(v.nx, v.ny, v.nz));
        f.flags = v.flags;
        f.index = v.index;
        f.red = v.red;
        f.green = v.green;
        f.blue = v.blue;
        f.alpha = v.alpha;
    }
}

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
        v.SetNormal(t.RotateVector(v.GetNormal()));
    }
    m_KeyPoints.boxValid = 0;
}

tVector3d SW_Edge::RoundPoint(const tVector3d& p) const
{
    const auto round = [this](double c) {
        const double scaled = std::fabs(c) * m_Scale + 0.5;
        // NaN, infinities and values beyond the 64-bit grid (read from a damaged file) stay.
        if (!(scaled < 0x1p63))
            return c;
        const double sign = c > -FLT_EPSILON ? 1.0 : -1.0;
        return sign * static_cast<double>(static_cast<std::int64_t>(scaled)) / m_Scale;
    };
    return {round(p.x), round(p.y), round(p.z)};
}

void SW_Edge::CopyRecordFrom(const SW_Edge& source)
{
    if (&source == this)
        return;
    m_KeyPoints = source.m_KeyPoints;
    m_Type = source.m_Type;
}
