/*
 * Turns framed polylines into searchable line segments and answers nearest-segment queries on
 * them. Build copies the usable polylines into local coordinates, makes a record for each pair of
 * neighbouring points, then files pointers to the records in the tree. The float queries share one
 * helper that rounds the nearest point, while the double query goes straight to the tree's own
 * search.
 */
#include "appkernel/core/spatial/c2dpolygonsearchtree.h"

#include "appkernel/core/spatial/polygonsearchtreelimits.h"

#include <cmath>
#include <cstddef>

namespace
{
// The query of all three forms: the distance in double, the nearest point rounded to floats or not.
const c2DPolygonSearchTree::cInspectionSegment* FindNearest(const c2DPolygonSearchTree::tTree& tree, const tVector3d& p,
                                                            bool roundNearest, double& distance, std::uint8_t& endFlag,
                                                            tVector3d& nearest)
{
    // Cleared before the search, so that a miss reports 0 and not the caller's old value.
    endFlag = 0;
    stSegmentCandidate best;
    const auto measure = [&](const c2DPolygonSearchTree::cInspectionSegment& s, double limit,
                             stSegmentCandidate& candidate) {
        return MeasureInspectionSegment(s, p, limit, candidate, roundNearest);
    };
    const c2DPolygonSearchTree::cInspectionSegment* found = tree.FindNearest(p, distance, best, measure);
    if (!found)
        return nullptr;
    endFlag = best.endFlag;
    // Reached only on a hit; after a miss nearest still holds what the caller put there.
    nearest = best.nearest;
    return found;
}
} // namespace

const c2DPolygonSearchTree::cInspectionSegment* c2DPolygonSearchTree::FindNearestSegment(const tVector3f& p,
                                                                                         double& distance,
                                                                                         std::uint8_t& endFlag,
                                                                                         tVector3d& nearest) const
{
    return FindNearest(m_Tree, tVector3d(p), true, distance, endFlag, nearest);
}

const c2DPolygonSearchTree::cInspectionSegment* c2DPolygonSearchTree::FindNearestSegment(const tVector3d& p,
                                                                                         double& distance,
                                                                                         std::uint8_t& endFlag,
                                                                                         tVector3d& nearest) const
{
    return m_Tree.FindClosestSegment(p, distance, endFlag, &nearest);
}

const c2DPolygonSearchTree::cInspectionSegment* c2DPolygonSearchTree::FindNearestSegment(const tVector3f& p,
                                                                                         double& distance,
                                                                                         std::uint8_t& endFlag,
                                                                                         double* nearest) const
{
    tVector3d q;
    const cInspectionSegment* found = FindNearest(m_Tree, tVector3d(p), true, distance, endFlag, q);
    // A null array is allowed: the segment, distance and end flag still come back.
    if (found && nearest)
    {
        nearest[0] = q.x;
        nearest[1] = q.y;
        nearest[2] = q.z;
    }
    return found;
}

void c2DPolygonSearchTree::Clear()
{
    // Nodes point to segment records and records point into the polylines, so the users go before
    // what they refer to.
    m_Tree.Clear();
    m_Segments.clear();
    m_Polylines.Clear();
}

void c2DPolygonSearchTree::Build(const tPolylineCollection<tFramePolyline<tVertex<float>>>& collection)
{
    Clear();
    tAlignedBBox<float> box;
    // A NaN coordinate passes every box comparison and touches every cell, so that the splits
    // would never end: it invalidates the build like a coordinate at FLT_MAX does.
    bool numbers = true;
    std::size_t segmentCount = 0;
    for (const tFramePolyline<tVertex<float>>& framed : collection)
    {
        if (framed.GetCount() < 2)
            continue;
        tPolyline<tVertex<float>> local;
        local.vertices.reserve(framed.vertices.size());
        for (const tVertex<float>& p : framed.vertices)
        {
            tVertex<float> v = p;
            // Transformed in double and narrowed to float once; the box and the NaN test below see
            // the narrowed values, the same ones the segments will use.
            const tVector3d position = framed.frame.TransformPointInverse(tVector3d(p.GetPosition()));
            v.SetPosition(tVector3f(position));
            const tVector3d n(p.nx, p.ny, p.nz);
            const tMatrix34d& f = framed.frame;
            // A normal is a direction, so entries 3, 7 and 11 of the frame stay out. The entries
            // are taken four apart, which applies the transposed rotation and undoes the frame's
            // turn as long as its axes are orthonormal.
            v.nx = static_cast<float>(f.e[0] * n.x + f.e[4] * n.y + f.e[8] * n.z);
            v.ny = static_cast<float>(f.e[1] * n.x + f.e[5] * n.y + f.e[9] * n.z);
            v.nz = static_cast<float>(f.e[2] * n.x + f.e[6] * n.y + f.e[10] * n.z);
            box.AddPoint(v.GetPosition());
            numbers = numbers && !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
            local.AddVertex(v);
        }
        m_Polylines.Add(local);
        // Polylines of 4, 1 and 3 points add 3 + 0 + 2 = 5; the one-point polyline was skipped
        // above.
        segmentCount += framed.vertices.size() - 1;
    }
    if (!box.IsValid() || !numbers || segmentCount == 0)
        return;
    m_Tree.Initialise(box, PreparePolygonSearchTreeBox(box));

    // Reserved to the exact count first: the buckets keep pointers into this array.
    m_Segments.reserve(segmentCount);
    // A separate pass, because the records keep addresses of polylines and their vertices, which
    // are settled only after the last Add.
    for (tPolyline<tVertex<float>>& polyline : m_Polylines)
    {
        const std::size_t segments = polyline.vertices.size() - 1;
        for (std::size_t i = 0; i < segments; ++i)
        {
            cInspectionSegment& s =
                m_Segments.emplace_back(&polyline, &polyline.vertices[i], &polyline.vertices[i + 1]);
            // Records the place in the polyline, from which the end flag is told: four points give
            // segments = 3, with i = 0 the first and i = 2 the last.
            s.position = cInspectionSegment::PositionFlag(i, segments);
        }
    }
    // Taken by reference, since the tree keeps the address of the array element itself.
    for (cInspectionSegment& segment : m_Segments)
        m_Tree.Insert(&segment);
    m_Tree.SplitAll();
}
