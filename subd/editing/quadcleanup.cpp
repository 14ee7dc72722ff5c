// Clean-up passes for quad cages from remeshers and cage files: interior vertices of valence two
// and three and faces pinched between two such vertices are collapsed away. Every pass rescans
// from the head of the vertex list after a change; a vertex whose collapse changes nothing is
// passed over, so no pass can loop on a configuration it cannot repair. The passes work on the
// primary half.

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Marks the entries of a valence-five sweep; a node recycled by an earlier collapse of the sweep
// comes back reset, without the mark.
constexpr std::uint32_t MarkCollected = 0x200;

bool IsInterior(const cSubDVertex& v, std::uint32_t valence)
{
    return v.GetEdgeCount() == valence && !v.IsBoundaryVertex();
}

bool IsInteriorAtLeast(const cSubDVertex& v, std::uint32_t valence)
{
    return v.GetEdgeCount() >= valence && !v.IsBoundaryVertex();
}

// The sizes of the three element lists: every collapse changes at least one of them.
std::array<std::uint32_t, 3> Sizes(const ST_CSubDSurface& s)
{
    return {s.GetVertices().GetCount(), s.GetEdges().GetCount(), s.GetFaces().GetCount()};
}

// Tries the action at each primary vertex from the head (the mirrored half follows its twins),
// starting again after every one that changed the cage, until a whole scan changes nothing.
template <typename TAction>
void RescanVertices(ST_CSubDSurface& s, TAction tryAt)
{
    for (bool changed = true; changed;)
    {
        changed = false;
        for (cSubDVertex& v : s.GetVertices())
        {
            if (v.IsMirrored())
                continue;
            const std::array<std::uint32_t, 3> before = Sizes(s);
            if (tryAt(v) && Sizes(s) != before)
            {
                changed = true;
                break;
            }
        }
    }
}

// The faces of the vertex's edges, slot 0 then slot 1 of each edge in edge order; a face appears
// once for each of its edges at the vertex.
std::vector<cSubDFace*> FacesInEdgeOrder(const cSubDVertex& v)
{
    std::vector<cSubDFace*> out;
    for (const cSubDEdge* e : v.m_edges)
        for (cSubDFace* f : e->m_face)
            if (f)
                out.push_back(f);
    return out;
}

// The face round the vertex without the edge e, and the sum of its other corners' valences.
cSubDFace* FaceWithout(const cSubDVertex& v, const cSubDEdge* e, std::uint32_t& valenceSum)
{
    for (cSubDFace* f : FacesInEdgeOrder(v))
        if (!f->HasEdge(e))
        {
            valenceSum = 0;
            for (const cSubDVertex* c : f->GetCorners())
                valenceSum += c != &v ? c->GetEdgeCount() : 0;
            return f;
        }
    return nullptr;
}
} // namespace

void ST_CSubDSurface::CollapseFaceDiagonal(cSubDFace* face, cSubDVertex* v, std::int32_t positionMode)
{
    const std::int32_t i = face ? face->GetCornerIndex(v) : -1;
    if (i < 0)
        return;
    cSubDVertex* opposite = face->GetCorner((i + 2) & 3);
    face->Detach();
    RemoveFaceNode(face);
    WeldVertices(v, opposite, positionMode);
    m_closedState = -1;
}

bool ST_CSubDSurface::RemoveValenceTwoVertices()
{
    const std::uint32_t faces = m_faces.GetCount();
    RescanVertices(*this, [this](cSubDVertex& v) {
        if (!IsInterior(v, 2))
            return false;
        DissolveVertex(&v);
        return true;
    });
    m_closedState = -1;
    RemoveOrphans();
    return m_faces.GetCount() != faces;
}

bool ST_CSubDSurface::CollapseValenceThreeDiagonals()
{
    const std::uint32_t faces = m_faces.GetCount();
    RescanVertices(*this, [this](cSubDVertex& v) {
        if (!IsInterior(v, 3))
            return false;
        for (cSubDFace* f : FacesInEdgeOrder(v))
        {
            cSubDVertex* x = f->GetCorner((f->GetCornerIndex(&v) + 2) & 3);
            if (IsInterior(*x, 3))
            {
                f->Detach();
                RemoveFaceNode(f);
                cSubDVertex* keep = &v;
                WeldVertices(keep, x, 2);
                return true;
            }
        }
        return false;
    });
    return m_faces.GetCount() != faces;
}

