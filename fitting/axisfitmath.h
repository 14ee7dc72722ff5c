#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/tfitpoint.h"

// Small pieces the cylinder and cone fits share: direction angles, given-value marks, axial extent.
namespace axisfit
{
inline bool IsFinite(const tVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A held value given by a caller: a number, and not the FLT_MAX mark of a value not given.
inline bool IsGivenValue(double v) { return std::fabs(v) < FLT_MAX; }
inline bool IsGivenValue(const tVector3d& v) { return IsGivenValue(v.x) && IsGivenValue(v.y) && IsGivenValue(v.z); }

inline tVector3d Normalised(const tVector3d& v)
{
    tVector3d n = v;
    n.Normalize();
    return n;
}

inline tVector3d FromAngles(double theta, double phi)
{
    return {std::cos(theta) * std::sin(phi), std::sin(theta) * std::sin(phi), std::cos(phi)};
}

inline void ToAngles(const tVector3d& d, double& theta, double& phi)
{
    theta = std::atan2(d.y, d.x);
    phi = std::acos(std::clamp(d.z, -1.0, 1.0));
}

inline tVector3d UnitAxis(int axis) { return {axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0}; }

// The span of the active points along the line (origin, direction); false without active points.
inline bool AxialRange(const std::deque<tFitPoint>& points, const tVector3d& origin, const tVector3d& direction,
                       double& lo, double& hi)
{
    const tVector3d d = Normalised(direction);
    lo = FLT_MAX;
    hi = -FLT_MAX;
    bool any = false;
    for (const tFitPoint& p : points)
        if (p.active)
        {
            const double t = (p.position - origin).Dot(d);
            lo = std::fmin(lo, t);
            hi = std::fmax(hi, t);
            any = true;
        }
    return any;
}
} // namespace axisfit
