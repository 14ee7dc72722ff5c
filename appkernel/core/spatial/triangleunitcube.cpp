#include "appkernel/core/spatial/triangleunitcube.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "appkernel/core/spatial/cubeintersectioncodes.h"

namespace
{
constexpr double kInTriangleSlack = 1e-5;

// Bit 1: not below -slack, bit 2: not above +slack, for a component rounded to float.
unsigned SignClasses(double component)
{
    const double c = static_cast<float>(component);
    return (c >= -kInTriangleSlack ? 1u : 0u) | (c <= kInTriangleSlack ? 2u : 0u);
}

// p lies in the plane of the triangle; inside when, on each axis, the three edge cross products
// share a sign class.
bool PlanePointInTriangle(const tVector3d& p, const tVector3d& q0, const tVector3d& q1, const tVector3d& q2)
{
    const double lo[3] = {std::min({q0.x, q1.x, q2.x}), std::min({q0.y, q1.y, q2.y}), std::min({q0.z, q1.z, q2.z})};
    const double hi[3] = {std::max({q0.x, q1.x, q2.x}), std::max({q0.y, q1.y, q2.y}), std::max({q0.z, q1.z, q2.z})};
    const double pc[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k)
        if (pc[k] > hi[k] + FLT_EPSILON || pc[k] < lo[k] - FLT_EPSILON)
            return false;
    const tVector3d c0 = CrossProduct(q1 - q0, p - q0);
    const tVector3d c1 = CrossProduct(q2 - q1, p - q1);
    const tVector3d c2 = CrossProduct(q0 - q2, p - q2);
    return (SignClasses(c0.x) & SignClasses(c1.x) & SignClasses(c2.x)) != 0 &&
           (SignClasses(c0.y) & SignClasses(c1.y) & SignClasses(c2.y)) != 0 &&
           (SignClasses(c0.z) & SignClasses(c1.z) & SignClasses(c2.z)) != 0;
}

// The triangle's plane against the cube diagonal through (1, sy, sz): the crossing must lie in the
// cube (no tolerance) and in the triangle. A diagonal parallel to the plane gives a non-finite
// parameter that fails the range test.
bool DiagonalHitsTriangle(const tVector3d& normal, double d, double sy, double sz, const tVector3d& q0,
                          const tVector3d& q1, const tVector3d& q2)
{
    const double h = d / (normal.x + sy * normal.y + sz * normal.z);
    if (!(std::fabs(h) <= 0.5))
        return false;
    return PlanePointInTriangle(tVector3d(h, sy * h, sz * h), q0, q1, q2);
}
} // namespace

bool TriangleIntersectsUnitCube(const tVector3d& q0, const tVector3d& q1, const tVector3d& q2)
{
    std::uint32_t c0 = FacePlaneCode(q0), c1 = FacePlaneCode(q1), c2 = FacePlaneCode(q2);
    if (c0 == 0 || c1 == 0 || c2 == 0)
        return true;
    if (c0 & c1 & c2)
        return false;
    c0 |= EdgeBevelCode(q0) << 8;
    c1 |= EdgeBevelCode(q1) << 8;
    c2 |= EdgeBevelCode(q2) << 8;
    if (c0 & c1 & c2)
        return false;
    c0 |= CornerBevelCode(q0) << 24;
    c1 |= CornerBevelCode(q1) << 24;
    c2 |= CornerBevelCode(q2) << 24;
    if (c0 & c1 & c2)
        return false;
    if ((c0 & c1) == 0 && CheckLine(q0, q1, c0 | c1))
        return true;
    if ((c0 & c2) == 0 && CheckLine(q0, q2, c0 | c2))
        return true;
    if ((c1 & c2) == 0 && CheckLine(q1, q2, c1 | c2))
        return true;
    const tVector3d normal = CrossProduct(q0 - q1, q0 - q2);
    const double d = normal.Dot(q0);
    return DiagonalHitsTriangle(normal, d, 1, 1, q0, q1, q2) || DiagonalHitsTriangle(normal, d, 1, -1, q0, q1, q2) ||
           DiagonalHitsTriangle(normal, d, -1, 1, q0, q1, q2) || DiagonalHitsTriangle(normal, d, -1, -1, q0, q1, q2);
}
