/*
 * Edits a curve held redundantly by start, mid, end, centre and radius in the coordinates of its
 * frame. An edit either keeps the radius and adjusts the members directly (MoveBy, MoveToAxis), or
 * gives new points to the class's three-point routine. The members must agree afterwards, because
 * the direction and distance queries read them as they stand. A point list that repeats the
 * current three points and adds a fourth is taken as a drag of the centre.
 */
#include "sketch/curves/st_tcircularcurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "polylines/polylineoperations.h"
#include "sketch/kernel/st_iedge.h"

void ST_TCircularCurve::Reset()
{
    ST_ICurve::Reset();
    m_Centre = Zero3d;
    m_Radius = 0.0;
}

bool ST_TCircularCurve::IsValid() const
{
    if (!(m_Radius > 0.0) || !m_pEdge)
        return false;
    return HasDefaultWire() || m_pEdge->IsValid();
}

void ST_TCircularCurve::RebuildKeyPolyline()
{
    // The order is relied on: SetKeyPoint takes index 3 as the centre, and the drag tests match
    // points 0 to 2 against start, mid and end.
    ClearPolyline(m_KeyPolyline);
    m_KeyPolyline.flag = 0;
    for (const tVector3d& p : {m_Start, m_Mid, m_End, m_Centre})
        AddPoint(m_KeyPolyline, p);
}

void ST_TCircularCurve::GetKeyPoints(std::vector<tVector3d>& points) const
{
    points.clear();
    points.reserve(4);
    for (const tVector3d& p : {m_Start, m_Mid, m_End, m_Centre})
        points.push_back(p);
}

bool ST_TCircularCurve::MoveBy(tVector3d d)
{
    // The curve stays on its plane whatever height the dragged point has.
    d.z = 0.0;
    m_Centre += d;
    m_Start += d;
    m_Mid += d;
    m_End += d;
    RebuildKeyPolyline();
    return Update();
}

bool ST_TCircularCurve::TransformLocal(const tMatrix34d& m)
{
    InvalidateDisplay();
    // Only the three points are transformed; centre and radius are left to the rebuild, so a
    // scaling in m can reach the radius.
    return RebuildThroughThreePoints(m.TransformPoint(m_Start), m.TransformPoint(m_Mid), m.TransformPoint(m_End),
                                     m_Frame);
}

bool ST_TCircularCurve::SetThroughPoints(const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughPointsInFrame(m_Frame, points, keepTangents);
}

bool ST_TCircularCurve::SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool)
{
    SetClosed(false);
    InvalidateDisplay();
    const std::vector<tVertex<double>>& p = points.vertices;
    if (p.size() < 3)
        return false;
    // The tolerance applies to the squared distance: a gap of 0.003 gives 9e-6 and matches, 0.004
    // gives 1.6e-5 and does not.
    const auto near = [](const tVector3d& a, const tVector3d& b) { return (a - b).LengthSquared() <= DragTolerance; };
    if (p.size() > 3 && near(frame.TransformPoint(m_Start), p[0]) && near(frame.TransformPoint(m_Mid), p[1]) &&
        near(frame.TransformPoint(m_End), p[2]))
        return MoveBy(frame.TransformPointInverse(p[3]) - m_Centre);
    // SetThroughPoints passes m_Frame itself, which a rebuild may overwrite, so the rebuild gets a
    // copy.
    const tMatrix34d target = frame;
    return RebuildThroughThreePoints(target.TransformPointInverse(p[0]), target.TransformPointInverse(p[1]),
                                     target.TransformPointInverse(p[2]), target);
}

bool ST_TCircularCurve::SetThroughLocalPoints(const tCurvePolyline& points, bool)
{
    SetClosed(false);
    InvalidateDisplay();
    const std::vector<tVertex<double>>& p = points.vertices;
    if (p.size() < 3)
        return false;
    const auto near = [](const tVector3d& a, const tVector3d& b) { return (a - b).LengthSquared() <= DragTolerance; };
    if (p.size() > 3 && near(p[0], m_Start) && near(p[1], m_Mid) && near(p[2], m_End))
        return MoveBy(tVector3d(p[3]) - m_Centre);
    // A NaN never compares as near, so such points fall through the drag test and are refused here
    // before the rebuild.
    for (int i = 0; i < 3; ++i)
        if (std::isnan(p[i].x) || std::isnan(p[i].y) || std::isnan(p[i].z))
            return false;
    return RebuildThroughThreePoints(p[0], p[1], p[2], m_Frame);
}

