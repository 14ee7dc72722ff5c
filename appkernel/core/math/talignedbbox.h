#pragma once
// Axis-aligned box. The empty box has min at the type's maximum and max at its negative, so the
// first point or box added becomes the box. Sizes and extents are reported as double.

#include <cmath>
#include <limits>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

template <typename T>
struct tAlignedBBox
{
    using tPoint = t3DPoint<T>;
    static constexpr T kMax = std::numeric_limits<T>::max();

    tPoint min{kMax, kMax, kMax};
    tPoint max{-kMax, -kMax, -kMax};

    constexpr tAlignedBBox() = default;
    constexpr tAlignedBBox(const tPoint& minCorner, const tPoint& maxCorner) : min(minCorner), max(maxCorner) {}

    constexpr tAlignedBBox& Reset()
    {
        *this = tAlignedBBox();
        return *this;
    }

    // min <= max on each axis and every bound strictly inside (-max, max): an empty box is not valid.
    constexpr bool IsValid() const
    {
        return min.x <= max.x && min.y <= max.y && min.z <= max.z && min.x > -kMax && min.y > -kMax && min.z > -kMax &&
               max.x < kMax && max.y < kMax && max.z < kMax;
    }

    constexpr void AddPoint(const tPoint& p)
    {
        if (p.x < min.x)
            min.x = p.x;
        if (p.y < min.y)
            min.y = p.y;
        if (p.z < min.z)
            min.z = p.z;
        if (p.x > max.x)
            max.x = p.x;
        if (p.y > max.y)
            max.y = p.y;
        if (p.z > max.z)
            max.z = p.z;
    }
    constexpr void AddDoublePoint(const tVector3d& p)
    {
        AddPoint(tPoint(static_cast<T>(p.x), static_cast<T>(p.y), static_cast<T>(p.z)));
    }
    // Grows to contain a valid box and answers true; an invalid box changes nothing.
    constexpr bool AddBox(const tAlignedBBox& other)
    {
        if (!other.IsValid())
            return false;
        AddPoint(other.min);
        AddPoint(other.max);
        return true;
    }

    constexpr double GetSizeX() const { return static_cast<T>(max.x - min.x); }
    constexpr double GetSizeY() const { return static_cast<T>(max.y - min.y); }
    constexpr double GetSizeZ() const { return static_cast<T>(max.z - min.z); }
    constexpr double GetMaxExtent() const
    {
        const double sx = GetSizeX(), sy = GetSizeY(), sz = GetSizeZ();
        const double m = sx > sy ? sx : sy;
        return m > sz ? m : sz;
    }
    // x only when strictly longest, y when at least as long as x and strictly longer than z, else z.
    constexpr int GetLongestAxis() const
    {
        const double sx = GetSizeX(), sy = GetSizeY(), sz = GetSizeZ();
        if (sx > sy && sx > sz)
            return 0;
        if (sy >= sx && sy > sz)
            return 1;
        return 2;
    }

    constexpr bool Contains(T x, T y, T z) const
    {
        return x >= min.x && x <= max.x && y >= min.y && y <= max.y && z >= min.z && z <= max.z;
    }
    constexpr bool Contains(const tPoint& p) const { return Contains(p.x, p.y, p.z); }
    // The box grown by margin on every side holds p (bounds included): the subtree test of the
    // octree searches.
    constexpr bool ContainsPoint(const tVector3f& p, double margin) const
    {
        return double(min.x) - margin <= p.x && p.x <= double(max.x) + margin && double(min.y) - margin <= p.y &&
               p.y <= double(max.y) + margin && double(min.z) - margin <= p.z && p.z <= double(max.z) + margin;
    }

    constexpr tPoint GetCenter() const
    {
        return tPoint(static_cast<T>((min.x + max.x) * T(0.5)), static_cast<T>((min.y + max.y) * T(0.5)),
                      static_cast<T>((min.z + max.z) * T(0.5)));
    }
    double GetHalfDiagonal() const { return GetCenter().Subtract(min).Length(); }

    // A box of the given centre and side lengths.
    constexpr void SetCentreAndSize(const tPoint& centre, double sx, double sy, double sz)
    {
        min = tPoint(centre.x - sx / 2, centre.y - sy / 2, centre.z - sz / 2);
        max = tPoint(centre.x + sx / 2, centre.y + sy / 2, centre.z + sz / 2);
    }

    // The cube with this box's centre and its largest side on every axis.
    constexpr void GetBoundingCube(tAlignedBBox& out) const
    {
        const double half = 0.5 * GetMaxExtent();
        const T cx = static_cast<T>(static_cast<double>(static_cast<T>(min.x + max.x)) * 0.5);
        const T cy = static_cast<T>(static_cast<double>(static_cast<T>(min.y + max.y)) * 0.5);
        const T cz = static_cast<T>(static_cast<double>(static_cast<T>(min.z + max.z)) * 0.5);
        out.min = tPoint(cx - half, cy - half, cz - half);
        out.max = tPoint(cx + half, cy + half, cz + half);
    }

    // Half width and half height of the rectangle the box covers through the first two rows of a
    // view placement; answers its half diagonal.
    double GetViewHalfExtents(const tMatrix34d& view, double& halfWidth, double& halfHeight) const
    {
        double umin = std::numeric_limits<double>::max(), umax = -umin, vmin = umin, vmax = -umin;
        for (int corner = 0; corner < 8; ++corner)
        {
            const double x = (corner & 1) ? max.x : min.x;
            const double y = (corner & 2) ? max.y : min.y;
            const double z = (corner & 4) ? max.z : min.z;
            const double u = view.e[0] * x + view.e[1] * y + view.e[2] * z + view.e[3];
            const double v = view.e[4] * x + view.e[5] * y + view.e[6] * z + view.e[7];
            umin = u < umin ? u : umin;
            umax = u > umax ? u : umax;
            vmin = v < vmin ? v : vmin;
            vmax = v > vmax ? v : vmax;
        }
        const double hu = (umax + umin) * 0.5 - umin;
        const double hv = (vmax + vmin) * 0.5 - vmin;
        halfWidth = std::fabs(hu);
        halfHeight = std::fabs(hv);
        return std::sqrt(hu * hu + hv * hv);
    }

    constexpr bool operator==(const tAlignedBBox&) const = default;
};

static_assert(sizeof(tAlignedBBox<float>) == 24 && sizeof(tAlignedBBox<double>) == 48);
