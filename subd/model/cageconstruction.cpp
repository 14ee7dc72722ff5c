// Building and taking apart the cage: vertices (optionally merged), edges, faces over four
// corners, the orphan sweep, orientation reversal, edge removal and the split of pinched vertices.

#include <algorithm>

#include "subd/model/stcsubdsurface.h"

namespace
{
// The edge in b's list whose other end is a, or null: the edge a face step between corners a and
// b reuses.
cSubDEdge* FindJoiningEdge(const cSubDVertex* a, const cSubDVertex* b)
{
    for (cSubDEdge* e : b->m_edges)
        if (e->GetOtherVertex(b) == a)
            return e;
    return nullptr;
}
} // namespace

cSubDVertex* ST_CSubDSurface::AddVertex(const tVertex<float>& point, bool merge, float tolerance)
{
    if (merge && m_mergeSetActive)
    {
        cSubDVertex* v = m_vertices.AddNewElement();
        if (!v)
            return nullptr;
        v->Reset();
        v->AssignPoint(point);
        bool inserted = false;
        cSubDVertex* standing = m_mergeSet.InsertOrFind({v, tolerance}, inserted);
        if (!inserted)
        {
            // Straight back to the free nodes: the next vertex added reuses this node.
            m_vertices.Remove(v);
            return standing;
        }
        RecordNewVertex(v);
        return v;
    }
    if (merge)
    {
        for (cSubDVertex& v : m_vertices)
            if (tVertex<float>::DistanceSquared(v.m_point, point) < tolerance)
                return &v;
    }
    return AppendVertex(point);
}

cSubDEdge* ST_CSubDSurface::AddEdge(cSubDVertex* start, cSubDVertex* end)
{
    cSubDEdge* e = m_edges.AddNewElement();
    if (!e)
        return nullptr;
    e->Reset();
    e->m_vertex[0] = start;
    e->m_vertex[1] = end;
    start->AddEdge(e);
    end->AddEdge(e);
    m_closedState = -1;
    return e;
}

cSubDFace* ST_CSubDSurface::AddFace(cSubDVertex* c0, cSubDVertex* c1, cSubDVertex* c2, cSubDVertex* c3)
{
    cSubDVertex* const corners[4] = {c0, c1, c2, c3};
    // Four different corners, as the readers demand: a repeated corner would make a self-loop
    // edge and a face the rebuild cannot walk.
    for (int k = 0; k < 4; ++k)
    {
        if (!corners[k])
            return nullptr;
        for (int j = 0; j < k; ++j)
            if (corners[j] == corners[k])
                return nullptr;
    }
    // Plan every side first: the face is refused before anything is created, so a refusal never
    // takes away a vertex or edge that a caller's table or a twin link still names.
    cSubDEdge* reused[4] = {nullptr, nullptr, nullptr, nullptr};
    int sameAsEarlier[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; ++k)
    {
        cSubDVertex* a = corners[k];
        cSubDVertex* b = corners[(k + 1) & 3];
        reused[k] = FindJoiningEdge(a, b);
        std::uint32_t taken = reused[k] ? reused[k]->GetFaceCount() : 0;
        for (int j = 0; j < k; ++j)
        {
            const bool samePair =
                (corners[j] == a && corners[(j + 1) & 3] == b) || (corners[j] == b && corners[(j + 1) & 3] == a);
            if (reused[k] ? reused[j] == reused[k] : (!reused[j] && samePair))
            {
                ++taken;
                if (sameAsEarlier[k] < 0)
                    sameAsEarlier[k] = j;
            }
        }
        if (taken >= 2)
            return nullptr;
    }

    cSubDFace* f = AppendFace();
    if (!f)
        return nullptr;
    for (int k = 0; k < 4; ++k)
    {
        cSubDVertex* a = corners[k];
        cSubDVertex* b = corners[(k + 1) & 3];
        cSubDEdge* e = reused[k];
        if (!e && sameAsEarlier[k] >= 0)
            e = f->m_edges[sameAsEarlier[k]];
        std::uint8_t slot = 0;
        std::uint8_t reversed = 0;
        if (e)
        {
            slot = e->m_face[0] ? 1 : 0;
            reversed = e->m_vertex[0] != a ? 1 : 0;
        }
        else
        {
            e = AddEdge(a, b);
            if (!e)
            {
                f->Detach();
                RemoveFaceNode(f);
                return nullptr;
            }
        }
        e->m_face[slot] = f;
        e->m_faceSlot[slot] = static_cast<std::uint8_t>(k);
        f->m_edges[k] = e;
        f->m_edgeSlot[k] = slot;
        f->m_edgeReversed[k] = reversed;
    }
    m_bboxValid = 0;
    return f;
}

