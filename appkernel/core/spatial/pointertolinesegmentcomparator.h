#pragma once
// The segment records of the 2D polygon search trees and the test that files them into the cells
// of their quadtrees: one comparator for float polylines and a double-precision twin.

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
};
