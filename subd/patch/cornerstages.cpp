// The corner stages of the patch build on the 8 x 8 working nets. Near an extraordinary vertex
// they lay the first ring of control points into the tangent plane and make the ring faces meet
// with matching tangents along each edge; at every vertex they fill the interior points between
// the corner regions. Each vertex writes only points near its own corner of its ring faces.

#include <cmath>
#include <numbers>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/patch/cornerview.h"
#include "subd/patch/limittangents.h"
#include "subd/patch/patchnet.h"

namespace
{
constexpr double TwoPi = 6.283185307179586;
// Interior rings spread their edge directions over a full turn and boundary fans over half a turn,
// so BuildTangentRing needs both constants.
constexpr double Pi = std::numbers::pi;

// Position of a single-cubic interior point: which of the four vectors and which entry, for a
// working-net index on row or column 1 or 6.
double* CubicInterior(cSubDFace& face, unsigned r, unsigned c)
{
    int which = -1;
    unsigned index = 0;
    if (r == 1)
        which = 0, index = c;
    else if (c == 1)
        which = 1, index = r;
    else if (r == 6)
        which = 2, index = c;
    else if (c == 6)
        which = 3, index = r;
    // Rows are tested before columns, so a crossing such as (1, 1) or (1, 6) arrives with index 1
    // or 6 and is turned away: a list covers just indices 2 to 5. The size test catches a face
    // whose interiors have not been computed.
    if (which < 0 || index < 2 || index > 5 || face.m_cubicInteriors[which].size() != 4)
        return nullptr;
    return &face.m_cubicInteriors[which][index - 2].x;
}

bool HasWorkNet(const cSubDFace& face)
{
    return face.m_workPatch.GetGrid().GetWidth() == 8 && face.m_workPatch.GetGrid().GetHeight() == 8;
}

// The per-vertex set-up shared by the stages: the ring size m, the valence n and the views.
struct stRing
{
    // An edgeless vertex keeps the ring of its last build, which may name faces long gone.
    explicit stRing(cSubDVertex& vertex, bool withInteriors)
        : v(vertex), m(vertex.m_edges.empty() ? 0 : vertex.m_ringFaceCount), ok(!vertex.m_edges.empty())
    {
        views.reserve(m);
        for (std::uint32_t i = 0; i < m; ++i)
        {
            // One ring face without an 8 x 8 net clears ok, and the stages then leave the whole
            // ring untouched. With edges but no ring faces ok stays true and the loops run zero
            // times.
            ok = ok && HasWorkNet(*v.m_ringFaces[i]);
            views.emplace_back(*v.m_ringFaces[i], v.m_ringCorners[i], withInteriors);
        }
    }
    bool Boundary() const { return v.m_ringOnBoundary != 0; }
    // A boundary fan is open: its first face has no predecessor and its last no successor.
    // Previous and Next wrap regardless, so a caller must ask here before blending across an edge.
    bool HasPrevious(std::uint32_t i) const { return !Boundary() || i > 0; }
    bool HasNext(std::uint32_t i) const { return !Boundary() || i + 1 < m; }
    // Adding m first keeps the unsigned index from running below zero: with m = 5, face 0 yields
    // 4.
    cPatchCornerView& Previous(std::uint32_t i) { return views[(i + m - 1) % m]; }
    cPatchCornerView& Next(std::uint32_t i) { return views[(i + 1) % m]; }
    // The far end of the edge on side c-1 of ring face i (E_i) and on side c (E_i+1, wrapping).
    cSubDVertex* EdgeEnd(std::uint32_t i) const { return v.m_ringEdgeVertices[i % v.m_ringEdgeVertices.size()]; }
    cSubDVertex* NextEdgeEnd(std::uint32_t i) const { return EdgeEnd((i + 1) % m); }
    const cSubDEdge* PreviousSide(std::uint32_t i) const
    {
        return v.m_ringFaces[i]->m_edges[(v.m_ringCorners[i] + 3) & 3];
    }
    const cSubDEdge* Side(std::uint32_t i) const { return v.m_ringFaces[i]->m_edges[v.m_ringCorners[i] & 3]; }

    cSubDVertex& v;
    std::uint32_t m;
    bool ok;
    std::vector<cPatchCornerView> views;
};

bool IsRegular(const cSubDVertex* w) { return w->GetEffectiveValence() == 4; }

double CosOfValence(double n) { return std::cos(TwoPi / n); }

// The stages that only extraordinary vertices run: not valence 4 and fewer than two creases.
bool RunsExtraordinaryStage(const cSubDVertex& v)
{
    // Valence 4 must stay out: BuildEdgeSecondPoints divides by 4 cos(2 pi / n), which vanishes
    // there up to rounding.
    return v.m_ringValence != 4 && v.m_creaseEdges.size() < 2 && v.m_ringFaceCount > 0;
}
} // namespace

