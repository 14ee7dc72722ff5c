#pragma once
// The outcode tests of the triangle-cube intersection algorithm of Graphics Gems III, on points
// already normalised to the unit cube centred at the origin. Each code has one bit per plane the
// point lies beyond; two points that share a bit lie beyond the same plane, so the segment between
// them misses the cube. The thresholds carry FLT_EPSILON so that touching counts as meeting.

#include <cfloat>
#include <cstdint>

#include "appkernel/core/math/tvector3.h"

// Bits 1 x > h, 2 x < -h, 4 y > h, 8 y < -h, 16 z > h, 32 z < -h, h = 0.5 + FLT_EPSILON.
inline std::uint32_t FacePlaneCode(const tVector3d& p)
{
    constexpr double h = 0.5 + FLT_EPSILON;
    std::uint32_t code = 0;
    if (p.x > h)
        code |= 0x01;
    if (p.x < -h)
        code |= 0x02;
    if (p.y > h)
        code |= 0x04;
    if (p.y < -h)
        code |= 0x08;
    if (p.z > h)
        code |= 0x10;
    if (p.z < -h)
        code |= 0x20;
    return code;
}

// The twelve edge-bevel planes +-x +-y, +-x +-z, +-y +-z beyond 1.0 + FLT_EPSILON.
inline std::uint32_t EdgeBevelCode(const tVector3d& p)
{
    constexpr double t = 1.0 + FLT_EPSILON;
    std::uint32_t code = 0;
    if (p.x + p.y > t)
        code |= 0x001;
    if (p.x - p.y > t)
        code |= 0x002;
    if (-p.x + p.y > t)
        code |= 0x004;
    if (-p.x - p.y > t)
        code |= 0x008;
    if (p.x + p.z > t)
        code |= 0x010;
    if (p.x - p.z > t)
        code |= 0x020;
    if (-p.x + p.z > t)
        code |= 0x040;
    if (-p.x - p.z > t)
        code |= 0x080;
    if (p.y + p.z > t)
        code |= 0x100;
    if (p.y - p.z > t)
        code |= 0x200;
    if (-p.y + p.z > t)
        code |= 0x400;
    if (-p.y - p.z > t)
        code |= 0x800;
    return code;
}

// The eight corner-bevel planes +-x +-y +-z beyond 1.5 + FLT_EPSILON.
inline std::uint32_t CornerBevelCode(const tVector3d& p)
{
    constexpr double t = 1.5 + FLT_EPSILON;
    std::uint32_t code = 0;
    if (p.x + p.y + p.z > t)
        code |= 0x01;
    if (p.x + p.y - p.z > t)
        code |= 0x02;
    if (p.x - p.y + p.z > t)
        code |= 0x04;
    if (p.x - p.y - p.z > t)
        code |= 0x08;
    if (-p.x + p.y + p.z > t)
        code |= 0x10;
    if (-p.x + p.y - p.z > t)
        code |= 0x20;
    if (-p.x - p.y + p.z > t)
        code |= 0x40;
    if (-p.x - p.y - p.z > t)
        code |= 0x80;
    return code;
}

// The face code bits inside mask of the point p1 + t (p2 - p1), its coordinates rounded to float;
// 0 means the point lies within those faces.
inline std::uint32_t CheckPointOnFaces(const tVector3d& p1, const tVector3d& p2, double t, std::uint32_t mask)
{
    const tVector3d p(static_cast<float>(p1.x + t * (p2.x - p1.x)), static_cast<float>(p1.y + t * (p2.y - p1.y)),
                      static_cast<float>(p1.z + t * (p2.z - p1.z)));
    return FacePlaneCode(p) & mask;
}

// True when the segment p1 p2 meets the cube on one of the face planes named in code (face bits;
// other bits are ignored): the point where it crosses that plane lies within the other faces.
inline bool CheckLine(const tVector3d& p1, const tVector3d& p2, std::uint32_t code)
{
    const tVector3d d = p2 - p1;
    if ((code & 0x01) && CheckPointOnFaces(p1, p2, (0.5 - p1.x) / d.x, 0x3e) == 0)
        return true;
    if ((code & 0x02) && CheckPointOnFaces(p1, p2, (-0.5 - p1.x) / d.x, 0x3d) == 0)
        return true;
    if ((code & 0x04) && CheckPointOnFaces(p1, p2, (0.5 - p1.y) / d.y, 0x3b) == 0)
        return true;
    if ((code & 0x08) && CheckPointOnFaces(p1, p2, (-0.5 - p1.y) / d.y, 0x37) == 0)
        return true;
    if ((code & 0x10) && CheckPointOnFaces(p1, p2, (0.5 - p1.z) / d.z, 0x2f) == 0)
        return true;
    if ((code & 0x20) && CheckPointOnFaces(p1, p2, (-0.5 - p1.z) / d.z, 0x1f) == 0)
        return true;
    return false;
}

// The segment test of the algorithm: true when the segment p1 p2 touches the unit cube.
inline bool SegmentIntersectsUnitCube(const tVector3d& p1, const tVector3d& p2)
{
    std::uint32_t c1 = FacePlaneCode(p1), c2 = FacePlaneCode(p2);
    if (c1 == 0 || c2 == 0)
        return true;
    if (c1 & c2)
        return false;
    const std::uint32_t faces = c1 | c2;
    c1 |= EdgeBevelCode(p1) << 8;
    c2 |= EdgeBevelCode(p2) << 8;
    if (c1 & c2)
        return false;
    c1 |= CornerBevelCode(p1) << 24;
    c2 |= CornerBevelCode(p2) << 24;
    if (c1 & c2)
        return false;
    return CheckLine(p1, p2, faces);
}
