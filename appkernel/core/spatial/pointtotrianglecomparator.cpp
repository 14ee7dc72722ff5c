#include "appkernel/core/spatial/pointtotrianglecomparator.h"

#include <bit>
#include <cfloat>
#include <cmath>

#include "appkernel/core/spatial/triangleunitcube.h"

namespace
{
// Past the box test: a face within the cell touches it (most faces are much smaller than the cells
// they pass), others take the exact triangle-cube test.
bool TouchesCellPastTheBoxTest(const cUnitVoxel& cell, const PointToTriangleComparator::cInspectionFace& face)
{
    const tAlignedBBox<double>& c = cell.GetBox();
    const tAlignedBBox<float>& f = face.box;
    if (c.min.x <= f.min.x && c.min.y <= f.min.y && c.min.z <= f.min.z && f.max.x <= c.max.x && f.max.y <= c.max.y &&
        f.max.z <= c.max.z)
        return true;
    const tVector3d& centre = cell.GetCentre();
    const tVector3d& r = cell.GetReciprocal();
    tVector3d q[3];
    for (int i = 0; i < 3; ++i)
    {
        const tVector3d p(face.corners[i]);
        q[i] = tVector3d((p.x - centre.x) * r.x, (p.y - centre.y) * r.y, (p.z - centre.z) * r.z);
    }
    return TriangleIntersectsUnitCube(q[0], q[1], q[2]);
}

// The box test on one axis: the face's range [low, high] against the cell's.
bool Overlaps(float low, float high, double cellLow, double cellHigh) { return !(cellLow > high || low > cellHigh); }
} // namespace

bool PointToTriangleComparator::IntersectsCell(const cUnitVoxel& cell, const cInspectionFace& face)
{
    const tAlignedBBox<double>& c = cell.GetBox();
    const tAlignedBBox<float>& f = face.box;
    if (!Overlaps(f.min.x, f.max.x, c.min.x, c.max.x) || !Overlaps(f.min.y, f.max.y, c.min.y, c.max.y) ||
        !Overlaps(f.min.z, f.max.z, c.min.z, c.max.z))
        return false;
    return TouchesCellPastTheBoxTest(cell, face);
}

std::uint8_t PointToTriangleComparator::IntersectsOctants(const std::array<cUnitVoxel, 8>& octants,
                                                          const cInspectionFace& face)
{
    // Per axis, [0] is the upper half (octant bit clear) and [1] the lower; the octants' box tests
    // are then three look-ups.
    const tAlignedBBox<float>& f = face.box;
    const tAlignedBBox<double>& upper = octants[0].GetBox();
    const tAlignedBBox<double>& lower = octants[7].GetBox();
    const bool x[2] = {Overlaps(f.min.x, f.max.x, upper.min.x, upper.max.x),
                       Overlaps(f.min.x, f.max.x, lower.min.x, lower.max.x)};
    const bool y[2] = {Overlaps(f.min.y, f.max.y, upper.min.y, upper.max.y),
                       Overlaps(f.min.y, f.max.y, lower.min.y, lower.max.y)};
    const bool z[2] = {Overlaps(f.min.z, f.max.z, upper.min.z, upper.max.z),
                       Overlaps(f.min.z, f.max.z, lower.min.z, lower.max.z)};
    // The octants whose boxes the face's box overlaps, as masks over the octant bits (odd octants
    // take the lower x half, octants 2, 3, 6, 7 the lower y half, 4 to 7 the lower z half); only
    // those take the remaining tests.
    const unsigned candidates = ((x[0] ? 0x55u : 0u) | (x[1] ? 0xAAu : 0u)) &
                                ((y[0] ? 0x33u : 0u) | (y[1] ? 0xCCu : 0u)) &
                                ((z[0] ? 0x0Fu : 0u) | (z[1] ? 0xF0u : 0u));
    std::uint8_t bits = 0;
    for (unsigned rest = candidates; rest; rest &= rest - 1)
    {
        const auto i = unsigned(std::countr_zero(rest));
        if (TouchesCellPastTheBoxTest(octants[i], face))
            bits |= static_cast<std::uint8_t>(1u << i);
    }
    return bits;
}

namespace
{
std::uint8_t EdgeBitsOf(const pointtotriangle::stClamp& c, std::uint8_t region)
{
    if (region == 0 && c.s > 0 && c.t > 0 && c.s + c.t < 1)
        return 0;
    std::uint8_t bits = c.onBC ? PointToTriangleComparator::EdgeBC : 0;
    if (c.t == 0)
        bits |= PointToTriangleComparator::EdgeAB;
    if (c.s == 0)
        bits |= PointToTriangleComparator::EdgeCA;
    if (c.s == 1 || c.t == 1)
        bits |= PointToTriangleComparator::EdgeBC;
    return bits;
}
} // namespace

double PointToTriangleComparator::Distance(const tVector3f& p, const tVector3f& a, const tVector3f& b,
                                           const tVector3f& c, const tVector3f& n, double maximumDistance,
                                           std::uint8_t& region, tVector3d& closest, std::uint8_t* edgeBits)
{
    region = 0;
    if (std::fabs(double(PlaneDistance(p, a, n))) > maximumDistance)
        return FLT_MAX;
    const tVector3d e0(b - a), e1(c - a);
    const pointtotriangle::stClamp clamp = pointtotriangle::ClampPoint(p, a, e0, e1, region);
    if (edgeBits)
        *edgeBits = EdgeBitsOf(clamp, region);
    closest = pointtotriangle::RoundedClosestPoint(a, e0, e1, clamp);
    const tVector3d delta = tVector3d(p) - closest;
    const double distance = delta.Length();
    return tVector3d(n).Dot(delta) < 0 ? -distance : distance;
}