double* cPatchCornerView::Reference(unsigned k) const
{
    if (!m_face || k >= EntryCount)
        return nullptr;
    unsigned r = 0, c = 0;
    if (k < 64)
    {
        if (!HasWorkNet(*m_face))
            return nullptr;
        CornerViewIndex(m_corner, k / 8, k % 8, 7, r, c);
        return NetPoint(m_face->m_workPatch, r, c);
    }
    if (k < 72)
    {
        if (!m_withInteriors)
            return nullptr;
        // The lists are addressed by net position, so a view may read one backwards. At corner 1,
        // entry 64 is view (1, 2), which maps to net point (5, 1) and so to the last element of
        // the column 1 list.
        const unsigned step = (k - 64) % 4;
        if (k < 68)
            CornerViewIndex(m_corner, 1, 2 + step, 7, r, c);
        else
            CornerViewIndex(m_corner, 2 + step, 1, 7, r, c);
        return CubicInterior(*m_face, r, c);
    }
    const cPointImage& bilinear = m_face->m_bilinearPatch.GetGrid();
    if (bilinear.GetWidth() != 4 || bilinear.GetHeight() != 4)
        return nullptr;
    CornerViewIndex(m_corner, 1, 1, 3, r, c);
    return NetPoint(m_face->m_bilinearPatch, r, c);
}

