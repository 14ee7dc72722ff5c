// The first vertex stage of the patch build: the limit point of a vertex and its corner blocks
// (corner point, the two edge points and the face point) in the bilinear nets of its ring faces.

#include <algorithm>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/patch/cornerview.h"
#include "subd/patch/limittangents.h"
#include "subd/patch/patchnet.h"

namespace
{
tVector3d Position(const cSubDVertex* v) { return tVector3d(v->m_point.GetPosition()); }

// A cubic's inner control point stands a third of the way along a straight side: from 0 towards 3
// gives 1.
tVector3d ThirdTowards(const tVector3d& v, const tVector3d& x) { return (v * 2.0 + x) * (1.0 / 3.0); }

// The limit point by the masks of the vertex's kind; creaseRingRule applies the corner-block
// stage's extra rule (every ring edge a crease keeps the cage position).
tVector3d ComputeLimitPoint(const cSubDVertex& v, bool creaseRingRule)
{
    const tVector3d p = Position(&v);
    const std::uint32_t m = v.m_ringFaceCount;
    if (v.m_edges.empty())
        return p;
    if (!v.m_ringOnBoundary)
    {
        const std::size_t creases = v.m_creaseEdges.size();
        if (creases < 2)
        {
            if (m == 0)
                return p;
            // Catmull-Clark limit mask: n * n for the vertex, 4 per edge neighbour, 1 per
            // diagonal. For n = 4 that is 16 + 16 + 4 = 36, matching n (n + 5). A single crease
            // falls in here too and is treated as smooth.
            const double n = double(v.GetEdgeCount());
            tVector3d sum = p * (n * n);
            for (std::uint32_t i = 0; i < m; ++i)
                sum += Position(v.m_ringEdgeVertices[i]) * 4.0 + Position(v.m_ringDiagonalVertices[i]);
            return sum * (1.0 / (n * (n + 5.0)));
        }
        // Just BuildLimitAndCornerPoints passes creaseRingRule as true, so a fully creased ring
        // can get a different limit there than from the two update methods.
        if (v.IsCrease() || (creaseRingRule && creases == m))
            return p;
        const tVector3d a = Position(v.m_creaseEdges[0]->GetOtherVertex(&v));
        const tVector3d b = Position(v.m_creaseEdges[1]->GetOtherVertex(&v));
        return (p * 4.0 + a + b) * (1.0 / 6.0);
    }
    // A crease reaching the boundary makes the vertex a corner: refinement keeps it in place, so
    // the limit does too.
    if (m <= 1 || v.IsCrease() || v.HasCreaseEdge() || !v.m_firstBoundaryEdge || !v.m_lastBoundaryEdge)
        return p;
    // The boundary is a cubic B-spline curve of its own, so its limit depends on the two boundary
    // neighbours alone and no inner point pulls on it.
    const tVector3d a = Position(v.m_firstBoundaryEdge->GetOtherVertex(&v));
    const tVector3d b = Position(v.m_lastBoundaryEdge->GetOtherVertex(&v));
    return (p * 4.0 + a + b) * (1.0 / 6.0);
}

void StoreLimitPoint(cSubDVertex& v, const tVector3d& limit)
{
    const tVector3f single(limit);
    v.m_limitPoint.SetPosition(single);
    // Leaves exactly one cached entry, dropping whatever the cache held before.
    v.m_limitCache.assign(1, single);
}

void WriteCornerBlock(cSubDFace& face, std::uint32_t corner, const tVector3d& point, const tVector3d& alongSide,
                      const tVector3d& alongPrevious, const tVector3d& diagonal)
{
    // The four corners of a face are written by different vertices. Setting up the record only
    // when its size is wrong preserves the blocks other corners have already stored.
    if (face.m_bilinearPatch.GetGrid().GetWidth() != 4 || face.m_bilinearPatch.GetGrid().GetHeight() != 4)
        InitBezierPatchRecord(face.m_bilinearPatch);
    unsigned r = 0, c = 0;
    CornerViewIndex(corner, 0, 0, 3, r, c);
    SetNetPoint(face.m_bilinearPatch, r, c, point);
    // At corner 1, one step along the side is net point (3, 1), one along the previous side is (2,
    // 0), and the diagonal is (2, 1).
    CornerViewIndex(corner, 1, 0, 3, r, c);
    SetNetPoint(face.m_bilinearPatch, r, c, alongSide);
    CornerViewIndex(corner, 0, 1, 3, r, c);
    SetNetPoint(face.m_bilinearPatch, r, c, alongPrevious);
    CornerViewIndex(corner, 1, 1, 3, r, c);
    SetNetPoint(face.m_bilinearPatch, r, c, diagonal);
}
} // namespace

