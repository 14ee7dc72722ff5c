#pragma once
// The double-precision twin of c2DPolygonSearchTree over one polyline lying in the XY plane, kept
// as it is: the segment records point into the caller's polyline, which must outlive the tree or
// its next Build.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/spatial/pointertolinesegmentcomparator.h"
#include "appkernel/core/spatial/tbucketoctreeex.h"

class cD3D2DPolygonSearchTree
{
public:
    using cInspectionSegment = D3DPointerToLineSegmentComparator::cInspectionSegment;
    using tTree = tBucketOcTreeEx<cInspectionSegment*, D3DPointerToLineSegmentComparator, 4>;

    cD3D2DPolygonSearchTree() : m_Tree(true) {}
    cD3D2DPolygonSearchTree(const cD3D2DPolygonSearchTree&) = delete;
    cD3D2DPolygonSearchTree& operator=(const cD3D2DPolygonSearchTree&) = delete;
    virtual ~cD3D2DPolygonSearchTree() = default;

    // Replaces everything by the segments of the polyline; fewer than two points, or a coordinate
    // that does not fit a float box or is NaN, leave the tree without a root.
    void Build(tPolyline<tVertex<double>>& polyline);
    // The segment nearest p (distance in 3D) strictly within bound, which is lowered to the
    // distance found; the closest point goes to closest (when given) and the end flag tells that p
    // projects before the polyline's first point (1) or beyond its last (2), else 0. Null when no
    // segment lies within the bound (always for an empty tree). Of segments at one distance the
    // first met, the one in the cell holding p first, keeps the result.
    const cInspectionSegment* FindClosestSegment(const tVector3d& p, double& bound, std::uint8_t& endFlag,
                                                 tVector3d* closest) const;
    // Drops the nodes and the segments (the segment storage is kept).
    void Clear();

    const tTree& GetTree() const { return m_Tree; }
    const std::vector<cInspectionSegment>& GetSegments() const { return m_Segments; }

private:
    tTree m_Tree;
    std::vector<cInspectionSegment> m_Segments;
};
