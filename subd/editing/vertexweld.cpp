// Welding two cage vertices into one: the removed vertex's edges move to the kept vertex, and a
// boundary edge meeting a boundary edge of the kept vertex at the same far end merges with it
// into one interior edge. The weld works on the primary half and regenerates the mirrored half.

#include "subd/model/stcsubdsurface.h"

namespace
{
std::uint32_t PrimaryFaceCount(const cSubDEdge* e)
{
    std::uint32_t n = 0;
    for (const cSubDFace* f : e->m_face)
        n += f && !f->IsMirrored() ? 1 : 0;
    return n;
}

// Whether the vertex keeps an edge once the mirrored half and the faceless edges are gone.
bool HasPrimaryFace(const cSubDVertex* v)
{
    for (const cSubDEdge* e : v->m_edges)
        if (PrimaryFaceCount(e) > 0)
            return true;
    return false;
}

// The first edge of keep to o with fewer than two faces (counting the primary half only).
cSubDEdge* FindOpenEdge(const cSubDVertex* keep, const cSubDVertex* o)
{
    for (cSubDEdge* f : keep->m_edges)
        if (f->GetOtherVertex(keep) == o && PrimaryFaceCount(f) < 2)
            return f;
    return nullptr;
}

// Whether the two vertices are corners of one face: welded, that face would hold one corner twice.
bool ShareFace(const cSubDVertex* keep, const cSubDVertex* remove)
{
    for (const cSubDEdge* e : keep->m_edges)
        for (const cSubDFace* f : e->m_face)
            if (f)
                for (const cSubDVertex* c : f->GetCorners())
                    if (c == remove)
                        return true;
    return false;
}

// Whether every edge of remove can either move to keep or merge into keep's open edge to the
// same far end, without ever giving keep two edges to one vertex.
bool EdgesCanMove(const cSubDVertex* keep, const cSubDVertex* remove)
{
    for (const cSubDEdge* e : remove->m_edges)
    {
        const std::uint32_t faces = PrimaryFaceCount(e);
        if (faces == 0)
            continue;
        const cSubDVertex* o = e->GetOtherVertex(remove);
        if (keep->FindEdgeTo(o) && (faces == 2 || !FindOpenEdge(keep, o)))
            return false;
    }
    return true;
}
} // namespace

bool ST_CSubDSurface::WeldVertices(cSubDVertex*& keep, cSubDVertex*& remove, std::int32_t positionMode)
{
    if (!keep || !remove || keep->m_mirrored != remove->m_mirrored)
        return false;
    for (cSubDVertex** v : {&keep, &remove})
        if ((*v)->IsMirrored())
        {
            cSubDVertex* twin = (*v)->GetTwin() ? (*v)->GetTwin()->AsVertex() : nullptr;
            if (!twin)
                return false;
            *v = twin;
        }
    if (!CanWeld(keep, remove))
        return false;
    RemoveMirroredHalf();
    MergeVertexInto(keep, remove, positionMode);
    RebuildMirroredHalf();
    return true;
}

bool ST_CSubDSurface::CanWeld(const cSubDVertex* keep, const cSubDVertex* remove) const
{
    // Neighbours and corners of one face are never welded. A vertex the orphan sweep of the mirror removal would delete,
    // or an edge that would end up doubled, refuses the weld while the cage is still untouched.
    return keep != remove && !keep->FindEdgeTo(remove) && !ShareFace(keep, remove) && HasPrimaryFace(keep) &&
           HasPrimaryFace(remove) && EdgesCanMove(keep, remove);
}

void ST_CSubDSurface::MergeVertexInto(cSubDVertex* keep, cSubDVertex* remove, std::int32_t positionMode)
{
    if (positionMode == 1)
        keep->m_point.SetPosition(remove->m_point.GetPosition());
    else if (positionMode != 0)
    {
        const auto mid = [](float a, float b) { return static_cast<float>(static_cast<double>(a + b) * 0.5); };
        keep->m_point.SetPosition(tVector3f(mid(keep->m_point.x, remove->m_point.x),
                                            mid(keep->m_point.y, remove->m_point.y),
                                            mid(keep->m_point.z, remove->m_point.z)));
    }

    const std::vector<cSubDEdge*> edges = remove->m_edges;
    for (cSubDEdge* e : edges)
    {
        cSubDVertex* o = e->GetOtherVertex(remove);
        if (!e->m_face[0] && !e->m_face[1])
        {
            // A faceless edge (left by a delete before the orphan sweep) goes: moved to keep it
            // could double an edge keep already has to o.
            o->RemoveEdge(e);
            remove->RemoveEdge(e);
            RemoveEdgeNode(e);
            continue;
        }
        cSubDEdge* f = e->GetFaceCount() < 2 ? FindOpenEdge(keep, o) : nullptr;
        if (f)
        {
            cSubDFace* face = e->m_face[0];
            const int k = e->m_faceSlot[0];
            face->m_edges[k] = f;
            if (e->m_vertex[0] != f->m_vertex[0] && e->m_vertex[1] != f->m_vertex[1])
                face->m_edgeReversed[k] = static_cast<std::uint8_t>(1 - face->m_edgeReversed[k]);
            face->m_edgeSlot[k] = 1;
            f->m_face[1] = face;
            f->m_faceSlot[1] = static_cast<std::uint8_t>(k);
            e->m_face[0] = nullptr;
            e->m_faceSlot[0] = cSubDEdge::NoSlot;
            // Unlinked by hand: removing it as an orphan would take remove along before its turn.
            o->RemoveEdge(e);
            remove->RemoveEdge(e);
            RemoveEdgeNode(e);
            continue;
        }
        e->m_vertex[e->m_vertex[0] == remove ? 0 : 1] = keep;
        remove->RemoveEdge(e);
        keep->AddEdge(e);
    }
    keep->ClearLimitCache();
    RemoveVertexNode(remove);
    m_bboxValid = 0;
    m_closedState = -1;
}
