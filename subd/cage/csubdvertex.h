#pragma once
// A vertex of the SubD control cage: its cage position, its incident edges (their count is the
// valence), the limit point and cache the rebuild writes (an empty cache means the vertex is
// dirty), the slide direction of edge extrusions and loop insertions, the on-plane flag of mirror
// symmetry and the vertex ring: the faces around the vertex in walking order with their
// neighbour vertices, rebuilt from scratch by BuildRing. The ring vectors keep their storage.
//
// Where its code is (under subd/):
//   cage/csubdvertex.cpp          its state, its edges by kind, the boundary and valence tests
//   cage/vertexring.cpp           the ring walks and the fan test
//   patch/limitpoints.cpp         the limit point and the corner blocks of the patch build
//   patch/cornerstages.cpp        the corner stages of the patch build
//   refine/refinedpositions.cpp   its positions after each subdivision level

#include <cfloat>
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tvertex.h"
#include "subd/cage/stisubdelement.h"

class cSubDVertex : public ST_ISubDElement
{
public:
    static constexpr std::uint32_t SymmetryOnPlane = 1;

    cSubDVertex() = default;
    explicit cSubDVertex(const tVertex<float>& point) : m_point(point) {}

    // Clears edges, limit cache, boundary, marker and symmetry flags, slide data and ring tangents, then
    // the base fields; position, limit point and ring contents stay.
    void Reset() override;
    cSubDVertex* AsVertex() override { return this; }
    cSubDEdge* AsEdge() override { return nullptr; }
    cSubDFace* AsFace() override { return nullptr; }

    const std::vector<cSubDEdge*>& GetEdges() const { return m_edges; }
    void ClearEdges() { m_edges.clear(); }
    void AddEdge(cSubDEdge* edge) { m_edges.push_back(edge); }
    std::uint32_t GetEdgeCount() const { return static_cast<std::uint32_t>(m_edges.size()); }
    // Rebuilds the edge list without the edge, the others in their order.
    void RemoveEdge(const cSubDEdge* edge);

    tVertex<float>* GetLimitPoint() { return &m_limitPoint; }
    void ClearLimitCache() { m_limitCache.clear(); }
    const tVector3f& GetLimitCacheItem(std::uint32_t i) const { return m_limitCache[i]; }
    bool HasLimitCache() const { return !m_limitCache.empty(); }
    const tVector3f& GetLastLimitCacheItem() const { return m_limitCache.back(); }
    // Index of the last item; all ones when the cache is empty.
    std::uint32_t GetLastLimitCacheIndex() const { return static_cast<std::uint32_t>(m_limitCache.size()) - 1u; }

    void SetOnSymmetryPlane() { m_symmetryFlags |= SymmetryOnPlane; }
    void ClearOnSymmetryPlane() { m_symmetryFlags &= ~SymmetryOnPlane; }
    bool IsOnSymmetryPlane() const { return HasSymmetryFlag(1); }
    // Flag n is bit n - 1.
    bool HasSymmetryFlag(unsigned n) const { return n >= 1 && n <= 32 && (m_symmetryFlags >> (n - 1)) & 1u; }

    // The boundary-extraordinary flag byte: a boundary edge and more than 3 edges, as
    // UpdateIrregularBoundary last found it. Repair Extraordinaries and the Edit Model page's repair
    // button follow it.
    bool IsBoundaryExtraordinary() const { return m_repairFlags[0] != 0; }
    void UpdateIrregularBoundary();
    // The flag byte after it, 0 or not; the cage drawing reads both when it colours a vertex.
    std::uint8_t GetSecondRepairFlag() const { return m_repairFlags[1]; }
    bool IsBoundaryVertex() const;
    // With a boundary edge: more than 3 edges; otherwise: valence not 4.
    bool IsExtraordinary() const;
    bool HasCreaseEdge() const;
    void CollectCreaseEdges(std::vector<cSubDEdge*>& out) const;
    void CollectBoundaryEdges(std::vector<cSubDEdge*>& out, const cSubDEdge* except) const;
    void CollectRegionBorderEdges(std::vector<cSubDEdge*>& out, const cSubDEdge* except) const;
    std::uint32_t CountEdgesWithState(std::uint32_t mask) const;
    bool HasFaceInRegion(std::int32_t region, const cSubDFace* except) const;

    // Copies position, edges, crease and state.
    void AssignFrom(const cSubDVertex& other);
    // New position record, no edges, crease and state 0.
    void AssignPoint(const tVertex<float>& record);
    // The normal becomes the normalised sum of the vectors to the far ends of the edges.
    void SetNormalFromEdges();

