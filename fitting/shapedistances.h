#pragma once
// How a point stands to a fitted cylinder, cone or sphere: its signed distance from the surface
// (positive outside) and the surface's unit normal at the surface point nearest to it, pointing
// outwards. The cylinder's length and the cone's end discs play no part: the surfaces are taken
// as unbounded (the cone as its one nappe about the axis from the apex).
#include <cmath>

#include "appkernel/core/math/tvector3.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"
#include "fitting/tsphere.h"

// The part of v across the unit axis.
inline tVector3d AcrossAxis(const tVector3d& v, const tVector3d& axis) { return v - axis * v.Dot(axis); }

inline double DistanceToCylinder(const tCylinder<double>& cylinder, const tVector3d& p)
{
    return AcrossAxis(p - cylinder.axisPoint, cylinder.direction).Length() - cylinder.radius;
}

inline double DistanceToCone(const tCone<double>& cone, const tVector3d& p)
{
    const tVector3d v = p - cone.apex;
    const double along = v.Dot(cone.direction);
    const double across = AcrossAxis(v, cone.direction).Length();
    return across * std::cos(cone.halfAngle) - along * std::sin(cone.halfAngle);
}

inline double DistanceToSphere(const tSphere<double>& sphere, const tVector3d& p)
{
    return (p - sphere.centre).Length() - sphere.radius;
}

// On the axis itself, where every direction across it is as near, the normal is zero.
inline tVector3d CylinderNormalAt(const tCylinder<double>& cylinder, const tVector3d& p)
{
    tVector3d radial = AcrossAxis(p - cylinder.axisPoint, cylinder.direction);
    radial.Normalize();
    return radial;
}

inline tVector3d ConeNormalAt(const tCone<double>& cone, const tVector3d& p)
{
    tVector3d radial = AcrossAxis(p - cone.apex, cone.direction);
    if (radial.LengthSquared() == 0)
        return radial;
    radial.Normalize();
    return radial * std::cos(cone.halfAngle) - cone.direction * std::sin(cone.halfAngle);
}

inline tVector3d SphereNormalAt(const tSphere<double>& sphere, const tVector3d& p)
{
    tVector3d radial = p - sphere.centre;
    radial.Normalize();
    return radial;
}
