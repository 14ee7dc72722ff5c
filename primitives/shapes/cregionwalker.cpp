/*
 * Walks a region using marks on the mesh as the list of triangles still to visit, and collects fit
 * points with that walk. Start must come before Next, and since the marks live in the mesh, two
 * walks over one region at the same time would disturb each other.
 */
#include "primitives/shapes/cregionwalker.h"

#include <algorithm>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cfitcontainer.h"

cMeshTriangle* cRegionWalker::Start(cMeshTriangle* seed)
{
    m_Queue.clear();
    m_Current = nullptr;
    if (!seed || !seed->HasRegion())
        return nullptr;
    m_Mesh.LabelRegion(seed, seed->GetRegionLabel(), cMeshTriangle::FlagMark);
    m_Current = seed;
    // The seed is already handed out; left marked, it could be queued again by a neighbour.
    seed->ClearMark();
    m_Mesh.PushMarkedRegionNeighbours(m_Queue, seed);
    return m_Current;
}

cMeshTriangle* cRegionWalker::Next()
{
    if (m_Queue.empty())
        return m_Current = nullptr;
    m_Current = m_Queue.back();
    m_Queue.pop_back();
    m_Mesh.PushMarkedRegionNeighbours(m_Queue, m_Current);
    return m_Current;
}

void AppendSeedsOfNewColours(const cMesh& mesh, std::vector<std::uint32_t>& seeds,
                             const std::vector<std::uint32_t>& other)
{
    const unsigned count = mesh.GetTriangleCount();
    for (std::uint32_t seed : other)
    {
        if (seed >= count)
            continue;
        const std::uint32_t colour = mesh.GetTriangle(seed)->GetRegion();
        // The list may hold seeds beyond the triangle count, so each is checked before its lookup.
        // Seeds appended here count at once, so two seeds of one new colour add only the first.
        const bool known = std::any_of(seeds.begin(), seeds.end(), [&](std::uint32_t s) {
            return s < count && mesh.GetTriangle(s)->GetRegion() == colour;
        });
        if (!known)
            seeds.push_back(seed);
    }
}

std::uint64_t GatherSeedRegionPoints(cMesh& mesh, const std::vector<std::uint32_t>& seeds, cFitContainer& fit)
{
    // Cleared once, not per seed, so a vertex shared by two regions, or reached from two seeds of
    // one region, is added once. The marks remain set on return.
    mesh.ClearAllVertexMarks();
    const unsigned count = mesh.GetTriangleCount();
    std::uint64_t added = 0;
    cRegionWalker walker(mesh);
    for (std::uint32_t seed : seeds)
    {
        if (seed >= count)
            continue;
        for (cMeshTriangle* t = walker.Start(mesh.GetTriangle(seed)); t; t = walker.Next())
            for (tVertex<float>* v : t->corners)
            {
                if (v->IsMarked())
                    continue;
                fit.AddPoint(v->x, v->y, v->z, 1.0, 0.0, 0.0);
                v->SetMarked();
                ++added;
            }
    }
    return added;
}