    // The vertex's point on the limit surface (limit position and normal), as the rebuild left it.
    const tVertex<float>& GetReferencePosition() const { return m_limitPoint; }
    // The two repair flag bytes, boundary-extraordinary first: the overlays draw a vertex with
    // either byte set in a warning colour, so the user sees what Repair Extraordinaries works on.
    // Reset clears them.
    std::uint8_t* GetFlag224() { return m_repairFlags; }
    const std::uint8_t* GetFlag224() const { return m_repairFlags; }
    bool HasMarker() const { return IsBoundaryExtraordinary() || GetSecondRepairFlag() != 0; }

    // Whether a slide direction is set (x neither NaN nor within FLT_EPSILON of FLT_MAX).
    bool HasDirection() const;

    // Fills the ring record from the incident edges and faces.
    void BuildRing();
    // True when the faces around the vertex do not form one fan.
    bool IsNonManifold() const;
    // The edge continuing the given incident edge straight through a regular interior vertex.
    cSubDEdge* GetOppositeEdge(const cSubDEdge* edge) const;
    // Unit sum of the directions from the far ends of the two-face edges to this vertex.
    tVector3f GetAverageEdgeDirection() const;
    void OffsetLimitPoint(const tVector3f& offset);

    // Builds the ring, stores the limit point and writes the vertex's 2 x 2 corner block into the
    // bilinear net of every ring face.
    void BuildLimitAndCornerPoints();
    // Builds the ring and stores the limit point only.
    void UpdateLimitPoint();
    // Stores the limit point from the ring built before: for repeated updates while only
    // positions change.
    void UpdateLimitPointOnRing();
    // The corner stages on the working nets of the ring faces, each run for every vertex of the
    // rebuild before the next: tangent ring, second and middle edge points (extraordinary
    // vertices only), then twist, centre, inner and diagonal points (every vertex).
    void BuildTangentRing();
    void BuildEdgeSecondPoints();
    void BuildEdgeMiddlePoints();
    void BuildTwistPoints();
    void BuildCentrePoints();
    void BlendInnerPoints();
    void BlendDiagonalPoints();
    // Edge count, counted as on a closed surface for a vertex on the boundary.
    std::uint32_t GetEffectiveValence() const;

    // The first edge in the edge list whose other end is other, or null.
    cSubDEdge* FindEdgeTo(const cSubDVertex* other) const;

    // Appends the vertex's position after `level` Catmull-Clark steps to m_limitCache, from the
    // level grids of the faces around it (see cSubDFace::InitLevelGrid for the calling order):
    // the cage position at level 0, at a crease vertex and wherever the fan is not a plain
    // interior fan or a two-edge boundary or crease curve; nothing for a vertex without edges.
    void ComputeRefinedPosition(std::uint32_t level);
    // In the first face of the edge (side s there): the level point next to this vertex's corner
    // along side s, and the corner's point one level lower. All zero when the edge has no face.
    tVertex<float> GetLevelCornerAndNextPoint(const cSubDEdge* edge, std::uint32_t level, tVector3d& corner) const;
    // Appends the point of level - 1 next to this vertex's corner along the side of the face, and
    // the point one step inside from it.
    void AppendLevelSidePoints(const cSubDFace* face, int side, std::vector<tVector3d>& sidePoints,
                               std::vector<tVector3d>& insidePoints, std::uint32_t level) const;

    tVertex<float> m_point;
    tVector3f m_direction{FLT_MAX, 0.0f, 0.0f};
    float m_directionValue = 1.0f;
    std::uint8_t m_directionFlag = 0;
    std::uint32_t m_symmetryFlags = 0;
    std::vector<cSubDEdge*> m_edges;
    tVertex<float> m_limitPoint;
    std::vector<tVector3f> m_limitCache;
    std::uint8_t m_repairFlags[2] = {0, 0};

    std::vector<cSubDFace*> m_ringFaces;
    std::vector<std::uint32_t> m_ringCorners;
    std::uint32_t m_ringFaceCount = 0;
    std::vector<cSubDVertex*> m_ringEdgeVertices;
    std::vector<cSubDVertex*> m_ringDiagonalVertices;
    std::uint8_t m_ringOnBoundary = 0;
    std::uint8_t m_ringIrregular = 0;
    std::uint32_t m_ringValence = 0;
    cSubDEdge* m_firstBoundaryEdge = nullptr;
    cSubDEdge* m_lastBoundaryEdge = nullptr;
    std::uint32_t m_firstBoundaryEdgeStartsHere = 0;
    std::uint32_t m_lastBoundaryEdgeStartsHere = 0;
    tVector3d m_tangentA;
    tVector3d m_tangentB;
    std::vector<cSubDEdge*> m_creaseEdges;
};
