#pragma once
// Plane record: the points p with normal . p + d = 0, plus an in-plane x direction and two half
// extents that describe the rectangle drawn for it. An all-zero record is an invalid plane.

#include <cfloat>

#include "appkernel/core/math/tvector3.h"

template <typename T>
struct tPlane
{
    using tPoint = t3DPoint<T>;

    tPoint normal;
    tPoint origin;
    tPoint xDirection;
    T width = 0;
    T height = 0;
    T d = 0;

    constexpr const tPoint& GetNormal() const { return normal; }
    constexpr const tPoint& GetOrigin() const { return origin; }
    constexpr const tPoint& GetXDirection() const { return xDirection; }
    constexpr tVector3d GetYDirection() const { return CrossProduct(normal, xDirection); }
    constexpr T GetWidth() const { return width; }
    constexpr T GetHeight() const { return height; }
    constexpr T GetD() const { return d; }

    // Stores origin and normal, makes the direction the unit part of dir perpendicular to the
    // normal (falling back to e x n, e the world axis least aligned with n, when dir is parallel to
    // n or zero), normalises the normal and computes d from the normalised normal.
    void Set(const tPoint& newOrigin, const tPoint& newNormal, const tPoint& dir, T extent1, T extent2)
    {
        normal = newNormal;
        origin = newOrigin;
        tVector3d axis = CrossProduct(CrossProduct(tVector3d(newNormal), tVector3d(dir)), tVector3d(newNormal));
        axis.Normalize();
        if (axis.Length() < FLT_EPSILON)
        {
            axis = CrossProduct(GetLeastAlignedAxisVector(tVector3d(newNormal)), tVector3d(newNormal));
            axis.Normalize();
        }
        xDirection = tPoint(axis.x, axis.y, axis.z);
        normal.Normalize();
        width = extent1;
        height = extent2;
        d = static_cast<T>(-origin.Dot(normal));
    }

    // The same from arrays of three numbers each.
    void Set(const T newOrigin[3], const T newNormal[3], const T dir[3], T extent1, T extent2)
    {
        Set(tPoint(newOrigin[0], newOrigin[1], newOrigin[2]), tPoint(newNormal[0], newNormal[1], newNormal[2]),
            tPoint(dir[0], dir[1], dir[2]), extent1, extent2);
    }

    // Set on single-precision input, widened first.
    void SetFromFloat(const tVector3f& newOrigin, const tVector3f& newNormal, const tVector3f& dir, T extent1,
                      T extent2)
    {
        Set(tPoint(newOrigin), tPoint(newNormal), tPoint(dir), extent1, extent2);
    }

    // Signed distance of p (positive on the normal's side).
    constexpr double SignedDistance(const tVector3d& p) const { return tVector3d(normal).Dot(p) + d; }
};

static_assert(sizeof(tPlane<double>) == 12 * sizeof(double));
