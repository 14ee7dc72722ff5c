// Bridging two boundary edges with a quad and zipping two boundary edges into one interior edge,
// with the clean-up both share: a new face that closes a triangle of edges at one of its corners
// gets a loop split through it, and the hole and diamond that leaves are repaired.

#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// What the triangle scan found at one corner of the new face. The remembered edges are kept as
// their far ends: the ring split may replace the edges themselves, never the vertices.
struct stCornerScan
{
    cSubDVertex* corner = nullptr;
    bool triangle = false;
    cSubDEdge* onFace = nullptr;
    cSubDVertex* boundaryEnd = nullptr;
};

bool LiesOn(const cSubDEdge* e, const cSubDFace* g)
{
    return g ? (e->m_face[0] == g || e->m_face[1] == g) : (!e->m_face[0] || !e->m_face[1]);
}

// Walks the corner's edges for two whose far ends are joined by an edge.
stCornerScan ScanForTriangle(cSubDVertex* x, const cSubDFace* g)
{
    stCornerScan scan;
    scan.corner = x;
    const std::vector<cSubDEdge*>& edges = x->m_edges;
    for (std::size_t i = 0; i < edges.size(); ++i)
    {
        cSubDEdge* ei = edges[i];
        if (LiesOn(ei, g))
            scan.onFace = ei;
        else if (ei->IsBoundary())
            scan.boundaryEnd = ei->GetOtherVertex(x);
        for (std::size_t j = i + 1; j < edges.size(); ++j)
        {
            cSubDEdge* ej = edges[j];
            if (LiesOn(ej, g))
                scan.onFace = ej;
            if (ei->GetOtherVertex(x)->FindEdgeTo(ej->GetOtherVertex(x)))
            {
                scan.triangle = true;
                return scan;
            }
        }
    }
    return scan;
}
// Marks the vertices the second corner's repair needs, so that it can tell whether the first
// repair's weld deleted them: a recycled node comes back reset, without the mark.
constexpr std::uint32_t MarkJoinCorner = 0x100;

bool StillThere(const ST_CSubDSurface& s, const cSubDVertex* v)
{
    return v && s.GetVertices().Contains(v) && v->HasMark(MarkJoinCorner);
}

// Closes the four-edge hole beside the corner's boundary edge and collapses the face that makes.
void FillHoleAt(ST_CSubDSurface& s, const stCornerScan& scan)
{
    if (!scan.triangle || !scan.boundaryEnd || !StillThere(s, scan.corner) || !StillThere(s, scan.boundaryEnd))
        return;
    cSubDEdge* boundary = scan.corner->FindEdgeTo(scan.boundaryEnd);
    if (!boundary || !boundary->IsBoundary())
        return;
    std::vector<cSubDEdge*> hole;
    boundary->CollectQuadHole(hole);
    if (hole.size() == 4)
        s.CollapseDiamondFace(s.AddFaceFromEdgeLoop(hole));
}

// The clean-up after a join: a loop split through the new face where a corner closed a triangle,
// then the hole fill and diamond collapse at each such corner.
void CleanUpAfterJoin(ST_CSubDSurface& s, stCornerScan x1, stCornerScan x2)
{
    // The mirrored half goes first; nothing of it may be used afterwards.
    for (stCornerScan* scan : {&x1, &x2})
    {
        if (scan->onFace && scan->onFace->IsMirrored())
            scan->onFace = nullptr;
        if (scan->boundaryEnd && scan->boundaryEnd->IsMirrored())
            scan->boundaryEnd = nullptr;
    }
    const bool atFirst = x1.triangle && x1.onFace;
    if (!atFirst && !(x2.triangle && x2.onFace))
        return;
    s.RemoveMirroredHalf();
    std::vector<cSubDEdge*> newEdges;
    s.SplitEdgeRing(atFirst ? x1.onFace : x2.onFace, newEdges, 0, false);
    for (const stCornerScan* scan : {&x1, &x2})
        for (cSubDVertex* v : {scan->corner, scan->boundaryEnd})
            if (v)
                v->SetMark(MarkJoinCorner);
    FillHoleAt(s, x1);
    FillHoleAt(s, x2);
    for (cSubDVertex& v : s.GetVertices())
        v.ClearMark(MarkJoinCorner);
}
} // namespace

bool ST_CSubDSurface::CanBridgeEdges(const cSubDEdge* a, const cSubDEdge* b) const
{
    if (!a || !b || a->GetFaceCount() == 2 || b->GetFaceCount() == 2 || a->m_mirrored != b->m_mirrored)
        return false;
    for (const cSubDVertex* end : a->m_vertex)
        for (const cSubDEdge* e : end->m_edges)
            if (e == b)
                return false;
    return true;
}

bool ST_CSubDSurface::MarkSharedBoundaryFace(cSubDEdge* a, cSubDEdge* b)
{
    for (cSubDFace& f : m_faces)
        f.ClearMark(1);
    const cSubDFace* shared = a->SharedFace(*b);
    if (shared)
        for (const cSubDEdge* e : shared->m_edges)
            if (e->IsBoundary())
                m_closedState = -1;
    return false;
}

bool ST_CSubDSurface::BridgeEdges(cSubDEdge* a, cSubDEdge* b)
{
    if (!CanBridgeEdges(a, b))
        return false;
    if (HasSymmetryPlane())
    {
        const auto primary = [](cSubDEdge* e) { return e->IsMirrored() && e->GetTwin() ? e->GetTwin()->AsEdge() : e; };
        a = primary(a);
        b = primary(b);
        RemoveMirroredHalf();
    }
    m_closedState = -1;
    cSubDVertex* startB = b->GetRunStart();
    cSubDVertex* endB = b->GetRunEnd();
    const cSubDFace* g = AddFace(a->GetRunEnd(), a->GetRunStart(), endB, startB);
    CleanUpAfterJoin(*this, ScanForTriangle(startB, g), ScanForTriangle(endB, g));
    RebuildMirroredHalf();
    return true;
}

bool ST_CSubDSurface::ZipEdges(cSubDEdge* a, cSubDEdge* b)
{
    if (!a || !b || a == b)
        return false;
    if (a->IsBoundary() && b->IsBoundary())
    {
        m_closedState = -1;
        cSubDVertex* startA = a->GetRunStart();
        cSubDVertex* endA = a->GetRunEnd();
        cSubDVertex* startB = b->GetRunStart();
        cSubDVertex* endB = b->GetRunEnd();
        const bool first = WeldVertices(startA, endB, 0);
        const bool second = WeldVertices(endA, startB, 0);
        if (!first || !second)
            return false;
        // The welds regenerate the mirrored half, so a is found again between its kept ends.
        const cSubDEdge* zipped = startA->FindEdgeTo(endA);
        if (!zipped || !zipped->m_face[1])
            return true;
        const cSubDFace* g = zipped->m_face[1];
        CleanUpAfterJoin(*this, ScanForTriangle(startA, g), ScanForTriangle(endA, g));
        RebuildMirroredHalf();
        return true;
    }
    if (a->GetFaceCount() == 2 && b->GetFaceCount() == 2)
    {
        const cSubDFace* shared = a->SharedFace(*b);
        bool open = false;
        if (shared)
            for (const cSubDEdge* e : shared->m_edges)
                open = open || e->IsBoundary();
        if (open)
            return MarkSharedBoundaryFace(a, b);
    }
    return false;
}
