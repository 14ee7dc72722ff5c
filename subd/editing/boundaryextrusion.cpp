// Growing an open cage at its boundary: a quad on the open side of every selected boundary edge,
// standing on new vertices at the edge's ends, and a quad closing the notch at a boundary vertex.

#include <cfloat>
#include <set>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Set on the edges being extruded, so that SideDirection can tell them from boundary edges that
// stay open.
constexpr std::uint32_t ExtrudeMark = 1;
// A length in NormaliseIfLong but a squared distance in FindPlaced, where it means about 1.5e-8
// apart.
constexpr double TinyLength = 2.220446e-16;

void NormaliseIfLong(tVector3d& d)
{
    if (d.Length() >= TinyLength)
        d.Normalize();
}

// A new vertex starts exactly on the old one, so position identifies it. Selected edges that meet
// at a vertex thereby share one new vertex and their quads join up.
cSubDVertex* FindPlaced(const std::vector<cSubDVertex*>& made, const cSubDVertex* p)
{
    for (cSubDVertex* n : made)
        if (static_cast<float>(tVertex<float>::DistanceSquared(n->m_point, p->m_point)) <
            static_cast<float>(TinyLength))
            return n;
    return nullptr;
}

// The slide direction of the new vertex n standing on P at the end of an edge of face F: away
// from F along its side through P where P's fan ends there, else the mean of P's interior edges.
tVector3d SideDirection(const cSubDVertex* p, const cSubDFace* f, int k)
{
    bool openNeighbour = false;
    for (const cSubDEdge* e : p->m_edges)
        openNeighbour = openNeighbour || (e->IsBoundary() && !e->HasMark(ExtrudeMark));
    if (p->GetEdgeCount() == 2 || openNeighbour)
    {
        // The sides next to slot k are k + 1 and k + 3 modulo 4 (0 and 2 for k = 3); the one
        // touching P is wanted. P minus its far end continues that side beyond the face.
        const cSubDEdge* side = f->m_edges[(k + 1) & 3];
        if (side->m_vertex[0] != p && side->m_vertex[1] != p)
            side = f->m_edges[(k + 3) & 3];
        return tVector3d(p->m_point.GetPosition()) - tVector3d(side->GetOtherVertex(p)->m_point.GetPosition());
    }
    tVector3d sum;
    for (const cSubDEdge* e : p->m_edges)
    {
        if (e->GetFaceCount() < 2)
            continue;
        tVector3d d = tVector3d(p->m_point.GetPosition()) - tVector3d(e->GetOtherVertex(p)->m_point.GetPosition());
        NormaliseIfLong(d);
        // Unit vectors, so long edges weigh no more than short ones. The sum is not divided,
        // because the caller normalises it.
        sum += d;
    }
    return sum;
}
} // namespace