bool ST_CSubDSurface::AddQuad(const tVertex<float>& p0, const tVertex<float>& p1, const tVertex<float>& p2,
                              const tVertex<float>& p3, float tolerance)
{
    cSubDVertex* v[4] = {AddVertex(p0, true, tolerance), AddVertex(p1, true, tolerance), AddVertex(p2, true, tolerance),
                         AddVertex(p3, true, tolerance)};
    if (!v[0] || !v[1] || !v[2] || !v[3] || !AddFace(v[0], v[1], v[2], v[3]))
        return false;
    for (cSubDVertex* corner : v)
        corner->ClearLimitCache();
    return true;
}

void ST_CSubDSurface::RemoveEdge(cSubDEdge* edge)
{
    if (!edge || edge->m_face[0] || edge->m_face[1])
        return;
    for (cSubDVertex* v : edge->m_vertex)
    {
        if (!v || !m_vertices.Contains(v))
            continue;
        v->RemoveEdge(edge);
        if (v->m_edges.empty())
            RemoveVertexNode(v);
    }
    RemoveEdgeNode(edge);
    m_closedState = -1;
}

bool ST_CSubDSurface::RemoveOrphans()
{
    // One pass each, in list order: removing an edge never leaves another edge faceless, so this
    // removes what repeated searches from the head would remove, in the same order.
    bool removed = false;
    for (auto* node = m_edges.GetHead(); node;)
    {
        cSubDEdge* e = &node->element;
        node = node->next;
        if (!e->m_face[0] && !e->m_face[1])
        {
            // RemoveEdge may take the following edge's vertices, never the following edge.
            RemoveEdge(e);
            removed = true;
        }
    }
    for (auto* node = m_vertices.GetHead(); node;)
    {
        cSubDVertex* v = &node->element;
        node = node->next;
        if (v->m_edges.empty())
        {
            RemoveVertexNode(v);
            removed = true;
        }
    }
    if (removed)
        m_closedState = -1;
    return removed;
}

void ST_CSubDSurface::ReverseOrientation()
{
    RemoveMirroredHalf();
    for (cSubDFace* f : m_faces.Snapshot())
    {
        const std::array<cSubDVertex*, 4> c = f->GetCorners();
        for (cSubDVertex* v : c)
            v->ClearLimitCache();
        f->Detach();
        RemoveFaceNode(f);
        AddFace(c[0], c[3], c[2], c[1]);
    }
    RebuildMirroredHalf();
}

void ST_CSubDSurface::RebuildEdgesInFaceOrder()
{
    RemoveMirroredHalf();
    struct stKeptFace
    {
        std::array<cSubDVertex*, 4> corners;
        std::array<std::uint8_t, 4> edgeCrease, edgeVisible;
        std::uint32_t state;
        std::uint8_t visible, crease, fixed;
        std::int32_t region;
    };
    std::vector<stKeptFace> kept;
    kept.reserve(m_faces.GetCount());
    for (cSubDFace* f : m_faces.Snapshot())
    {
        stKeptFace k{f->GetCorners(), {}, {}, f->m_state, f->m_visible, f->m_crease, f->m_fixed, f->m_region};
        for (int i = 0; i < 4; ++i)
        {
            k.edgeCrease[std::size_t(i)] = f->m_edges[i]->m_crease;
            k.edgeVisible[std::size_t(i)] = f->m_edges[i]->m_visible;
        }
        kept.push_back(k);
        f->Detach();
        RemoveFaceNode(f);
    }
    // Every edge is faceless now; the vertices stay, without edges, for the faces to come.
    for (cSubDEdge* e : m_edges.Snapshot())
    {
        for (cSubDVertex* v : e->m_vertex)
            if (v)
                v->RemoveEdge(e);
        RemoveEdgeNode(e);
    }
    for (const stKeptFace& k : kept)
    {
        for (cSubDVertex* v : k.corners)
            v->ClearLimitCache();
        cSubDFace* f = AddFace(k.corners[0], k.corners[1], k.corners[2], k.corners[3]);
        if (!f)
            continue;
        f->m_state = k.state;
        f->m_visible = k.visible;
        f->m_crease = k.crease;
        f->m_fixed = k.fixed;
        f->m_region = k.region;
        for (int i = 0; i < 4; ++i)
        {
            f->m_edges[i]->m_crease = k.edgeCrease[std::size_t(i)];
            f->m_edges[i]->m_visible = k.edgeVisible[std::size_t(i)];
        }
    }
    m_closedState = -1;
    m_bboxValid = 0;
    RebuildMirroredHalf();
}