// Use this when the ring may be out of date; the variant below trusts the ring from an earlier
// BuildRing.
void cSubDVertex::UpdateLimitPoint()
{
    BuildRing();
    StoreLimitPoint(*this, ComputeLimitPoint(*this, false));
}

void cSubDVertex::UpdateLimitPointOnRing() { StoreLimitPoint(*this, ComputeLimitPoint(*this, false)); }

// Writes the 2 x 2 block at this vertex's corner of each ring face. Four such blocks cover the 4 x
// 4 net, so BuildWorkPatch should wait until all corners of the face are done.
void cSubDVertex::BuildLimitAndCornerPoints()
{
    BuildRing();
    const tVector3d limit = ComputeLimitPoint(*this, true);
    StoreLimitPoint(*this, limit);
    const std::uint32_t m = m_edges.empty() ? 0 : m_ringFaceCount;
    // The limit is already stored at this point; what is skipped is the corner blocks, so the
    // bilinear nets keep their present points there.
    if (m == 0 || (m_ringOnBoundary && (m_ringIrregular || !m_firstBoundaryEdge || !m_lastBoundaryEdge)))
        return;
    const tVector3d v = Position(this);
    const bool boundary = m_ringOnBoundary != 0;
    // Ring indices wrap on an interior ring; a boundary ring's E runs from E_0 to E_m.
    const auto E = [&](std::int64_t k) {
        // The signed index and the double modulo let edgePoint(0) ask for E(-1): with m = 5 it
        // becomes 4, and E(5) becomes 0.
        return Position(m_ringEdgeVertices[std::size_t(boundary ? k : ((k % m) + m) % m)]);
    };
    const auto F = [&](std::int64_t k) {
        return Position(m_ringDiagonalVertices[std::size_t(boundary ? k : ((k % m) + m) % m)]);
    };
    const auto edgePoint = [&](std::int64_t k) {
        // The weights 8 + 4 + 2 + 2 + 1 + 1 sum to 18. It needs a neighbour on either side of edge
        // k, so on a boundary it is valid just for k from 1 to m - 1.
        return (v * 8.0 + E(k) * 4.0 + E(k + 1) * 2.0 + E(k - 1) * 2.0 + F(k) + F(k - 1)) * (1.0 / 18.0);
    };
    const auto facePoint = [&](std::int64_t i) { return (v * 4.0 + E(i) * 2.0 + E(i + 1) * 2.0 + F(i)) * (1.0 / 9.0); };
    // Fewer than two creases leave the ring smooth, the same threshold ComputeLimitPoint uses.
    const bool creaseRing = !boundary && m_creaseEdges.size() >= 2;
    const auto isRingCrease = [this](const cSubDEdge* e) {
        return std::find(m_creaseEdges.begin(), m_creaseEdges.end(), e) != m_creaseEdges.end();
    };
    for (std::uint32_t i = 0; i < m; ++i)
    {
        cSubDFace& face = *m_ringFaces[i];
        const std::uint32_t c = m_ringCorners[i];
        const cSubDEdge* previousSide = face.m_edges[(c + 3) & 3];
        const cSubDEdge* side = face.m_edges[c & 3];
        tVector3d alongPrevious, alongSide;
        if (boundary)
        {
            // The fan's outer edges have a face on one side only, so they follow the boundary
            // curve. The limit (4 v + a + b) / 6 is the midpoint of the two thirds (2 v + a) / 3
            // and (2 v + b) / 3, which keeps the boundary smooth through the vertex.
            if (i == 0)
                alongPrevious = ThirdTowards(v, Position(m_firstBoundaryEdge->GetOtherVertex(this)));
            else
                alongPrevious = previousSide->IsCrease() ? ThirdTowards(v, E(i)) : edgePoint(i);
            if (i + 1 == m)
                alongSide = ThirdTowards(v, Position(m_lastBoundaryEdge->GetOtherVertex(this)));
            else
                alongSide = side->IsCrease() ? ThirdTowards(v, E(i + 1)) : edgePoint(i + 1);
        }
        else if (creaseRing)
        {
            alongPrevious = isRingCrease(previousSide) ? ThirdTowards(v, Position(previousSide->GetOtherVertex(this)))
                                                       : edgePoint(i);
            alongSide = isRingCrease(side) ? ThirdTowards(v, Position(side->GetOtherVertex(this))) : edgePoint(i + 1);
        }
        else
        {
            // Face i reaches edge i + 1 as its side and face i + 1 as its previous side. Both
            // evaluate edgePoint(i + 1), so the nets share that point without a gap.
            alongPrevious = edgePoint(i);
            alongSide = edgePoint(i + 1);
        }
        WriteCornerBlock(face, c, limit, alongSide, alongPrevious, facePoint(i));
    }
}
