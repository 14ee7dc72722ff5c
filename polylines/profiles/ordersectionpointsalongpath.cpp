/*
 * Gives each participating section point a distance along the path and appends the points to
 * output in that order. The path is first labelled with running lengths, then put into a search
 * tree; each point looks up its closest segment there, and an ordered map collects the results
 * before anything is written. Points for which the tree finds no segment are dropped.
 */
#include "polylines/profiles/ordersectionpointsalongpath.h"

#include <cfloat>
#include <map>

#include "appkernel/core/spatial/cd3d2dpolygonsearchtree.h"

namespace
{
// Marked (4) and not hidden (1).
bool TakesPart(const tVertex<float>& v) { return (v.flags & 5u) == 4u; }
} // namespace

std::uint32_t OrderSectionPointsAlongPath(const tPolylineCollection<tFramePolyline<tVertex<float>>>& sections,
                                          const tMatrix34d& placement, tPolyline<tVertex<double>>& path,
                                          tPolyline<tVertex<double>>& output)
{
    auto& p = path.vertices;
    if (p.size() < 2)
        return 0;
    p[0].deviation = 0.0;
    // The last vertex can go without a length because the key below reads only the vertex a
    // segment starts from.
    for (std::size_t k = 1; k + 1 < p.size(); ++k)
        p[k].deviation =
            p[k - 1].deviation + (tVector3d(p[k].GetPosition()) - tVector3d(p[k - 1].GetPosition())).Length();
    cD3D2DPolygonSearchTree tree;
    tree.Build(path);

    std::multimap<double, tVector3f> ordered;
    for (const tFramePolyline<tVertex<float>>& section : sections)
        for (const tVertex<float>& v : section.vertices)
        {
            if (!TakesPart(v))
                continue;
            tVector3f local;
            section.frame.InverseTransformPoint(local, tVector3f(v.x, v.y, v.z));
            const tVector3d l(local);
            const tVector3d q(placement.e[0] * l.x + placement.e[1] * l.y + placement.e[2] * l.z + placement.e[3],
                              placement.e[4] * l.x + placement.e[5] * l.y + placement.e[6] * l.z + placement.e[7], 0.0);
            // Limit and flag start afresh for each point, so no search is affected by the one
            // before.
            double bound = FLT_MAX;
            std::uint8_t endFlag = 0;
            tVector3d closest;
            const auto* segment = tree.FindClosestSegment(q, bound, endFlag, &closest);
            if (!segment)
                continue;
            const tVector3d start(segment->first->GetPosition());
            // On a path (0,0), (3,0), (3,4) a point whose closest path point is (3,1) gets the key
            // 3 + 1 = 4.
            ordered.emplace(segment->first->deviation + (closest - start).Length(), local);
        }
    for (const auto& entry : ordered)
    {
        tVertex<double> out{tVector3d(entry.second)};
        out.flags = 0;
        out.deviation = FLT_MAX;
        output.AddVertex(out);
    }
    // Counts only the points added here; output is not cleared and may already hold others.
    return static_cast<std::uint32_t>(ordered.size());
}
