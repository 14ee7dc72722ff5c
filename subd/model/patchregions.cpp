// Partitions of the cage faces: connected components of the face graph, and patch regions cut
// along the boundary, crease loops and the edge loops out of extraordinary vertices.

#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// On an edge this bit means that a region may not grow across it; on a face, that the face already
// waits on the stack. BuildPatchRegions clears both uses before it returns.
constexpr std::uint32_t RegionMark = 1;

// The face across an edge from f (its first face when that is not f, else its second).
cSubDFace* Across(const cSubDEdge* e, const cSubDFace* f) { return e->m_face[0] != f ? e->m_face[0] : e->m_face[1]; }
} // namespace

// Flood fill with an explicit stack. Labels run from 0 in list order of each component's first
// face, and the return value is their count, 0 for an empty cage. A face is labelled when pushed,
// not when popped, so it enters the stack once and the reserved size is enough.
std::uint32_t ST_CSubDSurface::LabelComponents()
{
    std::vector<cSubDFace*> stack;
    stack.reserve(m_faces.GetCount());
    for (cSubDFace& f : m_faces)
        f.m_component = -1;
    std::int32_t c = 0;
    for (cSubDFace& seed : m_faces)
    {
        if (seed.m_component != -1)
            continue;
        seed.m_component = c;
        stack.push_back(&seed);
        while (!stack.empty())
        {
            cSubDFace* f = stack.back();
            stack.pop_back();
            for (const cSubDEdge* e : f->m_edges)
            {
                cSubDFace* g = e ? Across(e, f) : nullptr;
                if (g && g->m_component == -1)
                {
                    g->m_component = c;
                    stack.push_back(g);
                }
            }
        }
        ++c;
    }
    return std::uint32_t(c);
}

void ST_CSubDSurface::BuildPatchRegions()
{
    // Boundary edges start the set of cuts, and any mark left on other edges is wiped first, since
    // a stray one would stop a region there.
    for (cSubDEdge& e : m_edges)
        if (e.IsBoundary())
            e.SetMark(RegionMark);
        else
            e.ClearMark(RegionMark);
    for (cSubDVertex& v : m_vertices)
    {
        if (!v.IsExtraordinary())
            continue;
        for (cSubDEdge* e : v.m_edges)
            if (!e->HasMark(RegionMark))
                SelectEdgeLoop(e, 0, RegionMark, true);
    }
    for (cSubDEdge& e : m_edges)
        if (!e.HasMark(RegionMark) && e.IsCrease())
            SelectEdgeLoop(&e, 0, RegionMark, true);
    for (cSubDFace& f : m_faces)
    {
        f.ClearMark(RegionMark);
        f.m_region = -1;
    }
    std::vector<cSubDFace*> stack;
    std::int32_t r = 0;
    for (cSubDFace& seed : m_faces)
    {
        if (seed.m_region != -1)
            continue;
        // Only a face at a cut starts a region; faces further in are reached by the flood. A
        // component without a single marked edge therefore keeps region -1.
        bool touchesMarked = false;
        for (const cSubDEdge* e : seed.m_edges)
            touchesMarked = touchesMarked || (e && e->HasMark(RegionMark));
        if (!touchesMarked)
            continue;
        stack.push_back(&seed);
        while (!stack.empty())
        {
            cSubDFace* f = stack.back();
            stack.pop_back();
            f->m_region = r;
            f->ClearMark(RegionMark);
            for (const cSubDEdge* e : f->m_edges)
            {
                if (!e || e->HasMark(RegionMark))
                    continue;
                cSubDFace* g = Across(e, f);
                if (g && g->m_region == -1 && !g->HasMark(RegionMark))
                {
                    g->SetMark(RegionMark);
                    stack.push_back(g);
                }
            }
        }
        ++r;
    }
    m_regionCount = std::uint32_t(r);
    for (cSubDEdge& e : m_edges)
    {
        // The boundary test comes first because the comparison reads both faces. A cut edge with
        // the same region on both sides, where the flood went round its end, is no border.
        e.SetRegionBorder(e.IsBoundary() || e.m_face[0]->m_region != e.m_face[1]->m_region);
        e.ClearMark(RegionMark);
    }
    for (cSubDVertex& v : m_vertices)
        v.UpdateIrregularBoundary();
}
