#pragma once
// 3x4 placement: rotation R in the first three columns, translation t in the fourth, rows stored
// one after the other (e0..e3, e4..e7, e8..e11). A point maps to R p + t. Nothing keeps R
// orthonormal; the operations that assume a rigid placement say so.

#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/system/zyldorassert.h"

struct tMatrix34d
{
    double e[12] = {1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0};

    constexpr tMatrix34d() = default;

    constexpr void SetIdentity() { *this = tMatrix34d(); }

    constexpr double& At(int row, int column) { return e[row * 4 + column]; }
    constexpr double At(int row, int column) const { return e[row * 4 + column]; }

    constexpr tVector3d GetAxisX() const { return {e[0], e[4], e[8]}; }
    constexpr tVector3d GetAxisY() const { return {e[1], e[5], e[9]}; }
    constexpr tVector3d GetAxisZ() const { return {e[2], e[6], e[10]}; }
    constexpr tVector3d GetTranslation() const { return {e[3], e[7], e[11]}; }
    constexpr void SetAxis(int column, const tVector3d& a)
    {
        e[column] = a.x;
        e[4 + column] = a.y;
        e[8 + column] = a.z;
    }
    constexpr void SetTranslation(const tVector3d& t) { SetAxis(3, t); }
    constexpr void SetTranslation(double x, double y, double z) { SetAxis(3, {x, y, z}); }