// Each quad starts with no area: its new vertices lie on the old ones and, when asked for, carry a
// direction to slide along. The result must be a different vector from the edges, as it is cleared
// before they are walked. In a symmetric cage the caller's edges are replaced by their primary
// counterparts.
void ST_CSubDSurface::ExtrudeEdges(std::vector<cSubDEdge*>& edges, std::vector<cSubDEdge*>& result, bool withDirections,
                                   bool radial)
{
    m_closedState = -1;
    for (cSubDEdge& e : m_edges)
        e.ClearMark(ExtrudeMark);
    const bool symmetric = HasSymmetryPlane();
    // Edges interior to the whole cage stay interior: one on the symmetry plane loses its mirrored
    // face with the mirrored half and must not be extruded across the plane.
    std::set<const cSubDEdge*> interior;
    if (symmetric)
    {
        std::vector<cSubDEdge*> primary;
        std::set<const cSubDEdge*> seen;
        for (cSubDEdge* e : edges)
        {
            // Selecting an edge, its twin or both comes to the same single primary edge.
            cSubDEdge* p = e->IsMirrored() && e->GetTwin() ? e->GetTwin()->AsEdge() : e;
            if (p->IsMirrored() || !seen.insert(p).second)
                continue;
            primary.push_back(p);
            if (p->GetFaceCount() == 2)
                interior.insert(p);
        }
        // Done before the removal, so that the list holds no mirrored edges when their half goes.
        edges = primary;
        RemoveMirroredHalf();
    }
    for (cSubDEdge* e : edges)
        e->SetMark(ExtrudeMark);
    result.clear();

    tVector3d centre;
    if (radial && !edges.empty())
    {
        for (const cSubDEdge* e : edges)
            centre +=
                tVector3d(e->m_vertex[0]->m_point.GetPosition()) + tVector3d(e->m_vertex[1]->m_point.GetPosition());
        // Each edge adds both its ends, so a shared vertex counts twice: (0,0,0)-(2,0,0) and
        // (2,0,0)-(2,2,0) sum to (6,2,0), giving (1.5,0.5,0).
        centre *= 1.0 / (2.0 * static_cast<double>(edges.size()));
    }
    radial = radial && !edges.empty();

    std::vector<cSubDVertex*> made;
    for (cSubDEdge* e : edges)
    {
        if (e->GetFaceCount() == 2 || interior.count(e))
        {
            result.push_back(e);
            continue;
        }
        cSubDFace* f = e->m_face[0];
        if (!f)
            continue;
        const int k = e->m_faceSlot[0];
        cSubDVertex* t[2] = {nullptr, nullptr};
        for (int i = 0; i < 2; ++i)
        {
            cSubDVertex* p = e->m_vertex[i];
            t[i] = FindPlaced(made, p);
            if (t[i])
                continue;
            cSubDVertex* n = AppendVertex(p->m_point);
            if (!n)
                break;
            n->m_symmetryFlags = p->m_symmetryFlags;
            made.push_back(n);
            t[i] = n;
            if (!withDirections)
                continue;
            tVector3d d = radial ? tVector3d(n->m_point.GetPosition()) - centre : SideDirection(p, f, k);
            NormaliseIfLong(d);
            n->m_direction = tVector3f(d);
            n->m_directionValue = 1.0f;
            n->m_directionFlag = 1;
            n->m_limitPoint = p->m_limitPoint;
        }
        // Ends close enough to share one new vertex would give a quad with a repeated corner.
        if (!t[0] || !t[1] || t[0] == t[1])
            continue;
        // The quad's two sides carry on the face's sides at either end of the edge, so a crease
        // running up to the boundary continues to the new border.
        const bool creaseBefore = f->m_edges[(k + 3) & 3]->IsCrease();
        const bool creaseAfter = f->m_edges[(k + 1) & 3]->IsCrease();
        // The quad's closing side runs along the edge against the direction of its face, which
        // keeps both faces oriented alike.
        cSubDFace* quad = f->m_edgeReversed[k] == 0 ? AddFace(e->m_vertex[0], t[0], t[1], e->m_vertex[1])
                                                    : AddFace(e->m_vertex[1], t[1], t[0], e->m_vertex[0]);
        if (!quad)
            continue;
        quad->m_edges[0]->m_crease = creaseBefore ? 1 : 0;
        quad->m_edges[2]->m_crease = creaseAfter ? 1 : 0;
        e->m_vertex[0]->ClearLimitCache();
        e->m_vertex[1]->ClearLimitCache();
        result.push_back(quad->m_edges[1]);
    }

    if (symmetric)
    {
        RebuildMirroredHalf();
        std::vector<cSubDEdge*> twins;
        // Twins exist only after the rebuild. The result then names the mirrored edges, keeps an
        // edge that has no twin and drops one that is its own twin.
        for (cSubDEdge* e : result)
        {
            cSubDEdge* twin = e->GetTwin() ? e->GetTwin()->AsEdge() : nullptr;
            if (twin != e)
                twins.push_back(twin ? twin : e);
        }
        result = twins;
    }
    m_bboxValid = 0;
    BuildPatchRegions();
}

// Needs a boundary vertex off the symmetry plane with at least four edges, and returns the new
// corner, placed on v itself, or null. The caller's v may change: a mirrored vertex is handled
// through its twin, and v is then set to the twin found after the rebuild.
cSubDVertex* ST_CSubDSurface::AddCornerFace(cSubDVertex*& v)
{
    if (!v || v->m_edges.empty() || !v->IsBoundaryVertex() || v->GetEdgeCount() < 4 || v->IsOnSymmetryPlane())
        return nullptr;
    const bool symmetric = HasSymmetryPlane();
    bool swapped = false;
    if (symmetric)
    {
        if (v->IsMirrored())
        {
            cSubDVertex* twin = v->GetTwin() ? v->GetTwin()->AsVertex() : nullptr;
            if (!twin)
                return nullptr;
            v = twin;
            swapped = true;
        }
        RemoveMirroredHalf();
    }
    std::vector<cSubDEdge*> boundary;
    v->CollectBoundaryEdges(boundary, nullptr);
    cSubDVertex* n = boundary.size() >= 2 ? AppendVertex(tVertex<float>(v->m_point.GetPosition())) : nullptr;
    cSubDFace* face = nullptr;
    if (n)
    {
        cSubDEdge* b0 = boundary[0];
        cSubDEdge* b1 = boundary[1];
        const cSubDFace* f = b0->m_face[0];
        const cSubDEdge* next = f ? f->m_edges[(b0->m_faceSlot[0] + 1) & 3] : nullptr;
        // If the side after b0 touches v, the face runs from a to v, so the new quad must start
        // from v to a. Otherwise the face runs from v to a, and the quad closes from a to v.
        const bool runsIn = next && (next->m_vertex[0] == v || next->m_vertex[1] == v);
        cSubDVertex* a = b0->GetOtherVertex(v);
        cSubDVertex* b = b1->GetOtherVertex(v);
        face = runsIn ? AddFace(v, a, n, b) : AddFace(v, b, n, a);
        if (!face)
        {
            // A refused face would leave the new vertex without edges.
            RemoveVertexNode(n);
            n = nullptr;
        }
        else
            v->ClearLimitCache();
    }
    if (symmetric)
    {
        // Runs even when no face was added, since the mirrored half was removed above.
        RebuildMirroredHalf();
        if (swapped)
        {
            v = v->GetTwin() ? v->GetTwin()->AsVertex() : v;
            if (n && n->GetTwin())
                n = n->GetTwin()->AsVertex();
        }
    }
    if (!n)
        return nullptr;
    m_bboxValid = 0;
    m_closedState = -1;
    BuildPatchRegions();
    return n;
}
