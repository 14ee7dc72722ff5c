#pragma once
// The ring walk around a cage vertex, shared by the ring record, the fan test and the per-level
// vertex rules: the start face at an incident edge, the step across the next edge, and a walk
// bounded by the vertex's edge count that stops where it would leave the vertex.

#include <cstdint>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"

namespace subdring
{
struct stRingPosition
{
    cSubDFace* face = nullptr;
    int index = 0;
};

inline bool EdgeTouches(const cSubDEdge* e, const cSubDVertex* v)
{
    return e && (e->m_vertex[0] == v || e->m_vertex[1] == v);
}

// The face to start from at an edge of v: the first face when the edge after it there touches v,
// else the second face.
inline stRingPosition StartAt(const cSubDEdge* e, const cSubDVertex* v)
{
    if (e->m_face[0] && EdgeTouches(e->m_face[0]->m_edges[(e->m_faceSlot[0] + 1) & 3], v))
        return {e->m_face[0], e->m_faceSlot[0]};
    if (e->m_face[1])
        return {e->m_face[1], e->m_faceSlot[1]};
    return {};
}

// One ring step: across the edge after the current one to the face on its other side. Answers
// the edge crossed; the position's face becomes null at a boundary.
inline cSubDEdge* Step(stRingPosition& p)
{
    cSubDEdge* next = p.face->m_edges[(p.index + 1) & 3];
    if (next->m_face[0] == p.face)
    {
        if (next->m_face[1] == p.face)
            p = {p.face, next->m_faceSlot[0]};
        else
            p = {next->m_face[1], next->m_faceSlot[1]};
    }
    else
    {
        p = {next->m_face[0], next->m_faceSlot[0]};
    }
    return next;
}

// Walks from a start position, calling visit(face, corner) at every face, until the step crosses
// stopEdge (null: until a boundary) or the walk breaks. Answers the faces visited and the last
// edge crossed; broken is set when the walk left the vertex or ran past the edge count.
template <typename TVisit>
std::uint32_t Walk(const cSubDVertex* v, stRingPosition p, const cSubDEdge* stopEdge, cSubDEdge*& lastCrossed,
                   bool& broken, TVisit visit)
{
    broken = false;
    lastCrossed = nullptr;
    std::uint32_t count = 0;
    const std::uint32_t limit = v->GetEdgeCount();
    while (p.face)
    {
        const std::int32_t corner = p.face->GetCornerIndex(v);
        if (corner < 0 || count >= limit)
        {
            broken = true;
            break;
        }
        visit(p.face, static_cast<std::uint32_t>(corner));
        ++count;
        cSubDEdge* crossed = Step(p);
        lastCrossed = crossed;
        if (!EdgeTouches(crossed, v))
        {
            broken = true;
            break;
        }
        if (crossed == stopEdge)
            break;
    }
    return count;
}
} // namespace subdring
