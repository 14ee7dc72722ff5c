/*
 * Files the segments of one caller-owned double polyline in a tree and passes nearest-segment
 * queries on to it. Build bounds the points in float, but the segment records refer to the
 * original double vertices, so reallocating the vertex array breaks them until the next Build.
 */
#include "appkernel/core/spatial/cd3d2dpolygonsearchtree.h"

#include "appkernel/core/spatial/polygonsearchtreelimits.h"

#include <cmath>
#include <cstddef>

const cD3D2DPolygonSearchTree::cInspectionSegment* cD3D2DPolygonSearchTree::FindClosestSegment(const tVector3d& p,
                                                                                               double& bound,
                                                                                               std::uint8_t& endFlag,
                                                                                               tVector3d* closest) const
{
    return m_Tree.FindClosestSegment(p, bound, endFlag, closest);
}

void cD3D2DPolygonSearchTree::Clear()
{
    m_Tree.Clear();
    m_Segments.clear();
}

void cD3D2DPolygonSearchTree::Build(tPolyline<tVertex<double>>& polyline)
{
    Clear();
    const std::size_t n = polyline.vertices.size();
    // Also keeps n - 1 below from wrapping when the polyline is empty.
    if (n < 2)
        return;
    tAlignedBBox<float> box;
    bool numbers = true; // NaN would touch every cell (see c2DPolygonSearchTree::Build)
    for (const tVertex<double>& p : polyline.vertices)
    {
        box.AddPoint(tVector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        // Tested on the caller's doubles, before any narrowing.
        numbers = numbers && !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z);
    }
    if (!box.IsValid() || !numbers)
        return;
    m_Tree.Initialise(box, PreparePolygonSearchTreeBox(box));

    // With room for all n - 1 records, emplace_back never moves those already made, and the
    // addresses given to Insert stay good.
    m_Segments.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        cInspectionSegment& s = m_Segments.emplace_back(&polyline, &polyline.vertices[i], &polyline.vertices[i + 1]);
        // Four points give i = 0, 1, 2 out of 3.
        s.position = cInspectionSegment::PositionFlag(i, n - 1);
    }
    for (cInspectionSegment& segment : m_Segments)
        m_Tree.Insert(&segment);
    m_Tree.SplitAll();
}
