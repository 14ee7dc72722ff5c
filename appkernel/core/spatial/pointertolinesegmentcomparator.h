#pragma once
// The segment records of the 2D polygon search trees, the test that files them into the cells of
// their quadtrees (one comparator for float polylines and a double-precision twin) and the
// distance their nearest-segment queries measure.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/spatial/cunitvoxel.h"

// Segment i of a polyline: points i and i + 1. The position flag is 1 for the first segment of its
// polyline (also when it is the only one), 2 for the last and 0 otherwise.
template <typename TReal>
struct tInspectionSegment
{
    using tPolylineType = tPolyline<tVertex<TReal>>;

    tPolylineType* owner = nullptr;
    tVertex<TReal>* first = nullptr;
    tVertex<TReal>* second = nullptr;
    std::uint8_t position = 0;
    tAlignedBBox<TReal> box;

    tInspectionSegment() = default;
    // Position flag 0, box of the two points.
    tInspectionSegment(tPolylineType* polyline, tVertex<TReal>* a, tVertex<TReal>* b)
        : owner(polyline), first(a), second(b)
    {
        box.AddPoint(a->GetPosition());
        box.AddPoint(b->GetPosition());
    }
    static std::uint8_t PositionFlag(std::uint64_t index, std::uint64_t segmentCount)
    {
        if (index == 0)
            return 1;
        return index + 1 == segmentCount ? 2 : 0;
    }
};

template <typename TReal>
double DistanceToInspectionSegment(const tVector3d& p, const tInspectionSegment<TReal>& s, double radius,
                                   std::uint8_t& endFlag, tVector3d& closest);

class PointerToLineSegmentComparator
{
public:
    using cInspectionSegment = tInspectionSegment<float>;

    // True when the segment touches the cell; z is ignored (the trees are flat).
    static bool SegmentIntersectsCell(const cUnitVoxel& cell, const tVertex<float>* first,
                                      const tVertex<float>* second);
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionSegment& segment)
    {
        return SegmentIntersectsCell(cell, segment.first, segment.second);
    }
    static double DistanceToSegment(const tVector3d& p, const cInspectionSegment& segment, double radius,
                                    std::uint8_t& endFlag, tVector3d& closest)
    {
        return DistanceToInspectionSegment(p, segment, radius, endFlag, closest);
    }
};

class D3DPointerToLineSegmentComparator
{
public:
    using cInspectionSegment = tInspectionSegment<double>;

    static bool SegmentIntersectsCell(const cUnitVoxel& cell, const tVertex<double>* first,
                                      const tVertex<double>* second);
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionSegment& segment)
    {
        return SegmentIntersectsCell(cell, segment.first, segment.second);
    }
    static double DistanceToSegment(const tVector3d& p, const cInspectionSegment& segment, double radius,
                                    std::uint8_t& endFlag, tVector3d& closest)
    {
        return DistanceToInspectionSegment(p, segment, radius, endFlag, closest);
    }
};

// What a nearest-segment query records of a segment: the nearest point and the end flag (1 when p
// projects before the start of its polyline's first segment, 2 beyond the end of its last).
struct stSegmentCandidate
{
    tVector3d nearest;
    std::uint8_t endFlag = 0;
};

// The distance of p from the segment, in double from the segment's coordinates; FLT_MAX when p
// lies outside the segment's box grown by bound (the candidate then untouched). A degenerate
// segment measures from its start. roundNearest stores the nearest point as floats first, as the
// float tree reports it.
template <typename TReal>
double MeasureInspectionSegment(const tInspectionSegment<TReal>& s, const tVector3d& p, double bound,
                                stSegmentCandidate& candidate, bool roundNearest)
{
    if (double(s.box.min.x) - bound > p.x || double(s.box.min.y) - bound > p.y || double(s.box.min.z) - bound > p.z ||
        p.x > double(s.box.max.x) + bound || p.y > double(s.box.max.y) + bound || p.z > double(s.box.max.z) + bound)
        return FLT_MAX;
    const tVector3d a(s.first->x, s.first->y, s.first->z), b(s.second->x, s.second->y, s.second->z);
    const tVector3d d = b - a;
    const double lengthSquared = d.LengthSquared();
    const double t = lengthSquared > 0.0 ? (p - a).Dot(d) / lengthSquared : 0.0;
    candidate.endFlag = (s.position == 1 && t < 0.0) ? 1 : (s.position == 2 && t > 1.0) ? 2 : 0;
    tVector3d nearest = t <= 0.0 ? a : t > 1.0 ? b : a + d * t;
    if (roundNearest)
        nearest = tVector3d(tVector3f(nearest));
    candidate.nearest = nearest;
    return (p - nearest).Length();
}

// The segment distance of the trees' closest-segment search: the end flag 0 first, then as
// MeasureInspectionSegment gives it; the closest point written unless the box test fails; FLT_MAX
// when the distance exceeds |radius|.
template <typename TReal>
double DistanceToInspectionSegment(const tVector3d& p, const tInspectionSegment<TReal>& s, double radius,
                                   std::uint8_t& endFlag, tVector3d& closest)
{
    endFlag = 0;
    const double r = std::fabs(radius);
    stSegmentCandidate candidate;
    const double d = MeasureInspectionSegment(s, p, r, candidate, false);
    if (d == FLT_MAX)
        return FLT_MAX;
    endFlag = candidate.endFlag;
    closest = candidate.nearest;
    return d <= r ? d : FLT_MAX;
}
