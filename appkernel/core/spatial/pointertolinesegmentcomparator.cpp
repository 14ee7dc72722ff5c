/*
 * Decides whether a segment touches a quadtree cell by moving both end points into the cell's unit
 * coordinates and running the unit cube test there; one template serves the float and the double
 * comparator.
 */
#include "appkernel/core/spatial/pointertolinesegmentcomparator.h"

#include "appkernel/core/spatial/cubeintersectioncodes.h"

namespace
{
// The point in the cell's unit coordinates, z dropped.
template <typename TReal>
tVector3d ToUnitCell(const cUnitVoxel& cell, const tVertex<TReal>* p)
{
    const tAlignedBBox<double>& box = cell.GetBox();
    const tVector3d& c = cell.GetCentre();
    // Dividing by the full width puts the cell's sides at -0.5 and 0.5: from 10 to 14 with centre
    // 12, x = 14 gives 0.5. The box must have width in x and y.
    return tVector3d((double(p->x) - c.x) / (box.max.x - box.min.x), (double(p->y) - c.y) / (box.max.y - box.min.y),
                     0.0);
}

template <typename TReal>
bool SegmentTouchesCell(const cUnitVoxel& cell, const tVertex<TReal>* first, const tVertex<TReal>* second)
{
    return SegmentIntersectsUnitCube(ToUnitCell(cell, first), ToUnitCell(cell, second));
}
} // namespace

bool PointerToLineSegmentComparator::SegmentIntersectsCell(const cUnitVoxel& cell, const tVertex<float>* first,
                                                           const tVertex<float>* second)
{
    return SegmentTouchesCell(cell, first, second);
}

bool D3DPointerToLineSegmentComparator::SegmentIntersectsCell(const cUnitVoxel& cell, const tVertex<double>* first,
                                                              const tVertex<double>* second)
{
    return SegmentTouchesCell(cell, first, second);
}
