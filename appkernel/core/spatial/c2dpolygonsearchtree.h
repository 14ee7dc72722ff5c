#pragma once
// Finds the polyline segments near a point in the plane of a sketch or a section: float polylines
// taken from a collection of frame polylines, each brought into its own frame's local coordinates,
// with their segments filed in a flat bucket quadtree.
//
// After a Build: only leaves hold segments; a segment is listed in every leaf whose cell it
// touches; the segment records point into this tree's own local polylines and stay valid until the
// next Build or Clear.

#include <cstdint>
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
    // The segment nearest p (in the sections' local coordinates) strictly within distance, which
    // comes in as the search radius and goes out as the distance found; null when none lies within
    // it (always without a root). The end flag is 0 first, then 1 or 2 when the nearest point lies
    // before the start of its polyline's first segment or beyond the end of its last (a polyline of
    // one segment has only a first). The float forms report the nearest point as floats; the
    // double form measures in double throughout. Of segments at one distance the first met keeps
    // the result. Safe from several threads once built.
    const cInspectionSegment* FindNearestSegment(const tVector3f& p, double& distance, std::uint8_t& endFlag,
                                                 tVector3d& nearest) const;
    const cInspectionSegment* FindNearestSegment(const tVector3d& p, double& distance, std::uint8_t& endFlag,
                                                 tVector3d& nearest) const;
    // The nearest point, when wanted, as three doubles.
    const cInspectionSegment* FindNearestSegment(const tVector3f& p, double& distance, std::uint8_t& endFlag,
                                                 double* nearest) const;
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
