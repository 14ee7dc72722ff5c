/*
 * Drops stale display meshes around the changes ST_CCylinder makes, and supplies the cylinder's
 * partner tests and distance. The geometry stays in m_Cylinder, which DistanceToPoint reads
 * directly. IsAxisShape also serves the cone's partner tests.
 */
#include "primitives/shapes/zdcylinder.h"

#include "polylines/geometryutilities.h"
#include "primitives/shapes/stccone.h"
#include "primitives/shapes/stcplane.h"

void* ZD_Cylinder::QueryInterface0(const GUID& identifier)
{
    // The surface part is added by this class, so its identifier is answered here and the others
    // are passed to the base.
    if (identifier == ZD_Surface::ClassId)
        return static_cast<ZD_Surface*>(this);
    return ST_CCylinder::QueryInterface0(identifier);
}

const void* ZD_Cylinder::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ZD_Cylinder*>(this)->QueryInterface0(identifier);
}

void ZD_Cylinder::DragHandle(std::uint32_t index, double distance)
{
    ClearDisplayItems();
    ST_CCylinder::DragHandle(index, distance);
}

void ZD_Cylinder::Transform(const tMatrix34d& m)
{
    ClearDisplayItems();
    TransformAttachedPoints(m);
    ST_CCylinder::Transform(m);
}

bool ZD_Cylinder::Enlarge(double f)
{
    ClearDisplayItems();
    return ST_CCylinder::Enlarge(f);
}

bool IsAxisShape(const IBase* other)
{
    return other && (other->Query(ST_CCone::ClassId) || other->Query(ST_CCylinder::ClassId));
}

bool ZD_Cylinder::AcceptsPartner1(const IBase* other) const { return IsAxisShape(other); }

bool ZD_Cylinder::AcceptsPartner2(const IBase* other) const { return IsAxisShape(other); }

bool ZD_Cylinder::AcceptsPartner3(const IBase* other) const
{
    return other && other->Query(ST_CPlane::ClassId) != nullptr;
}

void ZD_Cylinder::SetPointAndLength(const tVector3d& point, double length)
{
    ST_CCylinder::SetPointAndLength(point, length);
    ClearDisplayItems();
}

void ZD_Cylinder::Set(const tVector3d& point, const tVector3d& direction, double radius, double length)
{
    ST_CCylinder::Set(point, direction, radius, length);
    ClearDisplayItems();
}

bool ZD_Cylinder::MergeWith(cMesh& mesh, const ST_CCylinder& other)
{
    // The result is held back so that the meshes go whether or not the merge succeeded.
    const bool merged = ST_CCylinder::MergeWith(mesh, other);
    ClearDisplayItems();
    return merged;
}

double ZD_Cylinder::DistanceToPoint(const tVector3d& p, double maxDistance) const
{
    tVector3d foot;
    // The length plays no part, so a point beyond the ends is measured as if the cylinder went on.
    // With radius 5, a point 7 from the axis gives 2; a maximum of 1 turns that into FLT_MAX.
    const double fromAxis = ProjectPointToLine(p, m_Cylinder.axisPoint, m_Cylinder.direction, foot);
    return WithinMaximum(fromAxis - m_Cylinder.radius, maxDistance);
}
