// The vertex ring walks: the faces around a vertex in walking order, the fan test and the step
// straight across a regular vertex. Every walk is bounded by the vertex's edge count and stops
// where it would leave the vertex (a face without it, or an edge not ending at it), which only an
// inconsistently oriented or broken fan produces; such a ring counts as irregular.

#include <cmath>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/cage/ringwalk.h"

namespace
{
using subdring::StartAt;
using subdring::Step;
using subdring::stRingPosition;
using subdring::Walk;

// Keeps the first two boundary edges in edge-list order but counts them all, so callers can tell a
// plain border (2) from several fans meeting (more than 2).
void CollectBoundary(const cSubDVertex* v, cSubDEdge*& b0, cSubDEdge*& b1, std::uint32_t& count)
{
    count = 0;
    b0 = b1 = nullptr;
    for (cSubDEdge* e : v->m_edges)
    {
        if (!e->IsBoundary())
            continue;
        if (count == 0)
            b0 = e;
        else if (count == 1)
            b1 = e;
        ++count;
    }
}

// The boundary edge a two-boundary-edge walk starts from.
cSubDEdge* BoundaryStart(const cSubDVertex* v, cSubDEdge* b0, cSubDEdge* b1)
{
    // A walk leaves each face by the edge after the current one, so it can only start at the
    // boundary edge whose following edge in its face also touches v. If b0 is not that edge, b1 is
    // taken.
    return StartAt(b0, v).face == b0->m_face[0] ? b0 : b1;
}
} // namespace

// Sorts the vertex by its number of boundary edges, collects the ring faces with the vertex's
// corner in each, then derives the neighbour vertices from those two parallel lists. With exactly
// one boundary edge no branch collects faces and the ring stays empty.
void cSubDVertex::BuildRing()
{
    if (m_edges.empty())
        return;
    m_ringIrregular = 0;
    m_ringFaces.clear();
    m_ringCorners.clear();
    m_ringEdgeVertices.clear();
    m_ringDiagonalVertices.clear();
    m_creaseEdges.clear();
    CollectCreaseEdges(m_creaseEdges);
    m_firstBoundaryEdge = m_lastBoundaryEdge = nullptr;
    m_firstBoundaryEdgeStartsHere = m_lastBoundaryEdgeStartsHere = 0;

    cSubDEdge* b0 = nullptr;
    cSubDEdge* b1 = nullptr;
    std::uint32_t boundaryCount = 0;
    CollectBoundary(this, b0, b1, boundaryCount);
    m_ringOnBoundary = boundaryCount > 0 ? 1 : 0;
    const auto push = [this](cSubDFace* f, std::uint32_t corner) {
        m_ringFaces.push_back(f);
        m_ringCorners.push_back(corner);
    };
    cSubDEdge* crossed = nullptr;
    bool broken = false;
    if (boundaryCount == 0)
    {
        // A closed fan crosses one edge per face and ends on crossing m_edges[0] again, so faces
        // and edges must match in number. Two closed fans of 3 sharing the vertex give 3 faces
        // against 6 edges: irregular.
        const std::uint32_t count = Walk(this, StartAt(m_edges[0], this), m_edges[0], crossed, broken, push);
        if (broken || count != GetEdgeCount())
            m_ringIrregular = 1;
    }
    else if (boundaryCount == 2 && b0->m_face[0] != b1->m_face[0])
    {
        cSubDEdge* start = BoundaryStart(this, b0, b1);
        m_firstBoundaryEdge = start;
        m_firstBoundaryEdgeStartsHere = start->m_vertex[0] == this ? 1 : 0;
        // No stop edge: the walk ends when a step finds no face beyond, which leaves the other
        // boundary edge in crossed.
        Walk(this, {start->m_face[0], start->m_faceSlot[0]}, nullptr, crossed, broken, push);
        if (broken)
            m_ringIrregular = 1;
        m_lastBoundaryEdge = crossed;
        m_lastBoundaryEdgeStartsHere = crossed && crossed->m_vertex[0] == this ? 1 : 0;
    }
    else if (boundaryCount >= 2)
    {
        if (boundaryCount > 2)
            m_ringIrregular = 1;
        cSubDFace* f = b0->m_face[0];
        // Puts the two edges in walking order. With b0 in slot 3 and b1 in slot 0 the mask wraps 4
        // to 0, so b0 comes first.
        const bool b1Follows = f->m_edges[(b0->m_faceSlot[0] + 1) & 3] == b1;
        m_firstBoundaryEdge = b1Follows ? b0 : b1;
        m_lastBoundaryEdge = b1Follows ? b1 : b0;
        m_firstBoundaryEdgeStartsHere = m_firstBoundaryEdge->m_vertex[0] == this ? 1 : 0;
        m_lastBoundaryEdgeStartsHere = m_lastBoundaryEdge->m_vertex[0] == this ? 1 : 0;
        const std::int32_t corner = f->GetCornerIndex(this);
        if (corner >= 0)
            push(f, static_cast<std::uint32_t>(corner));
        else
            m_ringIrregular = 1;
    }

    const std::uint32_t m = static_cast<std::uint32_t>(m_ringFaces.size());
    m_ringFaceCount = m;
    m_ringEdgeVertices.reserve(m + 2);
    m_ringDiagonalVertices.reserve(m + 2);
    for (std::uint32_t i = 0; i < m; ++i)
    {
        const std::array<cSubDVertex*, 4> corners = m_ringFaces[i]->GetCorners();
        const std::uint32_t c = m_ringCorners[i];
        // The walk enters a face by the edge ending at corner c, so c + 3 is that edge's far end
        // and c + 2 the diagonal. With c = 1 these are corners 0 and 3. The leaving edge's far end
        // comes from the next face; only the last face of an open fan has to add it itself, here
        // corner 2.
        m_ringEdgeVertices.push_back(corners[(c + 3) & 3]);
        m_ringDiagonalVertices.push_back(corners[(c + 2) & 3]);
        if (m_ringOnBoundary && i + 1 == m)
            m_ringEdgeVertices.push_back(corners[(c + 1) & 3]);
    }
    // An open fan counts as if doubled into a closed one: 2 faces give 4, 3 give 6. A single
    // corner face counts as 4, not 2.
    if (!m_ringOnBoundary)
        m_ringValence = m;
    else if (m == 1)
        m_ringValence = 4;
    else
        m_ringValence = 2 * m;
    // Pads the lists of an open fan. With 2 faces, 3 edge vertices and 2 diagonals both grow to 4,
    // matching the ring valence; the m + 2 reserved above covers this.
    if (m_ringOnBoundary && m > 1 && m_firstBoundaryEdge && m_lastBoundaryEdge)
    {
        m_ringEdgeVertices.push_back(this);
        m_ringDiagonalVertices.push_back(m_lastBoundaryEdge->GetOtherVertex(this));
        m_ringDiagonalVertices.push_back(m_firstBoundaryEdge->GetOtherVertex(this));
    }
}

