#include "subd/cage/csubdedge.h"

#include "subd/cage/csubdvertex.h"

void cSubDEdge::Reset()
{
    m_vertex[0] = m_vertex[1] = nullptr;
    m_face[0] = m_face[1] = nullptr;
    m_faceSlot[0] = m_faceSlot[1] = NoSlot;
    m_copy = nullptr;
    m_regionBorder = 0;
    ST_ISubDElement::Reset();
}

void cSubDEdge::ClearState(std::uint32_t mask)
{
    m_state = 0;
    for (cSubDVertex* v : m_vertex)
    {
        if (!v || v->CountEdgesWithState(mask) != 0)
            continue;
        v->ST_ISubDElement::ClearState(mask);
    }
}

tVertex<float>* cSubDEdge::GetVertexPoint(int i) const
{
    return i >= 0 && i < 2 && m_vertex[i] ? &m_vertex[i]->m_point : nullptr;
}

cSubDFace* cSubDEdge::SharedFace(const cSubDEdge& other) const
{
    if (m_face[0] && (m_face[0] == other.m_face[0] || m_face[0] == other.m_face[1]))
        return m_face[0];
    if (m_face[1] && (m_face[1] == other.m_face[0] || m_face[1] == other.m_face[1]))
        return m_face[1];
    return nullptr;
}

bool cSubDEdge::BothEndsOnSymmetryPlane() const
{
    return m_vertex[0] && m_vertex[1] && m_vertex[0]->IsOnSymmetryPlane() && m_vertex[1]->IsOnSymmetryPlane();
}
