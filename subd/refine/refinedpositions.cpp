// The vertex side of Catmull-Clark subdivision: each cage vertex's position after every level,
// read from the level grids of the faces around it, and the small readers of the points next to
// a vertex's corner.

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/cage/ringwalk.h"
#include "subd/refine/levelgrid.h"

namespace
{
// Whether v is the start corner of side s of the face.
bool StartsSide(const cSubDVertex* v, const cSubDFace* face, int s)
{
    // An unreversed edge starts the side at m_vertex[0], a reversed one at m_vertex[1], so the two
    // tests must disagree. v has to be an end of the edge: any other vertex on a reversed edge
    // would also give true.
    const cSubDEdge* e = face->m_edges[s];
    return (e->m_vertex[0] == v) != (face->m_edgeReversed[s] == 1);
}

// The boundary (or crease) curve rule (a + b) / 4 + corner / 2 with a and b the level points
// next to the vertex along its two curve edges.
tVector3d CurvePoint(const cSubDVertex& v, const cSubDEdge* e0, const cSubDEdge* e1, std::uint32_t level)
{
    // Both calls yield the same old corner, so the second is dropped. With a = 0, b = 12 and
    // corner = 4 on one axis the result is 3 + 2 = 5.
    tVector3d corner, unused;
    const tVector3d a(v.GetLevelCornerAndNextPoint(e0, level, corner).GetPosition());
    const tVector3d b(v.GetLevelCornerAndNextPoint(e1, level, unused).GetPosition());
    return (a + b) * 0.25 + corner * 0.5;
}
} // namespace

// Null when no edge joins the two; the first match in list order wins.
cSubDEdge* cSubDVertex::FindEdgeTo(const cSubDVertex* other) const
{
    for (cSubDEdge* e : m_edges)
        if (e->GetOtherVertex(this) == other)
            return e;
    return nullptr;
}

// Mixes two levels: the returned neighbour comes from the grid of this level, whose edge points
// must already be computed, the corner from the grid one level below. Without a usable face, slot
// or grid both stay at their defaults.
tVertex<float> cSubDVertex::GetLevelCornerAndNextPoint(const cSubDEdge* edge, std::uint32_t level,
                                                       tVector3d& corner) const
{
    corner = tVector3d();
    tVertex<float> record;
    const cSubDFace* face = edge->m_face[0];
    const int s = edge->m_faceSlot[0];
    if (!face || s > 3 || level == 0)
        return record;
    const cPointImage* grid = face->GetLevel(level);
    const cPointImage* old = face->GetLevel(level - 1);
    if (!grid || !old)
        return record;
    const bool start = StartsSide(this, face, s);
    // The grids differ in width, so each end is counted in its own: with n = 3 and m = 2 the
    // neighbour is position 1 from either end, while the corner is 0 or 1.
    const unsigned n = grid->GetWidth(), m = old->GetWidth();
    record.SetPosition(tVector3f(LevelPoint(*grid, SidePosition(n, s, start ? 1 : n - 2))));
    corner = LevelPoint(*old, SidePosition(m, s, start ? 0 : m - 1));
    return record;
}

void cSubDVertex::AppendLevelSidePoints(const cSubDFace* face, int side, std::vector<tVector3d>& sidePoints,
                                        std::vector<tVector3d>& insidePoints, std::uint32_t level) const
{
    const cPointImage* old = level > 0 ? face->GetLevel(level - 1) : nullptr;
    if (!old)
        return;
    const unsigned m = old->GetWidth();
    // With m = 2 on side 0, a vertex starting the side is at (0, 0) and gets (0, 1) as side point
    // and (1, 1) as inside point.
    const unsigned t = StartsSide(this, face, side) ? 1 : m - 2;
    sidePoints.push_back(LevelPoint(*old, SidePosition(m, side, t)));
    insidePoints.push_back(LevelPoint(*old, StepInside(m, side, t)));
}

// Levels must be asked for in ascending order from 0 on a cleared cache, since each result is
// appended. A vertex without edges gets no entry above level 0.
void cSubDVertex::ComputeRefinedPosition(std::uint32_t level)
{
    const tVector3f p = m_point.GetPosition();
    if (level == 0)
    {
        m_limitCache.push_back(p);
        return;
    }
    if (m_edges.empty())
        return;
    tVector3d position(p);
    if (IsCrease())
    {
        m_limitCache.push_back(p);
        return;
    }
    std::vector<cSubDEdge*> boundary;
    CollectBoundaryEdges(boundary, nullptr);
    if (boundary.size() == 2)
    {
        // Otherwise the cage position holds, as at the corner of a single face, where both
        // boundary edges have the same face.
        if (!HasCreaseEdge() && boundary[0]->m_face[0] != boundary[1]->m_face[0])
            position = CurvePoint(*this, boundary[0], boundary[1], level);
    }
    else if (boundary.empty())
    {
        std::vector<cSubDEdge*> creases;
        CollectCreaseEdges(creases);
        if (creases.empty())
        {
            tVector3d corner;
            // Called for the corner alone; the returned neighbour is not needed.
            GetLevelCornerAndNextPoint(m_edges[0], level, corner);
            std::vector<tVector3d> sidePoints, insidePoints;
            sidePoints.reserve(GetEdgeCount());
            insidePoints.reserve(GetEdgeCount());
            subdring::stRingPosition at = subdring::StartAt(m_edges[0], this);
            // Each face adds one point to both lists, keeping their lengths equal; the guard ends
            // a walk that never returns to the first edge.
            for (std::uint32_t guard = 0; at.face && guard < GetEdgeCount(); ++guard)
            {
                AppendLevelSidePoints(at.face, at.index, sidePoints, insidePoints, level);
                if (subdring::Step(at) == m_edges[0])
                    break;
            }
            if (!sidePoints.empty() && !insidePoints.empty())
            {
                double out[3];
                // For four faces the weights are 36/64 for the corner, 6/64 per side point and
                // 1/64 per inside point, which sum to 1.
                CatmullClarkVertexPoint(out, corner, insidePoints.data(), sidePoints.data(),
                                        static_cast<std::uint32_t>(sidePoints.size()));
                position = tVector3d(out[0], out[1], out[2]);
            }
        }
        else if (creases.size() == 2 && creases[0]->m_face[0] != creases[1]->m_face[0])
            position = CurvePoint(*this, creases[0], creases[1], level);
    }
    m_limitCache.push_back(tVector3f(position));
}
