#include "appkernel/core/spatial/cd3d2dpolygonsearchtree.h"

#include <cmath>
#include <cstddef>

namespace
{
constexpr float kBoxMargin = 0.01f;
constexpr float kMinimumCellSize = 2.0f;

using tSegment = cD3D2DPolygonSearchTree::cInspectionSegment;
using tNode = cD3D2DPolygonSearchTree::tTree::tNode;

struct stNearest
{
    const tSegment* segment = nullptr;
    double distance;
    std::uint8_t endFlag = 0;
    tVector3d closest;
};

// Closest point of the segment to p, with the end flag of a projection past the polyline's ends.
double SegmentDistance(const tVector3d& p, const tSegment& s, tVector3d& closest, std::uint8_t& endFlag)
{
    const tVector3d a(s.first->x, s.first->y, s.first->z), b(s.second->x, s.second->y, s.second->z);
    const tVector3d d = b - a;
    const double lengthSquared = d.LengthSquared();
    const double t = lengthSquared > 0.0 ? (p - a).Dot(d) / lengthSquared : 0.0;
    endFlag = (s.position == 1 && t < 0.0) ? 1 : (s.position == 2 && t > 1.0) ? 2 : 0;
    closest = t <= 0.0 ? a : t >= 1.0 ? b : a + d * t;
    return (p - closest).Length();
}

void SearchNode(const tNode* node, const tVector3d& p, stNearest& best)
{
    if (!node)
        return;
    const tAlignedBBox<double>& cell = node->cell.GetBox();
    const double t = best.distance;
    if (p.x < cell.min.x - t || p.y < cell.min.y - t || p.z < cell.min.z - t || p.x > cell.max.x + t ||
        p.y > cell.max.y + t || p.z > cell.max.z + t)
        return;
    if (!node->bucket.empty())
    {
        for (const tSegment* s : node->bucket)
        {
            const double u = best.distance;
            if (s->box.min.x - u > p.x || s->box.min.y - u > p.y || s->box.min.z - u > p.z || p.x > s->box.max.x + u ||
                p.y > s->box.max.y + u || p.z > s->box.max.z + u)
                continue;
            tVector3d closest;
            std::uint8_t flag = 0;
            const double d = SegmentDistance(p, *s, closest, flag);
            if (d < best.distance)
                best = {s, d, flag, closest};
        }
        return;
    }
    // The child holding p first (bit 0: lower x half, bit 1: lower y half), so the bound shrinks early.
    const tVector3d& c = node->cell.GetCentre();
    const unsigned first = (p.x <= c.x ? 1u : 0u) | (p.y <= c.y ? 2u : 0u);
    SearchNode(node->children[first], p, best);
    for (unsigned k = 0; k < node->children.size(); ++k)
        if (k != first)
            SearchNode(node->children[k], p, best);
}
} // namespace

const tSegment* cD3D2DPolygonSearchTree::FindClosestSegment(const tVector3d& p, double& bound, std::uint8_t& endFlag,
                                                            tVector3d* closest) const
{
    endFlag = 0;
    stNearest best;
    best.distance = bound;
    SearchNode(m_Tree.GetRoot(), p, best);
    if (!best.segment)
        return nullptr;
    bound = best.distance;
    endFlag = best.endFlag;
    if (closest)
        *closest = best.closest;
    return best.segment;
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
    if (n < 2)
        return;
    tAlignedBBox<float> box;
    bool numbers = true; // NaN would touch every cell (see c2DPolygonSearchTree::Build)
    for (const tVertex<double>& p : polyline.vertices)
    {
        box.AddPoint(tVector3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        numbers = numbers && !std::isnan(p.x) && !std::isnan(p.y) && !std::isnan(p.z);
    }
    if (!box.IsValid() || !numbers)
        return;
    box.min = box.min.Subtract(tVector3d(kBoxMargin, kBoxMargin, kBoxMargin));
    box.max = box.max.Add(tVector3d(kBoxMargin, kBoxMargin, kBoxMargin));
    m_Tree.Initialise(box, kMinimumCellSize);

    m_Segments.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        cInspectionSegment& s = m_Segments.emplace_back(&polyline, &polyline.vertices[i], &polyline.vertices[i + 1]);
        s.position = cInspectionSegment::PositionFlag(i, n - 1);
    }
    for (cInspectionSegment& segment : m_Segments)
        m_Tree.Insert(&segment);
    m_Tree.SplitAll();
}
