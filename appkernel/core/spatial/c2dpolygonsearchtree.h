#pragma once
// Finds the polyline segments near a point in the plane of a sketch or a section: float polylines
// taken from a collection of frame polylines, each brought into its own frame's local coordinates,
// with their segments filed in a flat bucket quadtree.
//
// After a Build: only leaves hold segments; a segment is listed in every leaf whose cell it
// touches; the segment records point into this tree's own local polylines and stay valid until the
// next Build or Clear.

#include <vector>

#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/spatial/pointertolinesegmentcomparator.h"
#include "appkernel/core/spatial/tbucketoctreeex.h"

class c2DPolygonSearchTree
{
public:
    using cInspectionSegment = PointerToLineSegmentComparator::cInspectionSegment;
    using tTree = tBucketOcTreeEx<cInspectionSegment*, PointerToLineSegmentComparator, 4>;

    c2DPolygonSearchTree() : m_Tree(true) {}
    c2DPolygonSearchTree(const c2DPolygonSearchTree&) = delete;
    c2DPolygonSearchTree& operator=(const c2DPolygonSearchTree&) = delete;
    virtual ~c2DPolygonSearchTree() = default;

    // Replaces everything by the polylines of the collection with at least two points, in local
    // coordinates. Without a segment, or when a coordinate reaches +-FLT_MAX or is NaN, the tree
    // stays without a root (the local polylines are kept all the same).
    void Build(const tPolylineCollection<tFramePolyline<tVertex<float>>>& collection);
    // Drops the nodes, the segments and the local polylines.
    void Clear();

    const tTree& GetTree() const { return m_Tree; }
    const std::vector<cInspectionSegment>& GetSegments() const { return m_Segments; }
    const tPolylineCollection<tPolyline<tVertex<float>>>& GetPolylines() const { return m_Polylines; }

private:
    tPolylineCollection<tPolyline<tVertex<float>>> m_Polylines;
    tTree m_Tree;
    std::vector<cInspectionSegment> m_Segments;
};
