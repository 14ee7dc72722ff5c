/*
 * Projects points onto the plane and answers identifier queries for the plane object.
 */
#include "appkernel/core/math/cplane.h"

double cPlane::ProjectPoint(const float p[3], double out[3]) const
{
    const tVector3d point(p[0], p[1], p[2]);
    // This is a true distance, and out lies on the plane, only if normal has unit length.
    const double s = normal.Dot(point) + d;
    out[0] = point.x - s * normal.x;
    out[1] = point.y - s * normal.y;
    out[2] = point.z - s * normal.z;
    return s;
}

void* cPlane::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    // The cast adjusts the address to the IBase subobject before it becomes void*.
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* cPlane::QueryInterface1(const GUID& identifier) const
{
    return const_cast<cPlane*>(this)->QueryInterface0(identifier);
}
