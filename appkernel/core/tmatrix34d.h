#pragma once
// 3x4 placement: rotation R in the first three columns, translation t in the fourth, rows stored
// one after the other (e0..e3, e4..e7, e8..e11). A point maps to R p + t. Nothing keeps R
// orthonormal; the operations that assume a rigid placement say so.

#include <cfloat>
#include <cmath>

#include "appkernel/core/tvector3.h"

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

    // out = a * b as affine maps (b applied first). out must not alias a or b.
    static constexpr tMatrix34d& Multiply(const tMatrix34d& a, tMatrix34d& out, const tMatrix34d& b)
    {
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

    // Left-multiplies R by the rotation of angle (radians) about axis through the origin, then
    // re-orthonormalises R; t stays.
    void RotateAxisAngle(double angle, tVector3d axis)
    {
        if (axis.Length() >= DBL_EPSILON)
            axis.Normalize();
        const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
        const double x = axis.x, y = axis.y, z = axis.z;
        const double rot[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                                  {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                                  {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
        double r[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] = rot[i][0] * e[j] + rot[i][1] * e[4 + j] + rot[i][2] * e[8 + j];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                e[i * 4 + j] = r[i][j];
        Orthonormalize();
    }
    void RotateAroundAxisX(double angle) { RotateAxisAngle(angle, GetAxisX()); }
    void RotateAroundAxisY(double angle) { RotateAxisAngle(angle, GetAxisY()); }
    void RotateAroundAxisZ(double angle) { RotateAxisAngle(angle, GetAxisZ()); }

    // Gram-Schmidt on the columns in the order X, Y, Z; keeps the handedness of R.
    void Orthonormalize()
    {
        tVector3d x = GetAxisX(), y = GetAxisY(), z = GetAxisZ();
        x.Normalize();
        y -= x * x.Dot(y);
        y.Normalize();
        z -= x * x.Dot(z) + y * y.Dot(z);
        z.Normalize();
        SetAxis(0, x);
        SetAxis(1, y);
        SetAxis(2, z);
    }

    // A frame at origin whose axis Z is direction (as passed); axis X is perpendicular to the
    // direction and the hint. A hint too close to the direction falls back to the world axis least
    // aligned with it; a degenerate direction gives the identity rotation.
    void SetFrame(const tVector3d& origin, const tVector3f& direction, const tVector3f& hint)
    {
        const tVector3d dir(direction);
        tVector3d h(hint);
        if (CrossProduct(h, dir).LengthSquared() <= 0.0001)
        {
            h = Zero3d;
            switch (direction.MinAbsComponentIndex())
            {
            case 0: h.x = 1.0; break;
            case 1: h.y = 1.0; break;
            default: h.z = 1.0; break;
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
