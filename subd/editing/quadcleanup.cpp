// Clean-up passes for quad cages from remeshers and cage files: interior vertices of valence two
// and three and faces pinched between two such vertices are collapsed away. Every pass rescans
// from the head of the vertex list after a change; a vertex whose collapse changes nothing is
// passed over, so no pass can loop on a configuration it cannot repair. The passes work on the
// primary half.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <vector>

#include "subd/cage/closestpointsoflines.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
// Marks the entries of a valence-five sweep; a node recycled by an earlier collapse of the sweep
// comes back reset, without the mark.
constexpr std::uint32_t MarkCollected = 0x200;
// Marks the vertices a corner sharpening visits; the vertices it makes come without the mark.
constexpr std::uint32_t MarkSnapshot = 0x400;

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
            // The action may delete v, so after a change the loop leaves the list at once instead
            // of stepping on from v. An action that returns false must have left the cage alone,
            // because the scan then walks on.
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
    // An interior vertex of valence 3 gives 6 entries, each of its 3 faces twice. The callers here
    // stop at the first face that fits, so the repeats do no harm.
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
    // At an interior vertex of valence 3 two of the three faces hold e, which leaves one.
    // valenceSum is written only when a face is found.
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

// Joins v with the corner across the face, so that the face closes up. The two corners beside v
// lose one edge each when the doubled sides merge.
void ST_CSubDSurface::CollapseFaceDiagonal(cSubDFace* face, cSubDVertex* v, std::int32_t positionMode)
{
    // A null face and a vertex that is no corner of the face both give -1 and change nothing.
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
        // DissolveVertex reports nothing, so the action returns true whenever it tried;
        // RescanVertices tells a real change from a refusal by the list sizes.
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
            // Index plus 2, modulo 4, is the corner across the face: from corner 3 it is (3 + 2) &
            // 3 = 1.
            cSubDVertex* x = f->GetCorner((f->GetCornerIndex(&v) + 2) & 3);
            // Two 3s across a face weld to 3 + 3 - 2 = 4 edges, and the corners between them lose
            // one each.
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

// Tries two patterns at a vertex of valence 3. The first is tested on all its faces before the
// second, so a face with two heavy corners wins over a 4, 5, 4 face that comes earlier.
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
            // With valences 3, 5, 4, 5 round the face the two 5s drop to 4, and v joined with its
            // opposite has 3 + 4 - 2 = 5 edges.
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
            // Here the weld goes the other way: the 4s join, opposite drops to 4 and v to 2, after
            // which CollapseFaceAt dissolves v. The joined vertex is left with 4 + 4 - 2 - 1 = 5
            // edges.
            if (IsInterior(*next, 4) && IsInterior(*opposite, 5) && IsInterior(*previous, 4))
            {
                CollapseFaceAt(&v, opposite, f);
                return true;
            }
        }
        return false;
    });
}

// Looks for an edge between two interior vertices of valence 3 and collapses the face that lies
// beyond one of its ends and does not contain the edge.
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
            // If either end has no such face the vertex is given up, its other edges included.
            if (!faceV || !faceW)
                return false;
            // The collapse takes an edge from each corner beside the chosen vertex, so it goes to
            // the end whose face has the larger valence sum: 14 against 12 picks v, and a tie
            // picks w.
            if (sumV > sumW)
                CollapseFaceDiagonal(faceV, &v, 1);
            else
                CollapseFaceDiagonal(faceW, w, 1);
            return true;
        }
        return false;
    });
}

// Each pass runs once, the simplest patterns first: valence 2, then 3 across from 3. What is left
// is then judged by the valences of its neighbours.
void ST_CSubDSurface::CleanUpQuadCage()
{
    RemoveValenceTwoVertices();
    CollapseValenceThreeDiagonals();
    RepairValenceThreeVertices();
    CollapseValenceThreePairs();
    // CollapseValenceThreeDiagonals and CollapseFaceAt do not reset the closed state in their own
    // bodies, so it is reset here for all passes.
    m_closedState = -1;
}

// Works in rounds: collect the matching faces, mark them, collapse them, and collect again until a
// round finds none. Collecting first keeps the walk over m_faces apart from the collapses that
// delete from it.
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
            // The 5s sit on one diagonal and the weld joins the other. Valences 5, 3, 5, 4 keep
            // corner 3, which has more edges, and give it 3 + 4 - 2 = 5, while both 5s drop to 4.
            // Equal counts keep corner 1 and pass mode 2 instead of 0.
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

