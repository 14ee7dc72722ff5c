// Smoothing of the cage towards neighbour averages over the region the selection marks, and the
// fixed flag that keeps vertices in place.

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Moves marked vertices a tenth of the way towards the average of their neighbours in each pass.
// MarkSmoothRegion turns the selection into vertex marks, and Smooth activates the whole cage when
// nothing is selected. Within a pass the new positions are all computed before the first is
// written, so the order of the vertices has no influence on the averages. Fixed vertices are
// passed over; SuspendFixedVertices lifts that flag for a while and RestoreFixedVertices puts it
// back, both through m_suspendedFixed.
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t MarkActive = 1;
// Set on the vertices the selection touches; with selected edges not all of them become active.
constexpr std::uint32_t MarkRegion = 2;
// cos 88 degrees: the displacement may lean this far out of (mode 1) or into (mode 2) the tangent
// plane.
constexpr double TangentSlack = 0.03489949670250108;

// The neighbour average a vertex moves towards, or false when it keeps its place: all far ends
// for an interior vertex, the boundary neighbours only for a boundary one (unless it is kept).
bool NeighbourAverage(const cSubDVertex& v, bool keepBoundary, tVector3f& average)
{
    bool interior = true;
    for (const cSubDEdge* e : v.m_edges)
        interior = interior && !e->IsBoundary();
    if (!interior && keepBoundary)
        return false;
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    double count = 0.0;
    for (const cSubDEdge* e : v.m_edges)
    {
        if (!interior && !e->IsBoundary())
            continue;
        const tVertex<float>& p = e->GetOtherVertex(&v)->m_point;
        sx += p.x;
        sy += p.y;
        sz += p.z;
        count += 1.0;
    }
    // A vertex without edges counts as interior above and leaves here, before the division by
    // zero.
    if (count == 0.0)
        return false;
    average = tVector3f(float(sx / count), float(sy / count), float(sz / count));
    return true;
}
} // namespace

bool ST_CSubDSurface::MarkSmoothRegion()
{
    bool anySelected = false;
    bool edgeSelected = false;
    // This loop has to come first: it clears region marks left from an earlier call, while the
    // edge and face loops only add marks.
    for (cSubDVertex& v : m_vertices)
    {
        const bool selected = v.HasState(SelectionBits);
        selected ? v.SetMark(MarkRegion) : v.ClearMark(MarkRegion);
        anySelected = anySelected || selected;
    }
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits))
        {
            e.m_vertex[0]->SetMark(MarkRegion);
            e.m_vertex[1]->SetMark(MarkRegion);
            anySelected = edgeSelected = true;
        }
    for (cSubDFace& f : m_faces)
        if (f.HasState(SelectionBits))
        {
            f.MarkCornerVertices(MarkRegion);
            anySelected = true;
        }
    for (cSubDVertex& v : m_vertices)
    {
        bool active = v.HasMark(MarkRegion);
        if (active && edgeSelected)
        {
            int markedNeighbours = 0;
            for (const cSubDEdge* e : v.m_edges)
                markedNeighbours += e->GetOtherVertex(&v)->HasMark(MarkRegion) ? 1 : 0;
            // With only the edges A-B and B-C selected, B has two marked neighbours and moves,
            // while A and C have one each and hold the ends of the chain in place.
            active = markedNeighbours >= 2;
        }
        active ? v.SetMark(MarkActive) : v.ClearMark(MarkActive);
    }
    return anySelected;
}

bool ST_CSubDSurface::Smooth(double, std::int32_t iterations, std::uint32_t mode, bool keepBoundary)
{
    if (!MarkSmoothRegion())
        for (cSubDVertex& v : m_vertices)
            v.SetMark(MarkActive);
    bool moved = false;
    std::vector<std::pair<cSubDVertex*, tVector3f>> moves;
    for (std::int32_t pass = 0; pass < iterations; ++pass)
    {
        moves.clear();
        for (cSubDVertex& v : m_vertices)
        {
            if (!v.HasMark(MarkActive) || v.IsFixed() || v.GetEdgeCount() == 2)
                continue;
            tVector3f average;
            if (!NeighbourAverage(v, keepBoundary, average))
                continue;
            const tVector3f position(v.m_point.x, v.m_point.y, v.m_point.z);
            const tVector3f d = average - position;
            if (mode == 1 || mode == 2)
            {
                tVector3d u(d.x, d.y, d.z);
                // A displacement near zero is not normalised; its lean stays near 0 and passes
                // both tests below.
                if (u.Length() >= DBL_EPSILON)
                    u.Normalize();
                const double lean =
                    double(v.m_point.nx) * u.x + double(v.m_point.ny) * u.y + double(v.m_point.nz) * u.z;
                if ((mode == 1 && lean > TangentSlack) || (mode == 2 && lean < -TangentSlack))
                    continue;
            }
            // If the average stays put, the gap shrinks to 0.9 of itself per pass: 1, 0.9, 0.81.
            moves.emplace_back(&v, position + d * 0.1);
        }
        for (auto& [v, p] : moves)
        {
            v->m_point.x = p.x;
            v->m_point.y = p.y;
            v->m_point.z = p.z;
            v->ClearLimitCache();
        }
        if (HasSymmetryPlane())
            for (auto& [v, p] : moves)
            {
                cSubDVertex* twin = v->GetTwin() ? v->GetTwin()->AsVertex() : nullptr;
                if (v->IsOnSymmetryPlane() || !twin)
                    continue;
                tVector3f image;
                // The twin takes the mirror image of the new position in place of its own result,
                // which keeps the halves matching. Its mark lets it take part in the later passes.
                MirrorPoint(p, image);
                twin->m_point.x = image.x;
                twin->m_point.y = image.y;
                twin->m_point.z = image.z;
                twin->ClearLimitCache();
                twin->SetMark(MarkActive);
            }
        moved = !moves.empty();
    }
    if (moved)
        m_bboxValid = 0;
    return moved;
}

// Selected vertices and the ends of selected edges become fixed and the selection on them is
// cleared; faces are not looked at.
bool ST_CSubDSurface::FixSelection()
{
    bool fixed = false;
    for (cSubDVertex& v : m_vertices)
        if (v.HasState(SelectionBits))
        {
            v.SetFixed();
            v.ClearState(SelectionBits);
            fixed = true;
        }
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionBits))
        {
            e.ClearState(SelectionBits);
            e.m_vertex[0]->SetFixed();
            e.m_vertex[1]->SetFixed();
            fixed = true;
        }
    return fixed;
}

// The set holds plain pointers, so no vertex in it may be deleted before RestoreFixedVertices
// runs. A second call in between would find no fixed vertex and empty the set.
bool ST_CSubDSurface::SuspendFixedVertices()
{
    m_suspendedFixed.clear();
    for (cSubDVertex& v : m_vertices)
        if (v.IsFixed())
        {
            m_suspendedFixed.insert(&v);
            v.ClearFixed();
        }
    return !m_suspendedFixed.empty();
}

std::uint32_t ST_CSubDSurface::RestoreFixedVertices()
{
    for (cSubDVertex* v : m_suspendedFixed)
    {
        // Selection bits picked up in the meantime are dropped, so a vertex comes back fixed and
        // unselected, as FixSelection leaves it.
        v->ClearState(SelectionBits);
        v->SetFixed();
    }
    const bool any = !m_suspendedFixed.empty();
    m_suspendedFixed.clear();
    return any ? 1u : 0u;
}