bool ST_TCircularCurve::SetThroughPlanarPoints(const tCurvePolyline& points)
{
    const std::vector<tVertex<double>>& p = points.vertices;
    if (p.size() < 3)
        return false;
    InvalidateDisplay();
    const auto planar = [](const tVector3d& v) { return tVector3d(v.x, v.y, 0.0); };
    return RebuildThroughThreePoints(planar(p[0]), planar(p[1]), planar(p[2]), m_Frame);
}

bool ST_TCircularCurve::SetKeyPoint(std::uint32_t index, const tVector3d& point)
{
    if (index >= 4)
        return false;
    InvalidateDisplay();
    if (index == 3)
        return MoveBy(tVector3d(point.x - m_Centre.x, point.y - m_Centre.y, 0.0));
    tVector3d points[3] = {m_Start, m_Mid, m_End};
    points[index] = point;
    return RebuildThroughThreePoints(points[0], points[1], points[2], m_Frame);
}

bool ST_TCircularCurve::MoveToAxis(bool moveEnd)
{
    // On x = 0 the circle has y = centre.y plus or minus sqrt(r * r - centre.x * centre.x). Centre
    // (3, 2) and radius 5 give h = 4, so 6 and -2, and an end point at y = 1 goes to -2. A
    // negative or NaN square is refused before anything changes.
    const double squared = m_Radius * m_Radius - m_Centre.x * m_Centre.x;
    if (!(squared >= 0.0))
        return false;
    InvalidateDisplay();
    const double h = std::sqrt(squared);
    tVector3d& p = moveEnd ? m_End : m_Start;
    const double up = m_Centre.y + h, down = m_Centre.y - h;
    p.y = std::fabs(up - p.y) < std::fabs(down - p.y) ? up : down;
    p.x = 0.0;
    RebuildKeyPolyline();
    return Update();
}

bool ST_TCircularCurve::MoveStartToAxis() { return MoveToAxis(false); }

bool ST_TCircularCurve::MoveEndToAxis() { return MoveToAxis(true); }

bool ST_TCircularCurve::IsCounterClockwise() const
{
    // About the origin, start (1, 0) and mid (0, 1) give +1. A mid exactly opposite start gives 0
    // and counts as clockwise.
    return CrossProduct(m_Start - m_Centre, m_Mid - m_Centre).z > 0.0;
}

tVector3d ST_TCircularCurve::TangentAt(const tVector3d& p) const
{
    const tVector3d r = p - m_Centre;
    // The radius turned a quarter counter-clockwise: (1, 0) gives (0, 1), which is negated for
    // clockwise travel.
    tVector3d t(-r.y, r.x, 0.0);
    t.Normalize();
    return IsCounterClockwise() ? t : -t;
}

bool ST_TCircularCurve::ComputeLocalDirection(bool atEnd, tVector3d& direction) const
{
    if (!(m_Radius > 0.0))
        return false;
    direction = TangentAt(atEnd ? m_End : m_Start);
    return direction.LengthSquared() > 0.0;
}

bool ST_TCircularCurve::ComputeLocalDistance(const tVector3d& point, double& distance) const
{
    if (!(m_Radius > 0.0))
        return false;
    const tVector3d r(point.x - m_Centre.x, point.y - m_Centre.y, 0.0);
    const double inPlane = r.Length();
    if (inPlane >= DBL_EPSILON && CoversDirection(r))
    {
        // Radial gap and height are the legs of a right triangle: for radius 5, a point 10 from
        // the centre in the plane and 12 above it gives hypot(5, 12) = 13.
        distance = std::hypot(inPlane - m_Radius, point.z - m_Centre.z);
        return true;
    }
    // Off the covered angle (or at the centre): the nearer end point.
    if (inPlane < DBL_EPSILON && CoversDirection(m_Start - m_Centre))
    {
        // At the centre r has no usable direction, so the start's stands in for the coverage test;
        // the circle is one radius away whichever way one goes.
        distance = std::hypot(m_Radius, point.z - m_Centre.z);
        return true;
    }
    distance = std::sqrt(std::min((point - m_Start).LengthSquared(), (point - m_End).LengthSquared()));
    return true;
}
