// Repair of extraordinary boundary vertices: the boundary chain through such a vertex gets a row
// of new quads along it, so that the old chain (the vertex included) becomes interior and the new
// border, which keeps the old border's positions, is regular. The old chain is pulled a quarter
// of the way towards its middle inner neighbours.
//
// The chain runs along the boundary from corner to corner, or round the whole loop. In a
// symmetric cage the boundary of the primary half also runs along the symmetry plane, where the
// surface is in fact closed by its mirror: a chain ends at the plane, and on-plane vertices are
// kept on it, so that the mirrored half can be regenerated over the new row.

#include <algorithm>
#include <array>
#include <cfloat>
#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t MarkRepaired = 8;
constexpr std::uint32_t Selected = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// One vertex of the chain with the boundary edge that ends at it in its first face's order and the
// point it moves towards (x FLT_MAX while none is known).
struct stBoundaryStep
{
    cSubDVertex* vertex = nullptr;
    cSubDEdge* edge = nullptr;
    tVector3f target{FLT_MAX, 0.0f, 0.0f};
};

enum class eWalkEnd
{
    Corner,  // the walk reached a corner or the symmetry plane
    Closed,  // the walk came back to its start
    Refused, // a vertex without exactly two boundary edges, or a boundary edge without a face
};

bool EndsAt(const cSubDEdge* e, const cSubDVertex* v) { return e->m_face[0] && e->GetRunEnd() == v; }

bool Touches(const cSubDEdge* e, const cSubDVertex* v) { return e->m_vertex[0] == v || e->m_vertex[1] == v; }

// The vertex's two boundary edges; false when it has another number of them or one has no face.
bool FindTwoBoundaryEdges(const cSubDVertex* v, cSubDEdge* out[2])
{
    int found = 0;
    for (cSubDEdge* e : v->m_edges)
    {
        if (!e->IsBoundary())
            continue;
        if (found == 2 || !e->m_face[0])
            return false;
        out[found++] = e;
    }
    return found == 2;
}

// Walks the boundary from `start` along e, appending a step for every vertex reached, until a
// corner, the symmetry plane or `start` again. Each boundary edge is crossed once, so a walk longer
// than the edge count cannot be a chain.
eWalkEnd WalkBoundary(cSubDVertex* start, cSubDEdge* e, std::uint32_t edgeCount, std::vector<stBoundaryStep>& out)
{
    cSubDVertex* w = e->GetOtherVertex(start);
    for (std::uint32_t crossed = 0; crossed < edgeCount; ++crossed)
    {
        cSubDEdge* b[2];
        if (!FindTwoBoundaryEdges(w, b))
            return eWalkEnd::Refused;
        cSubDEdge* n = b[0] == e ? b[1] : b[0];
        out.push_back({w, EndsAt(e, w) ? e : n});
        if (n->m_face[0] == e->m_face[0] || w->IsOnSymmetryPlane())
            return eWalkEnd::Corner;
        w = n->GetOtherVertex(w);
        e = n;
        if (w == start)
            return eWalkEnd::Closed;
    }
    return eWalkEnd::Refused;
}

// One step round a vertex through its fan: to the face across the edge after (or before) the
// current one, t becoming that edge and s its position there; f becomes null at the boundary.
// False when t does not touch the vertex, as in a fan that is not a plain fan.
bool StepRound(const cSubDVertex* x, cSubDEdge*& t, cSubDFace*& f, int& s, bool backwards)
{
    if (backwards)
        ST_CSubDSurface::StepToPreviousFace(t, f, s);
    else
        ST_CSubDSurface::StepToNextFace(t, f, s);
    return Touches(t, x);
}

