// Small repairs of the quad cage: closing a four-edge hole, collapsing diamond faces and faces at
// a vertex, and dissolving a vertex that only separates two faces.

#include <algorithm>
#include <array>
#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Repairs single spots of the cage by taking faces out and closing the gap, either with a weld of
// two vertices or with one new face. Each collapse copies the corners or sides it needs, then
// detaches and removes the face, and only then welds, because the removed node can no longer be
// asked for them. Filling a hole takes its four edges from the selection and works inside the
// mirror bracket, while the collapses get their face or vertex from the caller.
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// The selected boundary edges in list order.
std::vector<cSubDEdge*> SelectedBoundaryEdges(const tDoubleLinkList<cSubDEdge>& edges)
{
    std::vector<cSubDEdge*> out;
    for (const cSubDEdge& e : edges)
        if (e.HasState(SelectionBits) && e.IsBoundary())
            out.push_back(const_cast<cSubDEdge*>(&e));
    return out;
}

// The far end of the last edge of the loop (other than first) that touches v, or null.
cSubDVertex* NextCorner(const std::vector<cSubDEdge*>& edges, const cSubDEdge* first, const cSubDVertex* v)
{
    cSubDVertex* found = nullptr;
    for (const cSubDEdge* e : edges)
        if (e != first && (e->m_vertex[0] == v || e->m_vertex[1] == v))
            found = e->GetOtherVertex(v);
    return found;
}

// The first and the last edge of the vertex with two faces, and the face they share.
bool FindCollapseFace(const cSubDVertex* v, cSubDEdge*& e1, cSubDEdge*& e2, cSubDFace*& face)
{
    e1 = e2 = nullptr;
    for (cSubDEdge* e : v->m_edges)
        if (e->GetFaceCount() == 2)
        {
            e1 = e1 ? e1 : e;
            e2 = e;
        }
    // With one interior edge e1 and e2 are the same, with none both are null. Either way there is
    // no pair to collapse between, and face is left as the caller passed it.
    if (!e1 || e1 == e2)
        return false;
    face = nullptr;
    for (cSubDFace* f : e1->m_face)
        if (!face && f && (e2->m_face[0] == f || e2->m_face[1] == f))
            face = f;
    return face != nullptr;
}
} // namespace

cSubDFace* ST_CSubDSurface::AddFaceFromEdgeLoop(const std::vector<cSubDEdge*>& edges)
{
    m_closedState = -1;
    if (edges.size() != 4)
        return nullptr;
    const cSubDEdge* e0 = edges[0];
    // Taking e0 from run end to run start fixes the corner order: a, b, then c next to b and d
    // next to a.
    cSubDVertex* a = e0->GetRunEnd();
    cSubDVertex* b = e0->GetRunStart();
    cSubDVertex* c = NextCorner(edges, e0, b);
    cSubDVertex* d = NextCorner(edges, e0, a);
    // c == d means the other edges close to a triangle; c == a or d == b means a second edge joins
    // the same two ends as e0.
    if (!a || !b || !c || !d || c == d || c == a || d == b)
        return nullptr;
    cSubDFace* f = AddFace(a, b, c, d);
    for (cSubDVertex* corner : {a, b, c, d})
        corner->ClearLimitCache();
    return f;
}

std::uint32_t ST_CSubDSurface::CanFillQuadHole() const
{
    const std::vector<cSubDEdge*> hole = SelectedBoundaryEdges(m_edges);
    if (hole.size() != 4)
        return 0;
    std::uint32_t mirrored = 0;
    for (const cSubDEdge* e : hole)
        mirrored += e->IsMirrored() ? 1 : 0;
    // The hole must lie wholly in one half. FillQuadHole can move four mirrored edges to their
    // twins, but a mix would no longer outline one hole after the move.
    if (mirrored != 0 && mirrored != 4)
        return 0;
    // Each end must be touched by another of the four edges, so an open chain with two loose ends
    // is refused.
    for (const cSubDEdge* e : hole)
        for (const cSubDVertex* end : e->m_vertex)
        {
            bool shared = false;
            for (const cSubDEdge* other : hole)
                shared = shared || (other != e && (other->m_vertex[0] == end || other->m_vertex[1] == end));
            if (!shared)
                return 0;
        }
    return 1;
}

void ST_CSubDSurface::FillQuadHole()
{
    // The selection moves before the edges are gathered, so that hole holds no pointer into the
    // half that is removed below.
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits) && e.IsMirrored())
        {
            e.ClearState(SelectionBits);
            if (cSubDEdge* twin = e.GetTwin() ? e.GetTwin()->AsEdge() : nullptr)
                twin->SetState(SelectionBits);
        }
    const std::vector<cSubDEdge*> hole = SelectedBoundaryEdges(m_edges);
    // The count is checked before the bracket opens, so a wrong selection leaves both halves
    // standing.
    if (hole.size() != 4)
        return;
    RemoveMirroredHalf();
    // The removal deletes no primary edge, so the hole's edges are still there.
    AddFaceFromEdgeLoop(hole);
    RebuildMirroredHalf();
    m_closedState = -1;
}