// Repeats the walks of BuildRing with a visitor that stores nothing, so the ring record stays as
// it was.
bool cSubDVertex::IsNonManifold() const
{
    if (m_edges.empty())
        return true;
    cSubDEdge* b0 = nullptr;
    cSubDEdge* b1 = nullptr;
    std::uint32_t boundaryCount = 0;
    CollectBoundary(this, b0, b1, boundaryCount);
    cSubDEdge* crossed = nullptr;
    bool broken = false;
    const auto ignore = [](cSubDFace*, std::uint32_t) {};
    if (boundaryCount == 0)
    {
        const std::uint32_t count = Walk(this, StartAt(m_edges[0], this), m_edges[0], crossed, broken, ignore);
        return broken || count != GetEdgeCount();
    }
    // Must come before the face comparison below, since b1 is still null here.
    if (boundaryCount == 1)
        return false;
    if (boundaryCount > 2)
        return true;
    // Both boundary edges on one face make that face the whole fan, so a third edge belongs to
    // something else.
    if (b0->m_face[0] == b1->m_face[0])
        return GetEdgeCount() != 2;
    cSubDEdge* start = BoundaryStart(this, b0, b1);
    const std::uint32_t count = Walk(this, {start->m_face[0], start->m_faceSlot[0]}, nullptr, crossed, broken, ignore);
    // An open fan has one edge more than faces: 2 faces need 3 edges, and 5 edges would mean a
    // second fan.
    return broken || count + 1 != GetEdgeCount();
}

cSubDEdge* cSubDVertex::GetOppositeEdge(const cSubDEdge* edge) const
{
    if (m_edges.size() != 4 || !edge)
        return nullptr;
    for (const cSubDEdge* e : m_edges)
        if (e->IsBoundary())
            return nullptr;
    stRingPosition p = StartAt(edge, this);
    if (!p.face)
        return nullptr;
    // With edges e0 to e3 in walking order and e0 given, this step crosses e1, and the edge after
    // it in the new face is e2, the one opposite.
    Step(p);
    if (!p.face)
        return nullptr;
    return p.face->m_edges[(p.index + 1) & 3];
}

tVector3f cSubDVertex::GetAverageEdgeDirection() const
{
    tVector3d sum;
    for (const cSubDEdge* e : m_edges)
    {
        if (e->IsBoundary())
            continue;
        const tVector3f& far = e->GetOtherVertex(this)->m_point.GetPosition();
        tVector3d d(double(m_point.x) - far.x, double(m_point.y) - far.y, double(m_point.z) - far.z);
        // Each edge counts equally whatever its length, unlike in SetNormalFromEdges, where longer
        // edges pull harder.
        d.Normalize();
        sum += d;
    }
    tVector3f out(sum);
    out.Normalize();
    return out;
}