// Writes straight into the face's net and silently drops the value when Reference finds no point.
// Entry likewise hands back a default vector, so a missing net raises no error here; the ok test
// of stRing has to catch it.
void cPatchCornerView::Set(unsigned i, unsigned j, const tVector3d& value)
{
    double* p = Reference(8 * i + j);
    if (!p)
        return;
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

// A boundary fan counts as if mirrored across the boundary: its inner edges double and the two
// boundary edges stay single, giving 2 (count - 2) + 2. Three edges yield 4, the regular case, and
// four yield 6. Two edges would yield 2, so that corner is set to 4 to pass as regular.
std::uint32_t cSubDVertex::GetEffectiveValence() const
{
    const std::uint32_t count = GetEdgeCount();
    if (!IsBoundaryVertex())
        return count;
    return count == 2 ? 4 : 2 * count - 2;
}

// Rewrites V(0, 1), V(1, 0) and V(1, 1) of each ring face, with V(0, 0) as the fixed origin.
// Vertices that leave early keep the points the split in BuildWorkPatch gave them. The later edge
// stages build on these three points, so all vertices must finish here first.
void cSubDVertex::BuildTangentRing()
{
    const std::uint32_t m = m_ringFaceCount;
    if (m_ringValence == 4 || (!m_ringOnBoundary && m_creaseEdges.size() >= 2) || (m_ringOnBoundary && m < 2) || m == 0)
        return;
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    if (!m_ringOnBoundary)
    {
        // The ring vectors may be longer than m, so just the first m entries go to RingTangents.
        const std::vector<cSubDVertex*> e(m_ringEdgeVertices.begin(), m_ringEdgeVertices.begin() + m);
        const std::vector<cSubDVertex*> f(m_ringDiagonalVertices.begin(), m_ringDiagonalVertices.begin() + m);
        RingTangents(e, f, m_tangentA, m_tangentB);
        const double ne = double(GetEdgeCount());
        for (std::uint32_t i = 0; i < m; ++i)
        {
            cPatchCornerView& V = ring.views[i];
            // beta of face i equals alpha of face i + 1 up to a full turn, so both faces place the
            // same point on their shared edge. With five faces, face 0 has beta = 2 * 72 = 144
            // degrees, and so has alpha of face 1.
            const double alpha = TwoPi * double(i + 1) / ne, beta = TwoPi * double((i + 2) % m) / ne;
            V.Set(0, 1, V(0, 0) + (m_tangentA * std::cos(alpha) + m_tangentB * std::sin(alpha)) * (1.0 / 3.0));
            V.Set(1, 0, V(0, 0) + (m_tangentA * std::cos(beta) + m_tangentB * std::sin(beta)) * (1.0 / 3.0));
        }
    }
    else
    {
        if (m_ringEdgeVertices.size() != m + 2 || m_ringDiagonalVertices.size() != m + 2)
            return;
        tVector3d cosine, sine;
        RingTangents(m_ringEdgeVertices, m_ringDiagonalVertices, cosine, sine);
        // The roles swap on a boundary: the sine result becomes tangent A, which runs along the
        // boundary, and the cosine result becomes B. At angle 0 the first face gets +A and at pi
        // the last face gets -A, so the boundary passes straight through the vertex.
        m_tangentB = cosine * (2.0 / 3.0);
        m_tangentA = sine * (2.0 / 3.0);
        for (std::uint32_t i = 0; i < m; ++i)
        {
            cPatchCornerView& V = ring.views[i];
            const double alpha = Pi * double(i) / double(m), beta = Pi * double(i + 1) / double(m);
            V.Set(0, 1, V(0, 0) + (m_tangentA * std::cos(alpha) - m_tangentB * std::sin(alpha)) * (1.0 / 3.0));
            V.Set(1, 0, V(0, 0) + (m_tangentA * std::cos(beta) - m_tangentB * std::sin(beta)) * (1.0 / 3.0));
        }
    }
    // This is the value the split would give. An edge point is V(0, 1) = (2 V(0, 0) + b) / 3, so b
    // = 3 V(0, 1) - 2 V(0, 0); putting both such b and entry 72 into the split's weights 4, 2, 2,
    // 1 over 9 leaves 6, 6, -4 and 1. The edge points must therefore be written before this loop.
    for (cPatchCornerView& V : ring.views)
        V.Set(1, 1, ((V(0, 1) + V(1, 0)) * 6.0 - V(0, 0) * 4.0 + V.Entry(72)) * (1.0 / 9.0));
}

// Solves for the second point on each shared edge so that the face points on either side, V(1, 1)
// and its neighbour's, balance about the edge. It reads just the corner, first edge and face
// points and writes none of them, so the order of faces does not matter.
void cSubDVertex::BuildEdgeSecondPoints()
{
    const std::uint32_t m = m_ringFaceCount;
    if (!RunsExtraordinaryStage(*this) || (m_ringOnBoundary && m < 2))
        return;
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    const double cn = CosOfValence(double(m_ringValence));
    const double c4 = 4.0 * cn;
    // Both faces of an edge pass the same far vertex, so they get the same weight and the same
    // second point. For valence 5 and a regular far end inside the mesh it is 4 * 0.309 / 3 =
    // 0.412.
    const auto weight = [&](const cSubDVertex* w) {
        if (m_ringOnBoundary && IsRegular(w))
            return cn;
        return (c4 - 2.0 * CosOfValence(double(w->GetEffectiveValence()))) / 3.0;
    };
    for (std::uint32_t i = 0; i < m; ++i)
    {
        cPatchCornerView& V = ring.views[i];
        if (ring.HasPrevious(i))
        {
            const double w = weight(ring.EdgeEnd(i));
            V.Set(0, 2,
                  V(0, 1) + ((ring.Previous(i)(1, 1) + V(1, 1) - V(0, 1) * 2.0) * 3.0 - (V(0, 1) - V(0, 0)) * w) *
                                (1.0 / c4));
        }
        if (ring.HasNext(i))
        {
            const double w = weight(ring.NextEdgeEnd(i));
            V.Set(2, 0,
                  V(1, 0) +
                      ((V(1, 1) + ring.Next(i)(1, 1) - V(1, 0) * 2.0) * 3.0 - (V(1, 0) - V(0, 0)) * w) * (1.0 / c4));
        }
    }
}

// Places the middle edge points so that the three spans join with equal second derivatives at
// knots 3 and 6. It reads V(0, 5) and V(0, 6), which are the far vertex's second and first points,
// so BuildEdgeSecondPoints must be complete at both ends.
void cSubDVertex::BuildEdgeMiddlePoints()
{
    if (!RunsExtraordinaryStage(*this))
        return;
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    for (std::uint32_t i = 0; i < ring.m; ++i)
    {
        cPatchCornerView& V = ring.views[i];
        // On an evenly run straight edge the eight points stand at 0, 1, 2, 4, 5, 7, 8, 9, and the
        // formula returns (8 - 8 + 14 - 2) / 3 = 4.
        V.Set(0, 3, (V(0, 2) * 4.0 - V(0, 6) + V(0, 5) * 2.0 - V(0, 1) * 2.0) * (1.0 / 3.0));
        // V(0, 4) is the far vertex's own third point. A regular far end skips this stage, so the
        // point has to be filled from here.
        if (IsRegular(ring.EdgeEnd(i)))
            V.Set(0, 4, (V(0, 5) * 4.0 - V(0, 1) + V(0, 2) * 2.0 - V(0, 6) * 2.0) * (1.0 / 3.0));
        V.Set(3, 0, (V(2, 0) * 4.0 - V(6, 0) + V(5, 0) * 2.0 - V(1, 0) * 2.0) * (1.0 / 3.0));
        if (IsRegular(ring.NextEdgeEnd(i)))
            V.Set(4, 0, (V(5, 0) * 4.0 - V(1, 0) + V(2, 0) * 2.0 - V(6, 0) * 2.0) * (1.0 / 3.0));
    }
}

// Sets the points one row in from each smooth shared edge. The interiors must have been computed
// from the final corner points, and the edge middles must be in place. Reading the interiors from
// their separate lists keeps them unaffected by the points written here.
void cSubDVertex::BuildTwistPoints()
{
    if (m_ringFaceCount == 0)
        return;
    stRing ring(*this, true);
    if (!ring.ok)
        return;
    const double n = double(m_ringValence);
    const double cn = CosOfValence(n);
    const auto factors = [cn](const cSubDVertex* w, double& k1, double& k2) {
        const double ce = CosOfValence(double(w->GetEffectiveValence()));
        k1 = (8.0 * cn - 4.0 * ce) / 3.0;
        k2 = (cn - 2.0 * ce) / 3.0;
    };
    for (std::uint32_t i = 0; i < ring.m; ++i)
    {
        cPatchCornerView& V = ring.views[i];
        double k1 = 0.0, k2 = 0.0;
        cSubDVertex* e = ring.EdgeEnd(i);
        // A crease needs no matching tangents, an open side has no partner, and an edge regular at
        // both ends keeps its present points.
        if (!ring.PreviousSide(i)->IsCrease() && ring.HasPrevious(i) && !(m_ringValence == 4 && IsRegular(e)))
        {
            const cPatchCornerView& P = ring.Previous(i);
            factors(e, k1, k2);
            // The partner face adds the same edge terms with the half difference reversed, so the
            // two points sum to twice the edge expression whatever the interiors hold. That ties
            // the tangents across the edge while each face keeps half of the difference.
            V.Set(1, 2,
                  V(0, 2) + ((V(0, 3) - V(0, 2)) * cn + (V(0, 2) - V(0, 1)) * k1) * (1.0 / 6.0) +
                      (V.Entry(64) - P.Entry(68)) * 0.5);
            V.Set(1, 3,
                  V(0, 3) + ((V(0, 4) - V(0, 3)) * k1 + (V(0, 3) - V(0, 2)) * k2) * (1.0 / 6.0) +
                      (V.Entry(65) - P.Entry(69)) * 0.5);
        }
        e = ring.NextEdgeEnd(i);
        if (!ring.Side(i)->IsCrease() && ring.HasNext(i) && !(m_ringValence == 4 && IsRegular(e)))
        {
            const cPatchCornerView& Q = ring.Next(i);
            factors(e, k1, k2);
            V.Set(2, 1,
                  V(2, 0) + ((V(3, 0) - V(2, 0)) * cn + (V(2, 0) - V(1, 0)) * k1) * (1.0 / 6.0) +
                      (V.Entry(68) - Q.Entry(64)) * 0.5);
            V.Set(3, 1,
                  V(3, 0) + ((V(4, 0) - V(3, 0)) * k1 + (V(3, 0) - V(2, 0)) * k2) * (1.0 / 6.0) +
                      (V.Entry(69) - Q.Entry(65)) * 0.5);
        }
    }
}

// Unlike the extraordinary stages this has no valence test. V(3, 6) and V(6, 3) belong to
// neighbouring corners, so BuildTwistPoints must have run at all corners of the face.
void cSubDVertex::BuildCentrePoints()
{
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    // The weights are those of the second entry in ComputeCubicInteriors and sum to one: (-20 + 36
    // + 27 - 16) / 27. Positions 0, 1, 8, 9 give 4, the regular place of index 3.
    constexpr double a = -20.0 / 27.0, b = 4.0 / 3.0, d = -0.5925925925925926;
    for (cPatchCornerView& V : ring.views)
    {
        const tVector3d row = V(3, 0) * a + V(3, 1) * b + V(3, 6) + V(3, 7) * d;
        const tVector3d column = V(0, 3) * a + V(1, 3) * b + V(6, 3) + V(7, 3) * d;
        V.Set(3, 3, (row + column) * 0.5);
    }
}

// Makes second derivatives agree at the first inner knot: positions 1, 4, 5 give 4 + (1 - 5) / 2 =
// 2. V(4, 3) and V(3, 4) are centre points of neighbouring corners, so BuildCentrePoints must be
// finished for the face.
void cSubDVertex::BlendInnerPoints()
{
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    for (cPatchCornerView& V : ring.views)
    {
        V.Set(2, 3, V(3, 3) + (V(1, 3) - V(4, 3)) * 0.5);
        V.Set(3, 2, V(3, 3) + (V(3, 1) - V(3, 4)) * 0.5);
    }
}

// Applies the rule of BlendInnerPoints along both directions and averages the results. V(4, 2) and
// V(2, 4) come from neighbouring corners, so the inner points must be done at all four.
void cSubDVertex::BlendDiagonalPoints()
{
    stRing ring(*this, false);
    if (!ring.ok)
        return;
    for (cPatchCornerView& V : ring.views)
        V.Set(2, 2, ((V(3, 2) + (V(1, 2) - V(4, 2)) * 0.5) + (V(2, 3) + (V(2, 1) - V(2, 4)) * 0.5)) * 0.5);
}