// The inner neighbour a chain vertex moves towards: for two edges the far end of its other side
// (of E itself at the head of the chain), for an odd valence the far end of the middle interior
// edge, for an even one the corner of the middle face diagonal to the vertex.
bool FindTarget(const stBoundaryStep& step, bool head, tVector3f& target)
{
    const cSubDVertex* x = step.vertex;
    const cSubDEdge* e = step.edge;
    const std::uint32_t k = x->GetEdgeCount();
    cSubDFace* f = e->m_face[0];
    int s = e->m_faceSlot[0];
    cSubDEdge* t = step.edge;
    if (k == 2)
    {
        const cSubDEdge* side = e;
        if (!head)
        {
            side = f->m_edges[(s + 1) & 3];
            if (!Touches(side, x))
                side = f->m_edges[(s + 3) & 3];
        }
        target = side->GetOtherVertex(x)->m_point.GetPosition();
        return true;
    }
    const std::uint32_t steps = k % 2 == 1 ? k / 2 : k / 2 - 1;
    for (std::uint32_t i = 0; i < steps; ++i)
        if (!f || !StepRound(x, t, f, s, false))
            return false;
    const cSubDVertex* p = t->GetOtherVertex(x);
    if (k % 2 == 1)
    {
        target = p->m_point.GetPosition();
        return true;
    }
    if (!f)
        return false;
    const cSubDEdge* side = f->m_edges[(s + 3) & 3];
    target = (side->m_vertex[0] != p ? side->m_vertex[0] : side->m_vertex[1])->m_point.GetPosition();
    return true;
}

// The fan of a boundary vertex with `count` faces, from the face in which its boundary edge a
// starts at it, each next face across the edge before the vertex's corner, to the face of its
// other boundary edge b; inner holds the edges between consecutive faces.
struct stBoundaryFan
{
    cSubDEdge* a = nullptr;
    cSubDEdge* b = nullptr;
    std::vector<cSubDFace*> faces;
    std::vector<cSubDEdge*> inner;
};

// False unless the vertex has count + 1 edges and its faces form one such fan.
bool CollectBoundaryFan(const cSubDVertex* v, std::uint32_t count, stBoundaryFan& fan)
{
    cSubDEdge* boundary[2];
    if (v->GetEdgeCount() != count + 1 || !FindTwoBoundaryEdges(v, boundary))
        return false;
    const bool firstStarts = boundary[0]->GetRunStart() == v;
    fan.a = boundary[firstStarts ? 0 : 1];
    fan.b = boundary[firstStarts ? 1 : 0];
    if (fan.a->GetRunStart() != v)
        return false;
    cSubDEdge* t = fan.a;
    cSubDFace* f = t->m_face[0];
    int s = t->m_faceSlot[0];
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!f || std::find(fan.faces.begin(), fan.faces.end(), f) != fan.faces.end())
            return false;
        fan.faces.push_back(f);
        if (!StepRound(v, t, f, s, true))
            return false;
        if (i + 1 < count)
            fan.inner.push_back(t);
    }
    return t == fan.b;
}

// The midpoint of two positions: the float sum halved in double.
tVertex<float> Midpoint(const cSubDVertex* p, const cSubDVertex* q)
{
    return tVertex<float>((p->m_point.GetPosition() + q->m_point.GetPosition()) * 0.5);
}

// x + 0.25 (target - x), the difference in float and the step rounded to float before it is
// added in double.
float PullTowards(float x, float target)
{
    const float step = static_cast<float>(static_cast<double>(target - x) * 0.25);
    return static_cast<float>(static_cast<double>(x) + static_cast<double>(step));
}
} // namespace

