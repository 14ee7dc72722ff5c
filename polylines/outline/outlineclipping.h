#pragma once
// Hidden-line removal of the outline: each candidate edge is cut where it crosses a side of a
// projected triangle that covers it, the covered pieces are dropped, and what stays visible is
// chained into frame polylines carrying the section frame. The clipping runs one task per bucket;
// buckets share only the tree, which they read. The chaining takes the visible edges of all
// buckets together, so the polylines do not depend on how the edges were dealt out.
//
// An edge is split at one crossing per pass and its pieces are clipped again in the next pass,
// until every piece is visible or hidden. A piece that has gone through MaximumClipPasses passes
// (a long edge behind many small triangles) is cut at all its crossings at once and only its
// uncovered runs are kept, so the refinement always ends and never leaves a hidden piece visible.
// Split points weld only to their own edge's ends, so the clipping of an edge does not depend on
// which edges share its bucket.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "polylines/outline/pointerto2dtrianglecomparator.h"

using tOutlinePolyline = tFramePolyline<tVertex<float>>;
using tOutlinePolylineCollection = tPolylineCollection<tOutlinePolyline>;

// The working set of one bucket: its welded end points (plane coordinates, merging on), its
// candidate edges (indices into the points), a working list and the visible edges.
struct stOutlineBucket
{
    cPointCloud points;
    std::vector<stEdgePair> candidates;
    std::vector<stEdgePair> pieces;
    std::vector<stEdgePair> final;
};

constexpr std::uint64_t MaximumClipPasses = 64;
// Split points closer than this to an edge's end are that end; visible ends this close weld.
constexpr double SplitWeldTolerance = 0.001;

// The segment meets the closed rectangle (centre, half extents); the tolerance decides when the
// segment counts as horizontal or vertical.
bool SegmentTouchesRectangle2D(double x0, double y0, double x1, double y1, double cx, double cy, double hx, double hy,
                               double tolerance);

// (x, y) lies inside triangle a, b, c with barycentric margin eps; false for a triangle without
// area, whose sides meet at an angle whose sine is within float rounding of zero. The test is
// of the shape, not of the area: a fine scan's small triangles hide like a coarse scan's.
bool PointInTriangle2D(double x, double y, const tVector3f& a, const tVector3f& b, const tVector3f& c, double eps);

// True when a projected triangle hides the edge (no piece) or the edge was split at a crossing
// (its visible pieces appended to pieces); false when nothing hides any part of it.
bool ClipOutlineEdge(const stEdgePair& edge, std::vector<stEdgePair>& pieces, cPointCloud& points,
                     const tOutlineTriangleTree& tree);

// Cuts the edge at every crossing with a side of a covering triangle and appends the runs that
// no triangle covers to final.
void ResolveOutlineEdge(const stEdgePair& edge, std::vector<stEdgePair>& final, cPointCloud& points,
                        const tOutlineTriangleTree& tree);

// One pass over source: visible edges go to final, pieces to be clipped again to pieces.
void RefineOutlineEdges(const std::vector<stEdgePair>& source, std::vector<stEdgePair>& final,
                        std::vector<stEdgePair>& pieces, cPointCloud& points, const tOutlineTriangleTree& tree);

// Refines the bucket's candidates until each piece is visible (in the bucket's final list) or
// hidden.
void RefineOutlineBucket(stOutlineBucket& bucket, const tOutlineTriangleTree& tree);

// Chains the visible edges of all buckets (each undirected edge once, ends welded within
// SplitWeldTolerance) into polylines of at least two world points (R p + t of the frame) that
// carry the frame, appended to out.
void ChainOutlineEdges(const std::vector<stOutlineBucket>& buckets, const tMatrix34d& frame,
                       tOutlinePolylineCollection& out);