    // Copies R into another placement; its translation stays.
    constexpr void CopyRotation(tMatrix34d& target) const
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                target.e[r * 4 + c] = e[r * 4 + c];
    }

    // out = a * b as affine maps (b applied first). out must not alias a or b (asserted).
    static constexpr tMatrix34d& Multiply(const tMatrix34d& a, tMatrix34d& out, const tMatrix34d& b)
    {
        ZYLDOR_ASSERT(&out != &a && &out != &b);
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 4; ++c)
            {
                double sum = a.e[r * 4] * b.e[c] + a.e[r * 4 + 1] * b.e[4 + c] + a.e[r * 4 + 2] * b.e[8 + c];
                if (c == 3)
                    sum += a.e[r * 4 + 3];
                out.e[r * 4 + c] = sum;
            }
        }
        return out;
    }
    constexpr tMatrix34d Multiply(const tMatrix34d& other) const
    {
        tMatrix34d out;
        return Multiply(*this, out, other);
    }
    constexpr tMatrix34d operator*(const tMatrix34d& other) const { return Multiply(other); }

    // In place, for a rigid placement: R becomes R^T and t becomes -(R^T t).
    constexpr void Invert()
    {
        const tMatrix34d old = *this;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                e[r * 4 + c] = old.e[c * 4 + r];
        const tVector3d t = old.GetTranslation();
        for (int r = 0; r < 3; ++r)
            e[r * 4 + 3] = -(e[r * 4] * t.x + e[r * 4 + 1] * t.y + e[r * 4 + 2] * t.z);
    }

    constexpr double Determinant() const
    {
        return e[0] * (e[5] * e[10] - e[6] * e[9]) - e[1] * (e[4] * e[10] - e[6] * e[8]) +
               e[2] * (e[4] * e[9] - e[5] * e[8]);
    }

    constexpr tVector3d TransformPoint(const tVector3d& p) const
    {
        return {e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3], e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
                e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
    }
    constexpr tVector3f TransformPoint(const tVector3f& p) const
    {
        const tVector3d r = TransformPoint(tVector3d(p));
        return tVector3f(r.x, r.y, r.z);
    }
    // In place; every new coordinate is formed from the old x, y and z.
    constexpr void Transform(tVector3d& p) const { p = TransformPoint(p); }
    constexpr tVector3d RotateVector(const tVector3d& v) const
    {
        return {e[0] * v.x + e[1] * v.y + e[2] * v.z, e[4] * v.x + e[5] * v.y + e[6] * v.z,
                e[8] * v.x + e[9] * v.y + e[10] * v.z};
    }
    // The float form: R v in double, rounded to float. out may alias v.
    constexpr void RotateVector(float out[3], const float v[3]) const
    {
        const tVector3d r = RotateVector(tVector3d(v[0], v[1], v[2]));
        out[0] = static_cast<float>(r.x);
        out[1] = static_cast<float>(r.y);
        out[2] = static_cast<float>(r.z);
    }
    // Moves the placement by an offset given along its own axes: t += R (x, y, z).
    constexpr void TranslateBy(double x, double y, double z)
    {
        SetTranslation(GetTranslation() + RotateVector({x, y, z}));
    }

    // R^T (p - t): the inverse of a rigid placement applied to a point.
    constexpr tVector3d TransformPointInverse(const tVector3d& p) const
    {
        const double dx = p.x - e[3], dy = p.y - e[7], dz = p.z - e[11];
        return {e[0] * dx + e[4] * dy + e[8] * dz, e[1] * dx + e[5] * dy + e[9] * dz,
                e[2] * dx + e[6] * dy + e[10] * dz};
    }
    // The float form: computed in double, each coordinate rounded to float.
    constexpr void InverseTransformPoint(tVector3f& out, const tVector3f& p) const
    {
        const tVector3d r = TransformPointInverse(tVector3d(p));
        out.Set(r.x, r.y, r.z);
    }

    // Rotation matrix (rows) of angle (radians) about the unit axis, counter-clockwise when
    // looking against the axis. The axis is used as given.
    static void Rodrigues(const tVector3d& axis, double angle, double r[3][3])
    {
        const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
        const double x = axis.x, y = axis.y, z = axis.z;
        r[0][0] = x * x * k + c;
        r[0][1] = x * y * k - z * s;
        r[0][2] = x * z * k + y * s;
        r[1][0] = x * y * k + z * s;
        r[1][1] = y * y * k + c;
        r[1][2] = y * z * k - x * s;
        r[2][0] = x * z * k - y * s;
        r[2][1] = y * z * k + x * s;
        r[2][2] = z * z * k + c;
    }
    void SetRotation(const double r[3][3])
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                e[i * 4 + j] = r[i][j];
    }

    // Left-multiplies R by the rotation of angle (radians) about axis through the frame's own
    // origin (normalised unless shorter than DBL_EPSILON), then re-orthonormalises R; t stays, so
    // repeated small rotations do not let R drift away from a rotation.
    void RotateAxisAngle(double angle, tVector3d axis)
    {
        if (axis.Length() >= DBL_EPSILON)
            axis.Normalize();
        double rot[3][3];
        Rodrigues(axis, angle, rot);
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = rot[i][0] * e[j] + rot[i][1] * e[4 + j] + rot[i][2] * e[8 + j];
        SetRotation(r);
        Orthonormalize();
    }
    void RotateAroundAxisX(double angle) { RotateAxisAngle(angle, GetAxisX()); }
    void RotateAroundAxisY(double angle) { RotateAxisAngle(angle, GetAxisY()); }
    void RotateAroundAxisZ(double angle) { RotateAxisAngle(angle, GetAxisZ()); }

    // this <- Rodrigues(axis, angle) * this, translation included: the whole placement turns about
    // the world origin. The axis must be unit (asserted to float precision).
    void RotateAboutOrigin(const tVector3d& axis, double angle)
    {
        ZYLDOR_ASSERT(std::fabs(axis.LengthSquared() - 1.0) < 1e-6);
        tMatrix34d rotation;
        double r[3][3];
        Rodrigues(axis, angle, r);
        rotation.SetRotation(r);
        const tMatrix34d old = *this;
        Multiply(rotation, *this, old);
    }

    // R <- Rodrigues(axis, angle) for a unit axis; t stays.
    void SetRotationAxisAngle(double angle, const tVector3d& axis)
    {
        double r[3][3];
        Rodrigues(axis, angle, r);
        SetRotation(r);
    }

    // The three vectors become the columns of R as given; t stays.
    constexpr void SetAxes(const tVector3d& x, const tVector3d& y, const tVector3d& z)
    {
        SetAxis(0, x);
        SetAxis(1, y);
        SetAxis(2, z);
    }

    // Column i <- a and column j <- b (each normalised unless shorter than DBL_EPSILON; the two are
    // not made orthogonal), the third column their cross product in the order that makes the frame
    // right-handed. i and j are distinct columns 0-2; t stays.
    void SetAxesFromTwo(tVector3d a, int i, tVector3d b, int j)
    {
        if (i < 0 || i > 2 || j < 0 || j > 2 || i == j)
            return;
        if (a.Length() >= DBL_EPSILON)
            a.Normalize();
        if (b.Length() >= DBL_EPSILON)
            b.Normalize();
        const int k = 3 - i - j;
        tVector3d c = j == (i + 1) % 3 ? CrossProduct(a, b) : CrossProduct(b, a);
        if (c.Length() >= DBL_EPSILON)
            c.Normalize();
        SetAxis(i, a);
        SetAxis(j, b);
        SetAxis(k, c);
    }

    // R <- the rotation that turns direction a onto direction b about a x b; t stays. Nearly
    // parallel directions (|a x b|^2 below 1e-5 for the unit directions) give the identity,
    // opposite ones the half turn about an axis perpendicular to a.
    void SetRotationBetween(tVector3d a, tVector3d b)
    {
        a.Normalize();
        b.Normalize();
        tVector3d c = CrossProduct(a, b);
        if (c.LengthSquared() < 1e-5)
        {
            if (a.Dot(b) >= 0.0)
            {
                const tMatrix34d identity;
                identity.CopyRotation(*this);
                return;
            }
            c = CrossProduct(a, GetLeastAlignedAxisVector(a));
            c.Normalize();
            SetRotationAxisAngle(std::numbers::pi, c);
            return;
        }
        const double sine = c.Length();
        c.Normalize();
        SetRotationAxisAngle(std::atan2(sine, a.Dot(b)), c);
    }

    // Angle in [0, pi] and unit axis of R (axis (1, 0, 0) for no rotation). Near a half turn the
    // antisymmetric part of R is lost in rounding, so the axis is read from the diagonal there,
    // its sign taken from what is left of the antisymmetric part.
    void GetAxisAngle(double& angle, tVector3d& axis) const
    {
        double cosine = (e[0] + e[5] + e[10] - 1.0) * 0.5;
        cosine = cosine < -1.0 ? -1.0 : (cosine > 1.0 ? 1.0 : cosine);
        angle = std::acos(cosine);
        if (std::fabs(angle) <= DBL_EPSILON)
        {
            axis = AxisX3d;
            return;
        }
        const tVector3d skew(e[9] - e[6], e[2] - e[8], e[4] - e[1]);
        if (std::fabs(angle - std::numbers::pi) <= 1e-6)
        {
            const double m00 = e[0], m11 = e[5], m22 = e[10];
            if (m00 >= m11 && m00 >= m22)
            {
                const double x = std::sqrt(m00 - m11 - m22 + 1.0) * 0.5;
                axis = tVector3d(x, e[1] / (2.0 * x), e[2] / (2.0 * x));
            }
            else if (m11 >= m22)
            {
                const double y = std::sqrt(m11 - m00 - m22 + 1.0) * 0.5;
                axis = tVector3d(e[1] / (2.0 * y), y, e[6] / (2.0 * y));
            }
            else
            {
                const double z = std::sqrt(m22 - m00 - m11 + 1.0) * 0.5;
                axis = tVector3d(e[2] / (2.0 * z), e[6] / (2.0 * z), z);
            }
            axis.Normalize();
            if (axis.Dot(skew) < 0.0)
                axis = -axis;
            return;
        }
        axis = skew;
        axis.Normalize();
    }

    // Rows of R <- a right-handed orthonormal frame whose third row is n (normalised unless shorter
    // than DBL_EPSILON); the first row is seeded from the y axis, or from the x axis when n leans
    // more towards y than towards x. t stays.
    void SetRotationFromNormal(tVector3d n)
    {
        if (n.Length() >= DBL_EPSILON)
            n.Normalize();
        tVector3d row0, row1;
        if (std::fabs(n.y) > std::fabs(n.x))
        {
            row1 = CrossProduct(n, tVector3d(1.0, 0.0, 0.0));
            row1.Normalize();
            row0 = CrossProduct(row1, n);
            row0.Normalize();
        }
        else
        {
            row0 = CrossProduct(tVector3d(0.0, 1.0, 0.0), n);
            row0.Normalize();
            row1 = CrossProduct(n, row0);
            row1.Normalize();
        }
        const tVector3d rows[3] = {row0, row1, n};
        for (int r = 0; r < 3; ++r)
        {
            e[r * 4] = rows[r].x;
            e[r * 4 + 1] = rows[r].y;
            e[r * 4 + 2] = rows[r].z;
        }
    }

    // R <- the nearest rotation (the orthogonal factor of its polar decomposition); when that
    // fails, the rotation of R's quaternion. t stays.
    void Orthonormalize();

    // The unit quaternion of R by the trace method (the largest diagonal element when the trace is
    // negative).
    void GetQuaternion(double& w, double& x, double& y, double& z) const
    {
        const double tr = e[0] + e[5] + e[10];
        if (tr >= 0.0)
        {
            const double root = std::sqrt(tr + 1.0);
            const double s = 0.5 / root;
            w = root * 0.5;
            x = (e[9] - e[6]) * s;
            y = (e[2] - e[8]) * s;
            z = (e[4] - e[1]) * s;
            return;
        }
        int i = 0;
        if (e[0] >= e[5])
            i = e[0] >= e[10] ? 0 : 2;
        else
            i = e[5] >= e[10] ? 1 : 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        const auto m = [this](int r, int c) { return e[r * 4 + c]; };
        const double root = std::sqrt(m(i, i) - m(j, j) - m(k, k) + 1.0);
        const double s = 0.5 / root;
        double q[3];
        q[i] = root * 0.5;
        q[j] = (m(i, j) + m(j, i)) * s;
        q[k] = (m(i, k) + m(k, i)) * s;
        w = (m(k, j) - m(j, k)) * s;
        x = q[0];
        y = q[1];
        z = q[2];
    }

    // R <- the rotation of the quaternion, normalised first when its squared norm is off 1 by more
    // than FLT_EPSILON (and above DBL_EPSILON); t stays.
    void SetRotationFromQuaternion(double w, double x, double y, double z)
    {
        const double n = x * x + y * y + z * z + w * w;
        if (std::fabs(n - 1.0) > FLT_EPSILON && n > DBL_EPSILON)
        {
            const double inv = 1.0 / std::sqrt(n);
            w *= inv;
            x *= inv;
            y *= inv;
            z *= inv;
        }
        e[0] = 1.0 - 2.0 * (y * y + z * z);
        e[1] = 2.0 * (x * y - w * z);
        e[2] = 2.0 * (x * z + w * y);
        e[4] = 2.0 * (x * y + w * z);
        e[5] = 1.0 - 2.0 * (x * x + z * z);
        e[6] = 2.0 * (y * z - w * x);
        e[8] = 2.0 * (x * z - w * y);
        e[9] = 2.0 * (y * z + w * x);
        e[10] = 1.0 - 2.0 * (x * x + y * y);
    }

    // Every element within tolerance of the identity's (absolute differences).
    constexpr bool IsIdentity(double tolerance) const
    {
        const tMatrix34d identity;
        for (int i = 0; i < 12; ++i)
        {
            const double difference = e[i] - identity.e[i];
            if ((difference < 0 ? -difference : difference) > tolerance)
                return false;
        }
        return true;
    }

    // A frame at origin whose axis Z is direction (as passed); axis X is perpendicular to the
    // direction and the hint. A hint too close to the direction falls back to the world axis least
    // aligned with it; a degenerate direction gives the identity rotation.
    void SetFrame(const tVector3d& origin, const tVector3f& direction, const tVector3f& hint)
    {
        SetFrame(origin, tVector3d(direction), tVector3d(hint));
    }
    // The same with direction and hint in double.
    void SetFrame(const tVector3d& origin, const tVector3d& dir, const tVector3d& hint)
    {
        tVector3d h(hint);
        if (CrossProduct(h, dir).LengthSquared() <= 0.0001)
        {
            h = Zero3d;
            switch (dir.MinAbsComponentIndex())
            {
            case 0:
                h.x = 1.0;
                break;
            case 1:
                h.y = 1.0;
                break;
            default:
                h.z = 1.0;
                break;
            }
        }
        tVector3d ax = CrossProduct(h, dir);
        tVector3d ay = CrossProduct(dir, ax);
        ax.Normalize();
        ay.Normalize();
        SetAxis(0, ax);
        SetAxis(1, ay);
        SetAxis(2, dir);
        SetTranslation(origin);
        if (Determinant() <= DBL_EPSILON)
        {
            SetIdentity();
            SetTranslation(origin);
        }
    }

    // OpenGL column-major order (glMultMatrixd / glMultMatrixf).
    constexpr void ToGLMatrix(double m[16]) const
    {
        for (int c = 0; c < 4; ++c)
        {
            m[c * 4] = e[c];
            m[c * 4 + 1] = e[4 + c];
            m[c * 4 + 2] = e[8 + c];
            m[c * 4 + 3] = c == 3 ? 1.0 : 0.0;
        }
    }
    constexpr void ToGLMatrixf(float m[16]) const
    {
        double d[16] = {};
        ToGLMatrix(d);
        for (int i = 0; i < 16; ++i)
            m[i] = static_cast<float>(d[i]);
    }
    // The fourth row of the OpenGL matrix is ignored.
    constexpr void SetFromGLMatrix(const double m[16])
    {
        for (int c = 0; c < 4; ++c)
        {
            e[c] = m[c * 4];
            e[4 + c] = m[c * 4 + 1];
            e[8 + c] = m[c * 4 + 2];
        }
    }

    constexpr bool operator==(const tMatrix34d&) const = default;
};