bool ST_CSubDSurface::CollapseDiamondFace(cSubDFace* face)
{
    if (!face)
        return false;
    m_closedState = -1;
    const std::array<cSubDVertex*, 4> c = face->GetCorners();
    std::array<std::uint32_t, 4> valence{};
    for (int k = 0; k < 4; ++k)
        valence[k] = c[k]->GetEdgeCount();
    int first = -1;
    // Two opposite 3s between two 5s: welding the 3s gives 3 + 3 - 2 = 4 edges once the doubled
    // sides pair up, and each 5 drops to 4.
    if (valence[0] == 3 && valence[2] == 3 && valence[1] == 5 && valence[3] == 5)
        first = 0;
    else if (valence[0] == 5 && valence[2] == 5 && valence[1] == 3 && valence[3] == 3)
        first = 1;
    if (first < 0)
        return false;
    face->Detach();
    RemoveFaceNode(face);
    cSubDVertex* keep = c[first];
    cSubDVertex* remove = c[first + 2];
    WeldVertices(keep, remove, 2);
    return true;
}

bool ST_CSubDSurface::CollapseFaceAtVertex(cSubDVertex* v)
{
    cSubDEdge* e1 = nullptr;
    cSubDEdge* e2 = nullptr;
    cSubDFace* face = nullptr;
    if (!v || !FindCollapseFace(v, e1, e2, face))
        return false;
    bool splitFirst = false;
    bool splitSecond = false;
    for (int k = 0; k < 4; ++k)
    {
        const cSubDEdge* e = face->m_edges[k];
        if (e == e1 || e == e2 || !e->IsBoundary())
            continue;
        (face->m_edges[(k + 2) & 3] == e2 ? splitFirst : splitSecond) = true;
    }
    std::vector<cSubDEdge*> newEdges;
    if (splitFirst)
    {
        SplitEdgeRing(e1, newEdges, 0, false);
        // The split may change the edges at v, so e1, e2 and face are looked up again before
        // further use.
        if (!FindCollapseFace(v, e1, e2, face))
            return false;
    }
    if (splitSecond)
    {
        SplitEdgeRing(e2, newEdges, 0, false);
        if (!FindCollapseFace(v, e1, e2, face))
            return false;
    }
    cSubDVertex* keep = e1->GetOtherVertex(v);
    cSubDVertex* remove = e2->GetOtherVertex(v);
    const std::array<cSubDEdge*, 4> sides{face->m_edges[0], face->m_edges[1], face->m_edges[2], face->m_edges[3]};
    face->Detach();
    RemoveFaceNode(face);
    for (cSubDEdge* e : sides)
        RemoveEdge(e);
    // Both ends are looked up by address, in case they went with the removed sides, before the
    // weld touches them.
    if (!m_vertices.Contains(keep) || !m_vertices.Contains(remove))
        return false;
    return WeldVertices(keep, remove, 2);
}

void ST_CSubDSurface::DissolveVertex(cSubDVertex* v)
{
    if (!v || v->GetEdgeCount() != 2)
        return;
    cSubDEdge* e1 = v->m_edges.front();
    cSubDEdge* e2 = v->m_edges.back();
    cSubDFace* f0 = e1->m_face[0];
    cSubDFace* f1 = e1->m_face[1];
    if (!f0 || !f1 || f0 == f1 || !e2->m_face[0] || !e2->m_face[1] || !(e2->m_face[0] == f0 || e2->m_face[1] == f0) ||
        !(e2->m_face[0] == f1 || e2->m_face[1] == f1))
        return;
    const std::array<cSubDVertex*, 4> a = f0->GetCorners();
    const std::array<cSubDVertex*, 4> b = f1->GetCorners();
    f0->Detach();
    RemoveFaceNode(f0);
    f1->Detach();
    RemoveFaceNode(f1);
    RemoveEdge(e1);
    RemoveEdge(e2);
    const int i = int(std::find(a.begin(), a.end(), v) - a.begin());
    const int j = int(std::find(b.begin(), b.end(), v) - b.begin());
    // With a = (v, p, x, q) and b = (v, q, y, p) this gives p, x, q, y: the outline of both faces
    // without v, in the winding of f0.
    cSubDVertex* const corners[4] = {a[(i + 1) & 3], a[(i + 2) & 3], a[(i + 3) & 3], b[(j + 2) & 3]};
    bool distinct = true;
    for (int p = 0; p < 4; ++p)
        for (int q = p + 1; q < 4; ++q)
            distinct = distinct && corners[p] != corners[q];
    // When x and y are the same vertex the two faces lay back to back, and no face takes their
    // place.
    if (distinct)
        AddFace(corners[0], corners[1], corners[2], corners[3]);
    if (m_vertices.Contains(v))
        RemoveVertexNode(v);
}

void ST_CSubDSurface::CollapseFaceAt(cSubDVertex* a, cSubDVertex* b, cSubDFace* face)
{
    if (!face)
        return;
    const std::int32_t ia = face->GetCornerIndex(a);
    const std::int32_t ib = face->GetCornerIndex(b);
    if (ia < 0 || ib < 0)
        return;
    // For opposite corners a and b this picks the other diagonal: ia = 0 and ib = 2 give corners 1
    // and 3.
    cSubDVertex* keep = face->GetCorner((ia + 1) & 3);
    cSubDVertex* remove = face->GetCorner((ib + 1) & 3);
    face->Detach();
    RemoveFaceNode(face);
    WeldVertices(keep, remove, 2);
    // The weld folds two sides at a into one, so a valence of 3 comes down to 2 and a can be
    // dissolved; with any other count DissolveVertex leaves it alone.
    DissolveVertex(a);
}
