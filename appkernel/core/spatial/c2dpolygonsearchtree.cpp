#include "appkernel/core/spatial/c2dpolygonsearchtree.h"

#include <cmath>
#include <cstddef>

namespace
{
// The margin around the segments' box and the subdivision limits of the polygon search trees
// (absolute model units).
constexpr float kBoxMargin = 0.01f;
constexpr float kMinimumCellSize = 2.0f;
} // namespace

void c2DPolygonSearchTree::Clear()
{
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
            const tVector3d position = framed.frame.TransformPointInverse(tVector3d(p.GetPosition()));
            v.SetPosition(tVector3f(position));
            const tVector3d n(p.nx, p.ny, p.nz);
            const tMatrix34d& f = framed.frame;
            v.nx = static_cast<float>(f.e[0] * n.x + f.e[4] * n.y + f.e[8] * n.z);
            v.ny = static_cast<float>(f.e[1] * n.x + f.e[5] * n.y + f.e[9] * n.z);
            v.nz = static_cast<float>(f.e[2] * n.x + f.e[6] * n.y + f.e[10] * n.z);
            box.AddPoint(v.GetPosition());
            numbers = numbers && !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
            local.AddVertex(v);
        }
        m_Polylines.Add(local);
        segmentCount += framed.vertices.size() - 1;
    }
    if (!box.IsValid() || !numbers || segmentCount == 0)
        return;
    box.min = box.min.Subtract(tVector3d(kBoxMargin, kBoxMargin, kBoxMargin));
    box.max = box.max.Add(tVector3d(kBoxMargin, kBoxMargin, kBoxMargin));
    m_Tree.Initialise(box, kMinimumCellSize);

    // Reserved to the exact count first: the buckets keep pointers into this array.
    m_Segments.reserve(segmentCount);
    for (tPolyline<tVertex<float>>& polyline : m_Polylines)
    {
        const std::size_t segments = polyline.vertices.size() - 1;
        for (std::size_t i = 0; i < segments; ++i)
        {
            cInspectionSegment& s =
                m_Segments.emplace_back(&polyline, &polyline.vertices[i], &polyline.vertices[i + 1]);
            s.position = cInspectionSegment::PositionFlag(i, segments);
        }
    }
    for (cInspectionSegment& segment : m_Segments)
        m_Tree.Insert(&segment);
    m_Tree.SplitAll();
}
