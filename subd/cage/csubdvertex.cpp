/*
 * Resets a vertex for reuse, edits its edge list and sorts its edges by kind, mostly by scanning
 * that list and asking each edge or face about itself. The list holds plain pointers, and nothing
 * here changes an edge's own ends, so whoever adds or removes an edge has to update the edge as
 * well.
 */
#include "subd/cage/csubdvertex.h"

#include <algorithm>
#include <cmath>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"

void cSubDVertex::Reset()
{
    m_edges.clear();
    m_limitCache.clear();
    m_repairFlags[0] = m_repairFlags[1] = 0;
    m_symmetryFlags = 0;
    // FLT_MAX in x alone means no direction; HasDirection reads nothing else, so y and z may keep
    // old values.
    m_direction.x = FLT_MAX;
    m_directionValue = 1.0f;
    m_directionFlag = 0;
    m_tangentA = tVector3d();
    m_tangentB = tVector3d();
    ST_ISubDElement::Reset();
}

void cSubDVertex::RemoveEdge(const cSubDEdge* edge)
{
    m_edges.erase(std::remove(m_edges.begin(), m_edges.end(), edge), m_edges.end());
}

// The flag is a snapshot and goes stale when edges change until this runs again. A boundary vertex
// with 4 edges gives 1, an interior one with 5 gives 0.
void cSubDVertex::UpdateIrregularBoundary() { m_repairFlags[0] = IsBoundaryVertex() && m_edges.size() > 3 ? 1 : 0; }

bool cSubDVertex::IsBoundaryVertex() const
{
    return std::any_of(m_edges.begin(), m_edges.end(), [](const cSubDEdge* e) { return e->IsBoundary(); });
}

// A vertex without edges has no boundary edge and valence 0, so it counts as extraordinary.
bool cSubDVertex::IsExtraordinary() const { return IsBoundaryVertex() ? m_edges.size() > 3 : m_edges.size() != 4; }

bool cSubDVertex::HasCreaseEdge() const
{
    return std::any_of(m_edges.begin(), m_edges.end(), [](const cSubDEdge* e) { return e->IsCrease(); });
}

void cSubDVertex::CollectCreaseEdges(std::vector<cSubDEdge*>& out) const
{
    // Appends without clearing out, so a caller that reuses a vector has to empty it first, as
    // BuildRing does.
    for (cSubDEdge* e : m_edges)
        if (e->IsCrease())
            out.push_back(e);
}

void cSubDVertex::CollectBoundaryEdges(std::vector<cSubDEdge*>& out, const cSubDEdge* except) const
{
    for (cSubDEdge* e : m_edges)
        if (e != except && e->IsBoundary())
            out.push_back(e);
}

void cSubDVertex::CollectRegionBorderEdges(std::vector<cSubDEdge*>& out, const cSubDEdge* except) const
{
    for (cSubDEdge* e : m_edges)
        if (e != except && e->IsRegionBorder())
            out.push_back(e);
}

std::uint32_t cSubDVertex::CountEdgesWithState(std::uint32_t mask) const
{
    return static_cast<std::uint32_t>(
        std::count_if(m_edges.begin(), m_edges.end(), [mask](const cSubDEdge* e) { return e->HasState(mask); }));
}

bool cSubDVertex::HasFaceInRegion(std::int32_t region, const cSubDFace* except) const
{
    for (const cSubDEdge* e : m_edges)
        for (const cSubDFace* f : e->m_face)
            if (f && f != except && f->m_region == region)
                return true;
    return false;
}

void cSubDVertex::AssignFrom(const cSubDVertex& other)
{
    m_point = other.m_point;
    m_edges = other.m_edges;
    m_crease = other.m_crease;
    m_state = other.m_state;
}

void cSubDVertex::AssignPoint(const tVertex<float>& record)
{
    m_point = record;
    m_edges.clear();
    m_crease = 0;
    m_state = 0;
}

void cSubDVertex::SetNormalFromEdges()
{
    tVector3d sum;
    for (const cSubDEdge* e : m_edges)
    {
        const tVector3f& far = e->GetOtherVertex(this)->m_point.GetPosition();
        sum += tVector3d(far.x - m_point.x, far.y - m_point.y, far.z - m_point.z);
    }
    // Opposite edges of equal length cancel, as at a flat regular vertex. A sum shorter than about
    // 1.5e-8 has no usable direction and gives a zero normal.
    if (sum.LengthSquared() <= DBL_EPSILON)
    {
        m_point.SetNormal({0.0f, 0.0f, 0.0f});
        return;
    }
    sum.Normalize();
    m_point.SetNormal(tVector3f(sum));
}

bool cSubDVertex::HasDirection() const
{
    // Floats next to FLT_MAX lie about 2e31 apart, so in effect only the exact default counts as
    // unset.
    return !std::isnan(m_direction.x) && std::fabs(double(m_direction.x) - FLT_MAX) >= FLT_EPSILON;
}

void cSubDVertex::OffsetLimitPoint(const tVector3f& offset)
{
    m_limitPoint.SetPosition(m_limitPoint.GetPosition() + offset);
}