static_assert(sizeof(tMatrix34d) == 96);

// Roll (about x), pitch (about y) and yaw (about z) in radians of the rotation R = Rz Ry Rx, yaw
// taken in [-pi/2, pi/2] unless both roll and pitch would then exceed pi/2.
void GetEulerAngles(const tMatrix34d& m, double& roll, double& pitch, double& yaw);

// atan2(+-|a x b|, a . b): the angle from a to b, negative when a x b points against axis.
inline double SignedAngle(const tVector3d& a, const tVector3d& b, const tVector3d& axis)
{
    const tVector3d c = CrossProduct(a, b);
    const double sine = c.Length();
    return std::atan2(c.Dot(axis) >= 0.0 ? sine : -sine, a.Dot(b));
}

// M maps p to the origin and turns direction d (any length) onto +Z about d x Z. When d is
// (anti-)parallel to Z the rotation stays the identity: a direction along -Z is not turned, which
// the in-plane (x, y) users of the frame do not mind.
inline void MakeAxisToZTransform(tMatrix34d& m, const tVector3d& d, const tVector3d& p)
{
    m.SetIdentity();
    tVector3d c(d.y, -d.x, 0.0);
    if (c.LengthSquared() > FLT_EPSILON)
    {
        c.Normalize();
        m.SetRotationAxisAngle(SignedAngle(d, AxisZ3d, c), c);
        m.SetTranslation(-m.RotateVector(p));
    }
    else
        m.SetTranslation(-p);
}