void ST_CSubDSurface::RepairValenceThreeVertices()
{
    RescanVertices(*this, [this](cSubDVertex& v) {
        if (!IsInterior(v, 3))
            return false;
        const std::vector<cSubDFace*> around = FacesInEdgeOrder(v);
        for (cSubDFace* f : around)
        {
            int heavy = 0;
            for (const cSubDVertex* c : f->GetCorners())
                heavy += c != &v && IsInteriorAtLeast(*c, 5) ? 1 : 0;
            if (heavy >= 2)
            {
                CollapseFaceDiagonal(f, &v, 1);
                return true;
            }
        }
        for (cSubDFace* f : around)
        {
            const std::int32_t i = f->GetCornerIndex(&v);
            const cSubDVertex* next = f->GetCorner((i + 1) & 3);
            cSubDVertex* opposite = f->GetCorner((i + 2) & 3);
            const cSubDVertex* previous = f->GetCorner((i + 3) & 3);
            if (IsInterior(*next, 4) && IsInterior(*opposite, 5) && IsInterior(*previous, 4))
            {
                CollapseFaceAt(&v, opposite, f);
                return true;
            }
        }
        return false;
    });
}

void ST_CSubDSurface::CollapseValenceThreePairs()
{
    RescanVertices(*this, [this](cSubDVertex& v) {
        if (!IsInterior(v, 3))
            return false;
        for (cSubDEdge* e : v.m_edges)
        {
            cSubDVertex* w = e->GetOtherVertex(&v);
            if (!IsInterior(*w, 3))
                continue;
            std::uint32_t sumV = 0;
            std::uint32_t sumW = 0;
            cSubDFace* faceV = FaceWithout(v, e, sumV);
            cSubDFace* faceW = FaceWithout(*w, e, sumW);
            if (!faceV || !faceW)
                return false;
            if (sumV > sumW)
                CollapseFaceDiagonal(faceV, &v, 1);
            else
                CollapseFaceDiagonal(faceW, w, 1);
            return true;
        }
        return false;
    });
}

void ST_CSubDSurface::CleanUpQuadCage()
{
    RemoveValenceTwoVertices();
    CollapseValenceThreeDiagonals();
    RepairValenceThreeVertices();
    CollapseValenceThreePairs();
    m_closedState = -1;
}

bool ST_CSubDSurface::CollapseValenceFiveDiagonals()
{
    const std::uint32_t faces = m_faces.GetCount();
    std::vector<std::tuple<cSubDFace*, cSubDVertex*, std::int32_t>> collected;
    for (;;)
    {
        collected.clear();
        for (cSubDFace& f : m_faces)
        {
            if (f.IsMirrored())
                continue;
            const std::array<cSubDVertex*, 4> c = f.GetCorners();
            if (!std::all_of(c.begin(), c.end(), [](const cSubDVertex* v) { return IsInteriorAtLeast(*v, 1); }))
                continue;
            std::array<std::uint32_t, 4> n{};
            for (int k = 0; k < 4; ++k)
                n[k] = c[k]->GetEdgeCount();
            if (n[0] == 5 && n[2] == 5)
                collected.emplace_back(&f, n[1] < n[3] ? c[3] : c[1], n[1] == n[3] ? 2 : 0);
            else if (n[1] == 5 && n[3] == 5)
                collected.emplace_back(&f, n[0] < n[2] ? c[2] : c[0], n[0] == n[2] ? 2 : 0);
        }
        if (collected.empty())
            return m_faces.GetCount() != faces;
        for (auto& [f, v, mode] : collected)
        {
            f->SetMark(MarkCollected);
            v->SetMark(MarkCollected);
        }
        for (auto& [f, v, mode] : collected)
            if (m_faces.Contains(f) && f->HasMark(MarkCollected) && m_vertices.Contains(v) && v->HasMark(MarkCollected))
                CollapseFaceDiagonal(f, v, mode);
        for (cSubDFace& f : m_faces)
            f.ClearMark(MarkCollected);
        for (cSubDVertex& v : m_vertices)
            v.ClearMark(MarkCollected);
    }
}