void ST_CSubDSurface::StepToNextFace(cSubDEdge*& edge, cSubDFace*& face, int& index)
{
    index = (index + 1) & 3;
    edge = face->m_edges[index];
    const int other = edge->m_face[0] != face ? 0 : 1;
    cSubDFace* next = edge->IsBoundary() ? nullptr : edge->m_face[other];
    index = next ? edge->m_faceSlot[other] : index;
    face = next;
}

void ST_CSubDSurface::StepToPreviousFace(cSubDEdge*& edge, cSubDFace*& face, int& index)
{
    index = (index + 2) & 3;
    StepToNextFace(edge, face, index);
}

bool ST_CSubDSurface::NextEdgeLeaves(const cSubDVertex* vertex, const cSubDEdge* edge)
{
    const cSubDFace* f = edge->m_face[0];
    if (!f)
        return false;
    const cSubDEdge* next = f->m_edges[(edge->m_faceSlot[0] + 1) & 3];
    return next->m_vertex[0] != vertex && next->m_vertex[1] != vertex;
}

cSubDVertex* ST_CSubDSurface::SplitVertex(cSubDVertex* v, cSubDEdge* edgeA, cSubDEdge* edgeB, double factor)
{
    std::vector<cSubDEdge*> boundary;
    v->CollectBoundaryEdges(boundary, nullptr);
    if (boundary.size() <= 2 || !edgeA->m_face[0] || !edgeB->m_face[0])
        return nullptr;
    cSubDVertex* a = edgeA->GetOtherVertex(v);
    cSubDVertex* b = edgeB->GetOtherVertex(v);

    // Walks a fan from an edge through its first face, stepping by the given offset in each face,
    // to the edge that has no further face; null when the walk does not end within the valence,
    // comes back to a face it passed (a tangled cage: the face would be taken apart twice) or
    // meets a face without all its edges.
    const auto walkFan = [v](cSubDEdge* start, int offset, std::vector<cSubDFace*>& faces) -> cSubDEdge* {
        cSubDFace* f = start->m_face[0];
        int position = start->m_faceSlot[0];
        for (std::uint32_t guard = 0; guard <= v->GetEdgeCount(); ++guard)
        {
            if (std::find(faces.begin(), faces.end(), f) != faces.end() ||
                std::find(std::begin(f->m_edges), std::end(f->m_edges), nullptr) != std::end(f->m_edges))
                return nullptr;
            faces.push_back(f);
            cSubDEdge* next = f->m_edges[(position + offset) & 3];
            cSubDFace* other = next->GetOtherFace(f);
            if (!other || other == f)
                return next;
            position = next->m_faceSlot[next->m_face[0] == other ? 0 : 1];
            f = other;
        }
        return nullptr;
    };
    std::vector<cSubDFace*> fanA, fanB;
    cSubDEdge* endA = walkFan(edgeA, 1, fanA);
    if (!endA || endA == edgeA || endA == edgeB)
        return nullptr;
    cSubDEdge* endB = walkFan(edgeB, 3, fanB);
    if (!endB || endB == edgeA || endB == edgeB)
        return nullptr;

    cSubDVertex* n = AddVertex(v->m_point, false, 0.0001f);
    if (!n)
        return nullptr;
    const auto pull = [factor](const tVector3f& from, const tVector3f& towards) {
        const tVector3d d = tVector3d(towards) - tVector3d(from);
        return tVector3f(tVector3d(from) + d * factor);
    };
    v->m_point.SetPosition(pull(v->m_point.GetPosition(), endB->GetOtherVertex(v)->m_point.GetPosition()));
    v->ClearLimitCache();
    n->m_point.SetPosition(pull(v->m_point.GetPosition(), endA->GetOtherVertex(v)->m_point.GetPosition()));
    n->ClearLimitCache();

    std::vector<std::array<cSubDVertex*, 4>> recorded;
    std::vector<cSubDEdge*> gathered;
    for (cSubDFace* f : fanA)
    {
        std::array<cSubDVertex*, 4> c = f->GetCorners();
        std::replace(c.begin(), c.end(), v, n);
        recorded.push_back(c);
        for (cSubDEdge* e : f->m_edges)
            if (std::find(gathered.begin(), gathered.end(), e) == gathered.end())
                gathered.push_back(e);
        f->Detach();
        RemoveFaceNode(f);
    }
    // The fan's own edges go; their end vertices stay even when left without edges for a moment,
    // because the faces made again below name them.
    for (cSubDEdge* e : gathered)
    {
        if (e->m_face[0] || e->m_face[1])
            continue;
        for (cSubDVertex* end : e->m_vertex)
            end->RemoveEdge(e);
        RemoveEdgeNode(e);
    }
    for (const std::array<cSubDVertex*, 4>& c : recorded)
        AddFace(c[0], c[1], c[2], c[3]);
    AddFace(a, b, v, n);
    m_closedState = -1;
    return n;
}