// Walks over the cage from v: at each stop it collapses one or two faces, then moves on to a
// neighbour, until no face fits or no neighbour is left.
bool ST_CSubDSurface::CollapseVertexChain(cSubDVertex* v)
{
    bool collapsed = false;
    while (v)
    {
        cSubDFace* candidate = nullptr;
        cSubDVertex* candidateCorner = nullptr;
        cSubDVertex* next = nullptr;
        // Later hits overwrite earlier ones: the last face that fits becomes the candidate, and
        // the last edge with a face that does not fit gives the next stop.
        for (cSubDEdge* e : v->m_edges)
            for (cSubDFace* f : e->m_face)
            {
                if (!f)
                    continue;
                const std::int32_t i = f->GetCornerIndex(v);
                cSubDVertex* after = f->GetCorner((i + 1) & 3);
                // The corners after v need at least 4, 5 and 4 edges, since the collapse takes one
                // from v and one from the opposite corner: a 5 there drops to 4.
                if (after->GetEdgeCount() >= 4 && f->GetCorner((i + 2) & 3)->GetEdgeCount() >= 5 &&
                    f->GetCorner((i + 3) & 3)->GetEdgeCount() >= 4)
                {
                    candidate = f;
                    candidateCorner = after;
                }
                else
                    next = e->GetOtherVertex(v);
            }
        if (!candidate)
            break;
        // candidateCorner is the corner after v, so the two corners beside v are joined and v
        // itself is not part of the weld.
        CollapseFaceDiagonal(candidate, candidateCorner, 2);
        if (!v->m_edges.empty())
            if (cSubDFace* first = v->m_edges.front()->m_face[0])
                CollapseFaceDiagonal(first, v, 1);
        collapsed = true;
        v->ResetState();
        // next was picked before the collapses, which may have deleted it.
        if (!next || !m_vertices.Contains(next))
            break;
        next->SetState(1 | 2);
        v = next;
    }
    return collapsed;
}

// An edge without a face counts as open too. The result is null when v has no second open edge.
cSubDEdge* ST_CSubDSurface::FindOtherBoundaryEdge(const cSubDEdge* e, const cSubDVertex* v)
{
    for (cSubDEdge* other : v->m_edges)
        if (other != e && other->GetFaceCount() < 2)
            return other;
    return nullptr;
}

// Treats both edges as endless lines, so the point may lie beyond their ends. When
// ClosestPointsOfLines fails, x is FLT_MAX, and a caller must test for that before using the
// point.
tVector3f ST_CSubDSurface::IntersectEdgeLines(const cSubDEdge* a, const cSubDEdge* b)
{
    const tVector3f pa = a->m_vertex[0]->m_point.GetPosition();
    const tVector3f pb = b->m_vertex[0]->m_point.GetPosition();
    const tVector3d da = tVector3d(a->m_vertex[1]->m_point.GetPosition()) - tVector3d(pa);
    const tVector3d db = tVector3d(b->m_vertex[1]->m_point.GetPosition()) - tVector3d(pb);
    tVector3f qa, qb;
    if (!ClosestPointsOfLines(pa, da, pb, db, qa, qb, FLT_EPSILON))
        return tVector3f(FLT_MAX, 0.0f, 0.0f);
    // Lines in space seldom meet exactly, so the midpoint of the closest points is taken: (1, 0,
    // 0) and (1, 0, 0.2) give (1, 0, 0.1).
    const tVector3f sum(qa.x + qb.x, qa.y + qb.y, qa.z + qb.z);
    return tVector3f(static_cast<float>(double(sum.x) * 0.5), static_cast<float>(double(sum.y) * 0.5),
                     static_cast<float>(double(sum.z) * 0.5));
}

