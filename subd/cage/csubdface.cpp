/*
 * Keeps a four-sided face linked to its edges and derives its corners from them instead of storing
 * them. For side k, m_edgeSlot holds this face's index in the edge's m_face, while the edge's
 * m_faceSlot holds k in return. Both records must change together, as DetachEdge does.
 */
#include "subd/cage/csubdface.h"

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdvertex.h"

void cSubDFace::Reset()
{
    ClearDerived();
    for (int k = 0; k < 4; ++k)
    {
        m_edges[k] = nullptr;
        m_edgeSlot[k] = NoSlot;
        m_edgeReversed[k] = NoSlot;
    }
    m_region = -1;
    m_displayData.reset();
    ClearOwnerPatch();
    ST_ISubDElement::Reset();
}

bool cSubDFace::HasEdge(const cSubDEdge* edge) const { return GetEdgeIndex(edge) >= 0; }

// A null edge finds the first empty side.
int cSubDFace::GetEdgeIndex(const cSubDEdge* edge) const
{
    for (int k = 0; k < 4; ++k)
        if (m_edges[k] == edge)
            return k;
    return -1;
}

void cSubDFace::GetCorners(cSubDVertex* out[4]) const
{
    // Sides 0 and 2 suffice, each giving two corners: side 0 gives corners 0 and 1, side 2 gives 2
    // and 3, swapped when the edge is reversed. If one of them is missing, its two corners are
    // null even when sides 1 and 3 are linked.
    for (int k = 0; k < 4; k += 2)
    {
        const cSubDEdge* e = m_edges[k];
        if (!e)
        {
            out[k] = out[k + 1] = nullptr;
            continue;
        }
        const int first = m_edgeReversed[k] == 1 ? 1 : 0;
        out[k] = e->m_vertex[first];
        out[k + 1] = e->m_vertex[1 - first];
    }
}

std::array<cSubDVertex*, 4> cSubDFace::GetCorners() const
{
    std::array<cSubDVertex*, 4> corners{};
    GetCorners(corners.data());
    return corners;
}

// The mask wraps the index, so 4 gives corner 0 and -1 gives corner 3.
cSubDVertex* cSubDFace::GetCorner(int k) const { return GetCorners()[k & 3]; }

std::int32_t cSubDFace::GetCornerIndex(const cSubDVertex* vertex) const
{
    const std::array<cSubDVertex*, 4> corners = GetCorners();
    for (int k = 0; k < 4; ++k)
        if (corners[k] == vertex)
            return k;
    return -1;
}

void cSubDFace::MarkCornerVertices(std::uint32_t mask)
{
    // Walks all four edges instead of GetCorners, so a corner is reached while either of its sides
    // is linked.
    for (cSubDEdge* e : m_edges)
        if (e)
            for (cSubDVertex* v : e->m_vertex)
                if (v)
                    v->SetMark(mask);
}

bool cSubDFace::IsDirty() const
{
    for (const cSubDVertex* v : GetCorners())
        if (v && !v->HasLimitCache())
            return true;
    return false;
}

cSubDFace* cSubDFace::GetNeighbour(int k, int& slot) const
{
    const cSubDEdge* e = m_edges[k & 3];
    slot = -1;
    if (!e)
        return nullptr;
    // On return slot is the edge's side in the neighbour, or -1 when there is none.
    const int other = e->m_face[0] == this ? 1 : 0;
    cSubDFace* neighbour = e->m_face[other];
    if (neighbour)
        slot = e->m_faceSlot[other];
    return neighbour;
}

void cSubDFace::SetOwnerPatch(cSubDPatch* patch, std::uint32_t corner)
{
    m_ownerPatch = patch;
    m_patchCorner = corner;
    m_patchWords[0] = m_patchWords[1] = 0;
}

void cSubDFace::DetachEdge(cSubDEdge* edge)
{
    const int k = GetEdgeIndex(edge);
    if (k < 0)
        return;
    const std::uint8_t slot = m_edgeSlot[k];
    m_edges[k] = nullptr;
    m_edgeSlot[k] = NoSlot;
    m_edgeReversed[k] = NoSlot;
    // An edge's slot 0 may not be empty while slot 1 is used, so the second face moves down and
    // its own m_edgeSlot follows from 1 to 0. When this face held slot 1, clearing that slot is
    // enough.
    if (slot == 0)
    {
        edge->m_face[0] = edge->m_face[1];
        edge->m_faceSlot[0] = edge->m_faceSlot[1];
        if (cSubDFace* survivor = edge->m_face[0])
            survivor->m_edgeSlot[edge->m_faceSlot[0]] = 0;
    }
    edge->m_face[1] = nullptr;
    edge->m_faceSlot[1] = NoSlot;
}

void cSubDFace::Detach()
{
    for (int k = 0; k < 4; ++k)
        if (m_edges[k])
            DetachEdge(m_edges[k]);
}

void cSubDFace::ClearDerived()
{
    m_levels.clear();
    m_displayData.reset();
}
