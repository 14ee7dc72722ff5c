/*
 * Keeps a cone's display meshes and attached points in step with its geometry, and measures signed
 * distances to it. The mutators drop the meshes and leave the geometry to ST_CCone or m_Cone;
 * Transform also carries the attached points along.
 */
#include "primitives/shapes/zdcone.h"

#include <cmath>

#include "primitives/shapes/stcplane.h"
#include "primitives/shapes/zdcylinder.h"

void* ZD_Cone::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    // The result carries no type and the cast may shift the address, so the caller must treat it
    // as exactly the class it asked for.
    if (identifier == ZD_Surface::ClassId)
        return static_cast<ZD_Surface*>(this);
    return ST_CCone::QueryInterface0(identifier);
}

const void* ZD_Cone::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ZD_Cone*>(this)->QueryInterface0(identifier);
}

void ZD_Cone::DragHandle(std::uint32_t index, double distance)
{
    ClearDisplayItems();
    ST_CCone::DragHandle(index, distance);
}

void ZD_Cone::Transform(const tMatrix34d& m)
{
    ClearDisplayItems();
    TransformAttachedPoints(m);
    ST_CCone::Transform(m);
}

bool ZD_Cone::Enlarge(double f)
{
    ClearDisplayItems();
    return ST_CCone::Enlarge(f);
}

bool ZD_Cone::AcceptsPartner1(const IBase* other) const { return IsAxisShape(other); }

bool ZD_Cone::AcceptsPartner2(const IBase* other) const { return IsAxisShape(other); }

bool ZD_Cone::AcceptsPartner3(const IBase* other) const { return other && other->Query(ST_CPlane::ClassId) != nullptr; }

void ZD_Cone::SetPointAndLength(const tVector3d&, double) { ClearDisplayItems(); }

void ZD_Cone::Set(const tVector3d& apex, const tVector3d& direction, double halfAngle, double offset, double length)
{
    m_Cone.Set(apex, direction, halfAngle, offset, length);
    ClearDisplayItems();
}

bool ZD_Cone::MergeWith(cMesh&, const ST_IGeometry&)
{
    ClearDisplayItems();
    return false;
}

double ZD_Cone::DistanceToPoint(const tVector3d& p, double maxDistance) const
{
    const tVector3d& d = m_Cone.direction;
    // A cone without an axis (never set) has no surface to measure from.
    if (d.Length() < DBL_EPSILON)
        return FLT_MAX;
    const tVector3d q = p - m_Cone.apex;
    double distance;
    if (q.Dot(d) >= 0.0)
    {
        // Splits q into rho across the axis and sqrt(h2) along it; dividing by the length allows a
        // direction that is not unit.
        const double rho = CrossProduct(d, q).Length() / d.Length();
        const double h2 = q.LengthSquared() - rho * rho;
        if (h2 < DBL_EPSILON)
            return FLT_MAX;
        // With a half angle of 45 degrees, rho 3 and height 1 give (3 - 1) * 0.7071 = 1.414,
        // outside; rho 1 and height 3 give -1.414, inside.
        distance = rho * std::cos(m_Cone.halfAngle) - std::sqrt(h2) * std::sin(m_Cone.halfAngle);
    }
    else
        distance = q.Length();
    return WithinMaximum(distance, maxDistance);
}
