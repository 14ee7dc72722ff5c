/*
 * Drops the display meshes before the sphere is moved or set, takes the attached points along, and
 * measures signed distance from the surface.
 */
#include "primitives/shapes/zdsphere.h"

void* ZD_Sphere::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == ZD_Surface::ClassId)
        return static_cast<ZD_Surface*>(this);
    return ST_CSphere::QueryInterface0(identifier);
}

const void* ZD_Sphere::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ZD_Sphere*>(this)->QueryInterface0(identifier);
}

void ZD_Sphere::Transform(const tMatrix34d& m)
{
    ClearDisplayItems();
    TransformAttachedPoints(m);
    ST_CSphere::Transform(m);
}

bool ZD_Sphere::AcceptsPartner1(const IBase* other) const
{
    return other && other->Query(ST_CSphere::ClassId) != nullptr;
}

void ZD_Sphere::Set(const tVector3d& centre, double radius)
{
    ClearDisplayItems();
    ST_CSphere::Set(centre, radius);
}

double ZD_Sphere::DistanceToPoint(const tVector3d& p, double maxDistance) const
{
    // A centre at the origin with radius 2 gives 3 for (0, 0, 5) and -2 for the centre itself,
    // before the maximum is applied.
    return WithinMaximum((p - m_Sphere.centre).Length() - m_Sphere.radius, maxDistance);
}
