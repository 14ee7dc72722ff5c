#pragma once
// A quadrilateral face of the SubD control cage. Edge k joins corner k to corner k+1 (mod 4);
// m_edgeSlot[k] is the slot of edge k that holds this face and m_edgeReversed[k] is 1 when edge k
// starts at corner k+1. Corners 0 and 1 are the ends of edge 0 in face order, corners 2 and 3
// those of edge 2. The face carries its patch records, subdivision grids and display data, all
// derived data rebuilt after an edit.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"
#include "subd/cage/cimagemem.h"
#include "subd/cage/isubdfacedisplay.h"
#include "subd/cage/stisubdelement.h"

class ST_CSubDSurface;
class cSubDPatch;

class cSubDFace : public ST_ISubDElement
{
public:
    static constexpr std::uint8_t NoSlot = 255;

    cSubDFace() = default;
    explicit cSubDFace(ST_CSubDSurface* owner) : m_owner(owner) {}

    // ClearDerived, then empties edge links, slots, region and patch owner, then the base fields.
    // The component index stays.
    void Reset() override;
    cSubDVertex* AsVertex() override { return nullptr; }
    cSubDEdge* AsEdge() override { return nullptr; }
    cSubDFace* AsFace() override { return this; }

    bool HasEdge(const cSubDEdge* edge) const;
    // Position of the edge in the face, or -1.
    int GetEdgeIndex(const cSubDEdge* edge) const;
    // The four corners in face order (null entries for missing edges).
    void GetCorners(cSubDVertex* out[4]) const;
    std::array<cSubDVertex*, 4> GetCorners() const;
    cSubDVertex* GetCorner(int k) const;
    // 0 to 3, or -1 when the vertex is no corner.
    std::int32_t GetCornerIndex(const cSubDVertex* vertex) const;
    void MarkCornerVertices(std::uint32_t mask);
    // Some corner has an empty limit cache.
    bool IsDirty() const;
    // The face across edge k (null at a boundary); slot receives the edge's position there.
    cSubDFace* GetNeighbour(int k, int& slot) const;

    cPointImage* GetLevel(std::uint32_t k) const { return k < m_levels.size() ? m_levels[k].get() : nullptr; }
    cPointImage* GetLastLevel() const { return m_levels.empty() ? nullptr : m_levels.back().get(); }
    void SetOwnerPatch(cSubDPatch* patch, std::uint32_t corner);
    void ClearOwnerPatch() { SetOwnerPatch(nullptr, 0); }

    // Unlinks the face from one of its edges; a face left on the edge moves into slot 0.
    void DetachEdge(cSubDEdge* edge);
    // DetachEdge for each of the four edges, in order.
    void Detach();
    // Frees the subdivision grids and the display data; the patch records stay.
    void ClearDerived();

    // Patch build, in rebuild order: the bilinear 4 x 4 Bezier net through the corners; its split
    // into the 8 x 8 working net (knots 0 0 0 0 3 3 6 6 9 9 9 9); the single-cubic interior points
    // of rows and columns 1 and 6; the copy of the working net into m_patch; the border curves of
    // m_patch into the edges (sides 0 and 1 start to end, sides 2 and 3 end to start).
    void InitBilinearPatch();
    void BuildWorkPatch();
    void ComputeCubicInteriors();
    void CommitWorkPatch();
    void UpdateEdgeCurves();
    // Adds the face's corner normals to the corners' cage normals and the patch corner normals to
    // their limit normals.
    void AddCornerNormals();

    // Catmull-Clark subdivision levels in m_levels: level L is a square grid of 2^L + 1 points a
    // side with (0,0) at corner 0, row 0 running along side 0 and column 0 back along side 3.
    // Each step runs on every face (or vertex) before the next starts: InitLevelGrid (m_levels
    // empty); the vertices' ComputeRefinedPosition(0); then for each level L from 1:
    // ComputeFacePoints(L), ComputeEdgePoints(L), the vertices' ComputeRefinedPosition(L),
    // ComputeVertexPoints(L). A side point shared with a neighbour comes out bit for bit the same
    // in both faces, so refined cages close their seams at any coordinate size.
    void InitLevelGrid();
    void ComputeFacePoints(std::uint32_t level);
    void ComputeEdgePoints(std::uint32_t level);
    void ComputeVertexPoints(std::uint32_t level);

    ST_CSubDSurface* m_owner = nullptr;
    cSubDEdge* m_edges[4] = {nullptr, nullptr, nullptr, nullptr};
    std::uint8_t m_edgeSlot[4] = {NoSlot, NoSlot, NoSlot, NoSlot};
    std::uint8_t m_edgeReversed[4] = {NoSlot, NoSlot, NoSlot, NoSlot};
    std::int32_t m_component = -1;
    std::int32_t m_region = -1;
    cImageMem m_patch;
    cImageMem m_bilinearPatch;
    cImageMem m_workPatch;
    std::vector<tVector3d> m_cubicInteriors[4];
    std::unique_ptr<ISubDFaceDisplay> m_displayData;
    tPolylineCollection<tPolyline<tVertex<float>>> m_boundaryPolylines;
    std::vector<std::unique_ptr<cPointImage>> m_levels;
    cSubDPatch* m_ownerPatch = nullptr;
    std::uint32_t m_patchCorner = 0;
    std::uint32_t m_patchWords[2] = {0, 0};
};
