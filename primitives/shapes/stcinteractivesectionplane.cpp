/*
 * Keeps a square plane that follows a picked point and can be turned about it. Activation stores
 * the point and the size; later moves and turns rebuild the plane from these, and return false
 * before activation.
 */
#include "primitives/shapes/stcinteractivesectionplane.h"

ST_CInteractiveSectionPlane::ST_CInteractiveSectionPlane()
{
    m_Plane.Set(tVector3d(), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 30.0, 30.0);
}

void ST_CInteractiveSectionPlane::SetPlane(const tVector3d& origin, const tVector3d& normal, const tVector3d& x)
{
    m_Plane.Set(origin, normal, x, m_Size, m_Size);
}

bool ST_CInteractiveSectionPlane::Activate(const tVector3d& point, double size)
{
    m_ThroughPoint = m_HandleBase = m_Centre = point;
    // The size must be stored before SetPlane, which reads it for both half extents.
    m_Size = size;
    SetPlane(point, m_Plane.normal, m_Plane.xDirection);
    m_Active = true;
    return true;
}

bool ST_CInteractiveSectionPlane::MoveTo(const tVector3d& point)
{
    if (!m_Active)
        return false;
    m_ThroughPoint = m_HandleBase = m_Centre = point;
    SetPlane(point, m_Plane.normal, m_Plane.xDirection);
    return true;
}

bool ST_CInteractiveSectionPlane::SetNormal(const tVector3d& n, const tVector3d* xDirection)
{
    if (!m_Active)
        return false;
    const double s = (m_Centre - m_ThroughPoint).Dot(n);
    const tVector3d origin = m_Centre - n * s;
    // For a unit n the double cross product is the axis a minus its part along n: n = (0, 0, 1)
    // and a = (1, 0, 0) give (1, 0, 0).
    tVector3d x;
    if (xDirection)
        x = *xDirection;
    else
        x = CrossProduct(CrossProduct(n, GetLeastAlignedAxisVector(n)), n);
    SetPlane(origin, n, x);
    return true;
}

bool ST_CInteractiveSectionPlane::SetXDirection(const tVector3d& x)
{
    if (!m_Active)
        return false;
    SetPlane(m_Plane.origin, m_Plane.normal, x);
    return true;
}

void ST_CInteractiveSectionPlane::GetCorners(tVector3d corners[4]) const
{
    // Neighbouring corners share an edge, so joining them in order draws the outline. The freshly
    // constructed plane has corner 0 at (-30, 30, 0).
    const tVector3d o(m_Plane.GetOrigin());
    const tVector3d u = tVector3d(m_Plane.GetXDirection()) * m_Plane.GetWidth();
    tVector3d v = CrossProduct(tVector3d(m_Plane.GetNormal()), tVector3d(m_Plane.GetXDirection()));
    v.Normalize();
    v = v * m_Plane.GetHeight();
    corners[0] = o - u + v;
    corners[1] = o + u + v;
    corners[2] = o + u - v;
    corners[3] = o - u - v;
}
