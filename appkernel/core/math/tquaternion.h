#pragma once
// Quaternion x, y, z, w (w last), used to read the poses of scans. No invariant is kept: the
// operations that need a unit quaternion normalise first.

#include <cfloat>
#include <cmath>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

struct tQuaternion
{
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;

    constexpr tQuaternion() = default;
    constexpr tQuaternion(double ax, double ay, double az, double aw) : x(ax), y(ay), z(az), w(aw) {}

    constexpr void Set(const tVector3d& v, double aw) { Set((v.x), (v.y), (v.z), aw); }
    constexpr void Set(double ax, double ay, double az, double aw)
    {
        x = ax;
        y = ay;
        z = az;
        w = aw;
    }
    constexpr void SetZero() { Set(0, 0, 0, 0); }
    constexpr double NormSquared() const { return x * x + y * y + z * z + w * w; }

    // A (nearly) zero quaternion becomes (0, 0, 0, 1); then every component is divided by the norm.
    void Normalize()
    {
        if (NormSquared() <= DBL_EPSILON)
            Set(0, 0, 0, 1);
        const double norm = std::sqrt(NormSquared());
        x /= norm;
        y /= norm;
        z /= norm;
        w /= norm;
    }

    // The rotation part of m becomes the rotation of the unit quaternion along this one (the
    // identity for a zero quaternion); the translation stays.
    void ToMatrix(tMatrix34d& m) const
    {
        const double n = NormSquared();
        const double k = n > DBL_EPSILON ? 1.0 / n : 0.0;
        m.SetRotationFromQuaternion(w * k, x * k, y * k, z * k);
    }
    void FromMatrix(const tMatrix34d& m)
    {
        double qw = 1.0, qx = 0.0, qy = 0.0, qz = 0.0;
        m.GetQuaternion(qw, qx, qy, qz);
        Set((qx), (qy), (qz), (qw));
    }

    // The half angle is negated: ToMatrix afterwards rotates by -angle about the axis, and
    // ToAxisAngle gives back angle about -axis.
    void FromAxisAngle(double angle, tVector3d axis)
    {
        if (axis.Length() >= DBL_EPSILON)
            axis.Normalize();
        const double h = -angle * 0.5;
        const double s = std::sin(h);
        Set((axis.x * s), (axis.y * s), (axis.z * s), (std::cos(h)));
        Normalize();
    }

    // Angle in [0, 2 pi] and unit axis; a rotation by 0 (w = +-1) has no axis of its own and
    // answers (1, 0, 0).
    void ToAxisAngle(double& angle, tVector3d& axis) const
    {
        tQuaternion q = *this;
        q.Normalize();
        const double cw = q.w < -1 ? -1.0 : (q.w > 1 ? 1.0 : q.w);
        const double half = std::acos(cw);
        angle = 2.0 * half;
        const double s = std::sin(half);
        if (std::fabs(s) < DBL_EPSILON)
        {
            axis = AxisX3d;
            return;
        }
        axis = tVector3d(q.x / s, q.y / s, q.z / s);
    }

    constexpr bool operator==(const tQuaternion&) const = default;
};