// Squares off a boundary corner: the two faces round v become three, with one new vertex at the
// corner and one halfway from it to each boundary neighbour.
void ST_CSubDSurface::SharpenBoundaryCorners()
{
    std::vector<cSubDVertex*> snapshot;
    for (cSubDVertex& v : m_vertices)
    {
        v.SetMark(MarkSnapshot);
        snapshot.push_back(&v);
    }
    for (cSubDVertex* v : snapshot)
    {
        if (!m_vertices.Contains(v) || !v->HasMark(MarkSnapshot) || v->GetEdgeCount() != 3)
            continue;
        cSubDEdge* open[2] = {nullptr, nullptr};
        cSubDEdge* inner = nullptr;
        int openCount = 0;
        for (cSubDEdge* e : v->m_edges)
        {
            if (e->GetFaceCount() == 2)
                inner = e;
            else if (openCount < 2)
                open[openCount++] = e;
        }
        // Two of the three edges must be open and one shared by two faces; three open edges leave
        // inner null and are refused as well.
        if (openCount != 2 || !inner || !open[0]->GetAnyFace() || !open[1]->GetAnyFace())
            continue;
        cSubDVertex* w = inner->GetOtherVertex(v);
        // w must have just inner and one edge more in each of the two faces. It loses inner and
        // gains two new edges, which makes 3 - 1 + 2 = 4.
        if (w->GetEdgeCount() != 3)
            continue;
        cSubDVertex* a = open[0]->GetOtherVertex(v);
        cSubDVertex* b = open[1]->GetOtherVertex(v);

        tVertex<float> corner = v->m_point;
        const cSubDEdge* edgeA = FindOtherBoundaryEdge(open[0], a);
        const cSubDEdge* edgeB = FindOtherBoundaryEdge(open[1], b);
        if (edgeA && edgeB)
        {
            // The boundary edges beyond a and b are extended until they meet. If one runs along y
            // = 0 and the other along x = 1, a corner cut off at (0.8, 0.2) moves out to (1, 0).
            // Without such a point it stays at v.
            const tVector3f p = IntersectEdgeLines(edgeA, edgeB);
            if (!std::isnan(p.x) && std::fabs(p.x - FLT_MAX) > FLT_EPSILON)
                corner.SetPosition(p);
        }

        cSubDFace* f1 = open[0]->GetAnyFace();
        cSubDFace* f2 = open[1]->GetAnyFace();
        // The far end of w's edge (not the inner one) on the face of each open edge.
        const auto farEnd = [w, inner](const cSubDFace* f) -> cSubDVertex* {
            for (const cSubDEdge* e : w->m_edges)
                if (e != inner && f->HasEdge(e))
                    return e->GetOtherVertex(w);
            return nullptr;
        };
        cSubDVertex* x1 = farEnd(f1);
        cSubDVertex* x2 = farEnd(f2);
        if (!x1 || !x2)
            continue;
        // Read while f1 still stands: it tells which way the old faces wind, and the new ones must
        // follow to match their neighbours.
        const bool x1FollowsW = f1->GetCorner((f1->GetCornerIndex(w) + 1) & 3) == x1;

        for (cSubDFace* f : {f1, f2})
        {
            f->Detach();
            RemoveFaceNode(f);
        }
        for (cSubDEdge* e : {open[0], open[1], inner})
            RemoveEdge(e);

        const tVector3f cornerPosition = corner.GetPosition();
        const auto between = [&cornerPosition](const cSubDVertex* end) {
            const tVector3f p = end->m_point.GetPosition();
            return tVertex<float>((cornerPosition.x + p.x) * 0.5f, (cornerPosition.y + p.y) * 0.5f,
                                  (cornerPosition.z + p.z) * 0.5f);
        };
        cSubDVertex* n0 = AppendVertex(corner);
        cSubDVertex* n1 = AppendVertex(between(a));
        cSubDVertex* n2 = AppendVertex(between(b));
        if (!n0 || !n1 || !n2)
            break;
        // f1 runs w, x1, a, v here, and its replacement n1, w, x1, a keeps that order. The other
        // branch builds the same three faces turned round.
        if (x1FollowsW)
        {
            AddFace(n1, w, x1, a);
            AddFace(n0, n2, w, n1);
            AddFace(n2, b, x2, w);
        }
        else
        {
            AddFace(n1, a, x1, w);
            AddFace(n0, n1, w, n2);
            AddFace(n2, w, x2, b);
        }
    }
    for (cSubDVertex& v : m_vertices)
        v.ClearMark(MarkSnapshot);
    m_closedState = -1;
}
