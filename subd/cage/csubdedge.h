#pragma once
// An edge of the SubD control cage, oriented from its start vertex (entry 0) to its end vertex
// (entry 1), with at most two faces. Slot 0 is filled first and slot 1 only while slot 0 is used;
// m_faceSlot[i] is the edge's position in face i (255 = none). An edge with fewer than two faces
// is a boundary edge.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "subd/cage/csubdnurbcurve.h"
#include "subd/cage/stisubdelement.h"

class cSubDEdge : public ST_ISubDElement
{
public:
    static constexpr std::uint8_t NoSlot = 255;

    // Empties vertex and face links, slots, copy link and region border, then the base fields.
    void Reset() override;
    cSubDVertex* AsVertex() override { return nullptr; }
    cSubDEdge* AsEdge() override { return this; }
    cSubDFace* AsFace() override { return nullptr; }

    virtual void SetState(std::uint32_t mask) { m_state |= mask; }
    // The edge's whole state becomes 0; each end vertex loses the mask bits unless another of its
    // edges still has one of them.
    virtual void ClearState(std::uint32_t mask);
    virtual void ClearSelection() { ClearState(StateSelected | StateSecondSelection); }

    bool IsBoundary() const { return !m_face[0] || !m_face[1]; }
    std::uint32_t GetFaceCount() const { return (m_face[0] ? 1u : 0u) + (m_face[1] ? 1u : 0u); }
    cSubDFace* GetAnyFace() const { return m_face[0] ? m_face[0] : m_face[1]; }
    // The end vertex when v is the start, else the start.
    cSubDVertex* GetOtherVertex(const cSubDVertex* v) const { return m_vertex[0] == v ? m_vertex[1] : m_vertex[0]; }
    tVertex<float>* GetVertexPoint(int i) const;
    cSubDFace* SharedFace(const cSubDEdge& other) const;
    bool BothEndsOnSymmetryPlane() const;
    void SetRegionBorder(bool flag) { m_regionBorder = flag ? 1 : 0; }
    bool IsRegionBorder() const { return m_regionBorder != 0; }
    // The other face than f (null at a boundary); when both slots hold f, f itself.
    cSubDFace* GetOtherFace(const cSubDFace* f) const { return m_face[0] == f ? m_face[1] : m_face[0]; }
    // Whether the first face runs along the edge from vertex 1 to vertex 0 (false without a face),
    // and the edge's start and end in the direction of its first face.
    bool IsReversedInFirstFace() const;
    cSubDVertex* GetRunStart() const { return m_vertex[IsReversedInFirstFace() ? 1 : 0]; }
    cSubDVertex* GetRunEnd() const { return m_vertex[IsReversedInFirstFace() ? 0 : 1]; }
    // From this boundary edge, the other three edges of a four-edge boundary hole appended after
    // it (this, the boundary edges at vertex 0 and at vertex 1, the edge closing them); nothing
    // when the hole is not such a loop.
    void CollectQuadHole(std::vector<cSubDEdge*>& out);

    cSubDVertex* m_vertex[2] = {nullptr, nullptr};
    cSubDFace* m_face[2] = {nullptr, nullptr};
    std::uint8_t m_faceSlot[2] = {NoSlot, NoSlot};
    tPolyline<tVertex<float>> m_displayPolyline;
    cSubDEdge* m_copy = nullptr;
    cSubDNurbCurve m_curve;
    std::uint8_t m_regionBorder = 0;
};
