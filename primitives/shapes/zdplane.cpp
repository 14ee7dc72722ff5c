/*
 * Adds display-mesh upkeep, a handle on the normal and plane-equation input to ST_CPlane. The
 * mutators drop the meshes first and then let the base change m_Plane; SetPlaneEquation gets there
 * through the virtual Set. GetHandles and DragHandle must agree on the numbering: 0 to 8 go to the
 * rectangle, 9 to the normal.
 */
#include "primitives/shapes/zdplane.h"

#include "primitives/shapes/stccylinder.h"

void* ZD_Plane::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == ZD_Surface::ClassId)
        return static_cast<ZD_Surface*>(this);
    return ST_CPlane::QueryInterface0(identifier);
}

const void* ZD_Plane::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ZD_Plane*>(this)->QueryInterface0(identifier);
}

void ZD_Plane::GetHandles(tVector3d* points, tVector3d* directions) const
{
    // The handles pass through local arrays of nine because, under the restriction, the caller may
    // have room for just the eight that GetHandleCount reports.
    tVector3d p[9], d[9];
    FillHandles(p, d);
    const std::uint32_t rectangleHandles = m_HandleRestriction ? 8 : 9;
    for (std::uint32_t i = 0; i < rectangleHandles; ++i)
    {
        points[i] = p[i];
        directions[i] = d[i];
    }
    if (!m_HandleRestriction)
    {
        points[9] = m_Plane.origin;
        directions[9] = m_Plane.normal;
    }
}

void ZD_Plane::DragHandle(std::uint32_t index, double distance)
{
    ClearDisplayItems();
    if (index <= 8)
    {
        DragRectangleHandle(index, distance);
        return;
    }
    SetUnrounded(m_Plane.origin + m_Plane.normal * distance, m_Plane.xDirection, m_Plane.width, m_Plane.height);
}

void ZD_Plane::Transform(const tMatrix34d& m)
{
    ClearDisplayItems();
    TransformAttachedPoints(m);
    ST_CPlane::Transform(m);
}

bool ZD_Plane::Enlarge(double f)
{
    ClearDisplayItems();
    return ST_CPlane::Enlarge(f);
}

bool ZD_Plane::AcceptsPartner1(const IBase* other) const
{
    return other && other->Query(ST_CPlane::ClassId) != nullptr;
}

bool ZD_Plane::AcceptsPartner2(const IBase* other) const { return AcceptsPartner1(other); }

bool ZD_Plane::AcceptsPartner3(const IBase* other) const
{
    return other && other->Query(ST_CCylinder::ClassId) != nullptr;
}

void ZD_Plane::SetOriginAndSize(const tVector3d& origin, double halfWidth, double halfHeight)
{
    ClearDisplayItems();
    ST_CPlane::SetOriginAndSize(origin, halfWidth, halfHeight);
}

void ZD_Plane::SetFromAxes(const tVector3d& origin, const tVector3d& x, double halfWidth, const tVector3d& y,
                           double halfHeight)
{
    ClearDisplayItems();
    ST_CPlane::SetFromAxes(origin, x, halfWidth, y, halfHeight);
}

void ZD_Plane::Set(const tVector3d& normal, const tVector3d& origin, const tVector3d& x, double halfWidth,
                   double halfHeight)
{
    ClearDisplayItems();
    ST_CPlane::Set(normal, origin, x, halfWidth, halfHeight);
}

bool ZD_Plane::MergeWith(cMesh& mesh, const ST_CPlane& other)
{
    ClearDisplayItems();
    return ST_CPlane::MergeWith(mesh, other);
}

void ZD_Plane::SetPlaneEquation(const tVector3d& normal, double d)
{
    ClearDisplayItems();
    const tVector3d& o = m_Plane.origin;
    // For a unit normal, s is the origin's signed distance from the requested plane. With normal
    // (0, 0, 1), d = -5 and origin (1, 2, 3), s = 3 - 5 = -2 and the origin becomes (1, 2, 5).
    const double s = normal.Dot(o) + d;
    // The x direction is passed as a copy, so Set does not read an argument that lives in the
    // plane it is changing.
    Set(normal, o - normal * s, tVector3d(m_Plane.xDirection), m_Plane.width, m_Plane.height);
}

double ZD_Plane::DistanceToPoint(const tVector3d& p, double maxDistance) const
{
    // The rectangle's size plays no part: a point beside it is measured against the unbounded
    // plane.
    return WithinMaximum((p - m_Plane.origin).Dot(m_Plane.normal), maxDistance);
}
