/*
 * Turns a face into the normals and offset that SquaredLowerBounds reads: the constructor derives
 * them in double and narrows them to float, and SetLane and Lane copy them into and out of one
 * column of a group.
 */
#include "appkernel/core/spatial/facelowerbound.h"

#include <cfloat>
#include <cmath>

namespace
{
// Below this squared sine of the angle between its edges at the first corner a face's normals are
// not trusted for a bound.
constexpr double kWellShapedSine = 1e-6;
} // namespace

stFaceBound::stFaceBound(const PointToTriangleComparator::cInspectionFace& face) : a(face.corners[0])
{
    const tVector3d da(face.corners[0]), b(face.corners[1]), c(face.corners[2]);
    const tVector3d e0 = b - da, e1 = c - da;
    tVector3d n = CrossProduct(e0, e1);
    const double area2 = n.LengthSquared();
    // The left side is the right-hand product of lengths times the squared sine, so 1e-6 stands
    // for a sine of 0.001. The negated form also catches a zero edge (0 > 0 is false) and NaN.
    if (!(area2 > kWellShapedSine * e0.LengthSquared() * e1.LengthSquared()))
        return;
    n = n * (1 / std::sqrt(area2));
    const tVector3d edges[3] = {e0, c - b, da - c};
    for (int k = 0; k < 3; ++k)
    {
        tVector3d side = CrossProduct(edges[k], n);
        side.Normalize();
        sides[k] = tVector3f(side);
    }
    plane = tVector3f(n);
    // Sides ab and ca pass through a, so only bc needs an offset.
    sideOffset = static_cast<float>(tVector3d(sides[1]).Dot(e0));
}

stFaceBound stFaceBound::None()
{
    stFaceBound none;
    // Zero normals make the outside distance 0 + FLT_MAX, whose square overflows to infinity.
    none.sideOffset = -FLT_MAX;
    return none;
}

void stFaceBoundGroup::SetLane(std::uint32_t lane, const stFaceBound& face)
{
    const tVector3f* sources[5] = {&face.a, &face.plane, &face.sides[0], &face.sides[1], &face.sides[2]};
    for (int r = 0; r < 5; ++r)
    {
        rows[3 * r][lane] = sources[r]->x;
        rows[3 * r + 1][lane] = sources[r]->y;
        rows[3 * r + 2][lane] = sources[r]->z;
    }
    rows[15][lane] = face.sideOffset;
}

stFaceBound stFaceBoundGroup::Lane(std::uint32_t lane) const
{
    stFaceBound face;
    tVector3f* targets[5] = {&face.a, &face.plane, &face.sides[0], &face.sides[1], &face.sides[2]};
    for (int r = 0; r < 5; ++r)
        *targets[r] = tVector3f(rows[3 * r][lane], rows[3 * r + 1][lane], rows[3 * r + 2][lane]);
    face.sideOffset = rows[15][lane];
    return face;
}