void ST_CSubDSurface::RepairExtraordinaries(bool onlySelected)
{
    const auto twinOf = [](const cSubDVertex& v) { return v.GetTwin() ? v.GetTwin()->AsVertex() : nullptr; };
    if (onlySelected)
        for (cSubDVertex& v : m_vertices)
            if (v.HasState(Selected) && v.IsBoundaryExtraordinary() && v.IsMirrored())
                if (cSubDVertex* twin = twinOf(v))
                    twin->SetState(Selected);
    m_closedState = -1;
    RemoveMirroredHalf();
    for (cSubDVertex& v : m_vertices)
    {
        v.UpdateIrregularBoundary();
        v.ClearMark(MarkRepaired);
    }
    // Each round marks a vertex. The rounds end: a row leaves its new vertices with at most three
    // edges, and only a corner that ends a chain at both of its ends gains two edges, while the
    // row gives that loop a second corner. A repair changes the flags of its own chain only and
    // appends its new vertices, never flagged, at the tail; so the scan goes on from the vertex it
    // found, and starts again from the head only when a chain is left with a flagged vertex,
    // which finds what a scan from the head after every repair finds.
    const auto qualifies = [onlySelected](const cSubDVertex& v) {
        return !v.HasMark(MarkRepaired) && (!onlySelected || v.HasState(Selected)) && v.IsBoundaryExtraordinary() &&
               !v.IsOnSymmetryPlane();
    };
    for (auto* node = m_vertices.GetHead();;)
    {
        while (node && !qualifies(node->element))
            node = node->next;
        if (!node)
            break;
        cSubDVertex* x = &node->element;
        x->SetMark(MarkRepaired);
        // Both the vertex and its twin are marked, so that a twin already repaired cannot send the
        // scan back to the same vertex for ever.
        if (x->IsMirrored())
        {
            x = twinOf(*x);
            if (!x || x->HasMark(MarkRepaired))
                continue;
            x->SetMark(MarkRepaired);
        }
        if (RepairChainThrough(x))
            node = m_vertices.GetHead();
    }
    RebuildMirroredHalf();
}

void ST_CSubDSurface::RepairExtraordinaryVertex(cSubDVertex* v) { RepairChainThrough(v); }

bool ST_CSubDSurface::RepairChainThrough(cSubDVertex* v)
{
    m_closedState = -1;
    cSubDEdge* boundary[2];
    if (!v || v->IsOnSymmetryPlane() || !FindTwoBoundaryEdges(v, boundary))
        return false;
    cSubDEdge* a = EndsAt(boundary[0], v) ? boundary[0] : boundary[1];
    cSubDEdge* b = a == boundary[0] ? boundary[1] : boundary[0];

    const std::uint32_t edgeCount = m_edges.GetCount();
    std::vector<stBoundaryStep> forward{{v, a}};
    const eWalkEnd forwardEnd = WalkBoundary(v, b, edgeCount, forward);
    if (forwardEnd == eWalkEnd::Refused)
        return false;
    std::vector<stBoundaryStep> backward;
    if (forwardEnd == eWalkEnd::Corner && WalkBoundary(v, a, edgeCount, backward) == eWalkEnd::Refused)
        return false;
    std::vector<stBoundaryStep> steps(backward.rbegin(), backward.rend());
    steps.insert(steps.end(), forward.begin(), forward.end());
    const bool closed = forwardEnd == eWalkEnd::Closed;

    // Every target comes from the fans as they were before the new row.
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (!FindTarget(steps[i], i == 0, steps[i].target))
            steps[i].target.x = FLT_MAX;

    std::vector<cSubDVertex*> row;
    row.reserve(steps.size());
    for (const stBoundaryStep& step : steps)
    {
        cSubDVertex* n = AppendVertex(tVertex<float>(step.vertex->m_point.GetPosition()));
        if (n && step.vertex->IsOnSymmetryPlane())
            n->SetOnSymmetryPlane();
        row.push_back(n);
    }
    const auto addRowFace = [&](std::size_t i, std::size_t previous) {
        if (row[i] && row[previous])
            AddFace(row[i], steps[i].vertex, steps[previous].vertex, row[previous]);
    };
    for (std::size_t i = 1; i < steps.size(); ++i)
        addRowFace(i, i - 1);
    if (closed)
        addRowFace(0, steps.size() - 1);
    // A refused face leaves its new vertices without edges; nothing refers to them.
    for (cSubDVertex* n : row)
        if (n && n->m_edges.empty())
            RemoveVertexNode(n);

    const bool symmetric = HasSymmetryPlane();
    bool leftFlagged = false;
    for (const stBoundaryStep& step : steps)
    {
        cSubDVertex* x = step.vertex;
        if (step.target.x != FLT_MAX)
        {
            tVector3f& p = x->m_point.GetPosition();
            p = tVector3f(PullTowards(p.x, step.target.x), PullTowards(p.y, step.target.y),
                          PullTowards(p.z, step.target.z));
            if (symmetric && x->IsOnSymmetryPlane())
            {
                const float q[3] = {p.x, p.y, p.z};
                double foot[3];
                m_symmetryPlane.ProjectPoint(q, foot);
                p = tVector3f(static_cast<float>(foot[0]), static_cast<float>(foot[1]), static_cast<float>(foot[2]));
            }
        }
        x->ClearLimitCache();
        x->UpdateIrregularBoundary();
        leftFlagged = leftFlagged || x->IsBoundaryExtraordinary();
    }
    m_bboxValid = 0;
    return leftFlagged;
}

void ST_CSubDSurface::SplitBoundaryFan4(cSubDVertex* v) { SplitBoundaryFan(v, 4); }

void ST_CSubDSurface::SplitBoundaryFan5(cSubDVertex* v) { SplitBoundaryFan(v, 5); }

void ST_CSubDSurface::SplitBoundaryFan(cSubDVertex* v, std::uint32_t faceCount)
{
    stBoundaryFan fan;
    if (!v || !CollectBoundaryFan(v, faceCount, fan))
        return;
    const std::vector<cSubDEdge*> original = v->m_edges;
    const auto farEnd = [v](const cSubDEdge* e) { return e->GetOtherVertex(v); };
    // With four faces: N1 halves A, N2 the middle inner edge, N3 B. With five: N1 and N2 halve
    // the two middle inner edges, N3 the diagonal of the middle face.
    cSubDVertex* d = nullptr;
    tVertex<float> places[3];
    if (faceCount == 4)
    {
        places[0] = Midpoint(v, farEnd(fan.a));
        places[1] = Midpoint(v, farEnd(fan.inner[1]));
        places[2] = Midpoint(v, farEnd(fan.b));
    }
    else
    {
        cSubDFace* middle = fan.faces[2];
        d = middle->GetCorner((middle->GetCornerIndex(v) + 2) & 3);
        places[0] = Midpoint(v, farEnd(fan.inner[1]));
        places[1] = Midpoint(v, farEnd(fan.inner[2]));
        places[2] = Midpoint(v, d);
    }
    cSubDVertex* n[3] = {};
    for (int i = 0; i < 3; ++i)
        n[i] = AppendVertex(places[i]);
    if (!n[0] || !n[1] || !n[2])
    {
        for (cSubDVertex* made : n)
            if (made)
                RemoveVertexNode(made);
        return;
    }

    for (cSubDFace* f : fan.faces)
        for (cSubDVertex* c : f->GetCorners())
            c->ClearLimitCache();
    // Takes the face away and, unless replacing is null, adds it again over its corners with v
    // replaced.
    const auto reAdd = [this, v](cSubDFace* f, cSubDVertex* replacing) {
        std::array<cSubDVertex*, 4> c = f->GetCorners();
        f->Detach();
        RemoveFaceNode(f);
        if (!replacing)
            return;
        std::replace(c.begin(), c.end(), v, replacing);
        AddFace(c[0], c[1], c[2], c[3]);
    };
    if (faceCount == 4)
    {
        reAdd(fan.faces[0], n[0]);
        reAdd(fan.faces[1], n[1]);
        reAdd(fan.faces[2], n[1]);
        reAdd(fan.faces[3], n[2]);
        AddFace(v, n[0], farEnd(fan.inner[0]), n[1]);
        AddFace(v, n[1], farEnd(fan.inner[2]), n[2]);
    }
    else
    {
        reAdd(fan.faces[0], n[0]);
        reAdd(fan.faces[1], n[0]);
        reAdd(fan.faces[2], nullptr);
        AddFace(n[0], farEnd(fan.inner[1]), d, n[2]);
        AddFace(n[2], d, farEnd(fan.inner[2]), n[1]);
        reAdd(fan.faces[3], n[1]);
        reAdd(fan.faces[4], n[1]);
        AddFace(v, farEnd(fan.a), n[0], n[2]);
        AddFace(v, n[2], n[1], farEnd(fan.b));
    }
    for (cSubDEdge* e : original)
        RemoveEdge(e);
    v->ClearLimitCache();
    m_closedState = -1;
    m_bboxValid = 0;
}
