#include "meshsimplification/engine/cmeshsimplifier.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "appkernel/core/system/parallelfor.h"

cMeshSimplifier::cMeshSimplifier() : m_Progress(&m_NullProgress) {}

double cMeshSimplifier::EdgeCost(std::int32_t i0, std::int32_t i1, stPosition& position) const
{
    const stWorkVertex& v0 = m_Work[i0];
    const stWorkVertex& v1 = m_Work[i1];
    const stQuadric q = v0.quadric + v1.quadric;
    const bool borderEdge = v0.border && v1.border;
    const double det = q.Determinant(0, 1, 2, 1, 4, 5, 2, 5, 7);
    if (std::fabs(det) > FLT_EPSILON && !borderEdge)
    {
        position.x = -1 / det * q.Determinant(1, 2, 3, 4, 5, 6, 5, 7, 8);
        position.y = 1 / det * q.Determinant(0, 2, 3, 1, 5, 6, 2, 7, 8);
        position.z = -1 / det * q.Determinant(0, 1, 3, 1, 4, 6, 2, 5, 8);
        return q.Evaluate(position.x, position.y, position.z);
    }
    const stPosition& p1 = v0.position;
    const stPosition& p2 = v1.position;
    const stPosition p3{(p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5, (p1.z + p2.z) * 0.5};
    const double e1 = q.Evaluate(p1.x, p1.y, p1.z);
    const double e2 = q.Evaluate(p2.x, p2.y, p2.z);
    const double e3 = q.Evaluate(p3.x, p3.y, p3.z);
    const double cost = std::fmin(e1, std::fmin(e2, e3));
    position = e3 == cost ? p3 : e2 == cost ? p2 : p1;
    return cost;
}

void cMeshSimplifier::UpdateEdgeErrors(std::int32_t t, std::int32_t i0, stCollapseScratch& scratch)
{
    stWorkTriangle& triangle = m_WorkTriangles[t];
    for (int j = 0; j < 3; ++j)
    {
        const std::int32_t a = triangle.v[j], b = triangle.v[(j + 1) % 3];
        if (a != i0 && b != i0)
            continue; // neither end moved: the error stands
        const std::int32_t other = a == i0 ? b : a;
        auto cached = std::find_if(scratch.costs.begin(), scratch.costs.end(),
                                   [other](const auto& entry) { return entry.first == other; });
        if (cached == scratch.costs.end())
        {
            stPosition unused;
            scratch.costs.emplace_back(other, EdgeCost(i0, other, unused));
            cached = scratch.costs.end() - 1;
        }
        triangle.errors[j] = cached->second;
    }
    m_SmallestErrors[t] = ScanKey(std::fmin(triangle.errors[0], std::fmin(triangle.errors[1], triangle.errors[2])));
}

void cMeshSimplifier::ClearDirtyFlags(stCollapseScratch& scratch)
{
    for (std::int32_t t : scratch.dirty)
        m_WorkTriangles[t].state &= static_cast<std::uint8_t>(~TriangleDirty);
    scratch.dirty.clear();
}

bool cMeshSimplifier::IsFlipped(const stPosition& position, std::int32_t i1, const stWorkVertex& vertex,
                                std::vector<std::uint8_t>& removed, const stCollapseScratch& scratch) const
{
    for (std::int32_t k = 0; k < vertex.count; ++k)
    {
        const stTriangleRef& ref = Reference(vertex.first, k, scratch);
        const stWorkTriangle& triangle = m_WorkTriangles[ref.triangle];
        if (triangle.state & TriangleDeleted)
            continue;
        const std::int32_t a = triangle.v[(ref.corner + 1) % 3];
        const std::int32_t b = triangle.v[(ref.corner + 2) % 3];
        if (a == i1 || b == i1)
        {
            removed[k] = 1;
            continue;
        }
        // The two edges from the new position: nearly parallel (|cos| > 0.999), or spanning a
        // normal whose cosine with the input normal is below 0.2 (a zero normal counts as 0).
        // Both compared in squares, without normalising.
        const stPosition& pa = m_Work[a].position;
        const stPosition& pb = m_Work[b].position;
        const double e1[3] = {pa.x - position.x, pa.y - position.y, pa.z - position.z};
        const double e2[3] = {pb.x - position.x, pb.y - position.y, pb.z - position.z};
        const double dot = e1[0] * e2[0] + e1[1] * e2[1] + e1[2] * e2[2];
        const double l1 = e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2];
        const double l2 = e2[0] * e2[0] + e2[1] * e2[1] + e2[2] * e2[2];
        if (dot * dot > 0.999 * 0.999 * l1 * l2)
            return true;
        const double m[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const float* n = triangle.normal;
        const double cosine = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
        removed[k] = 0;
        if (!(cosine > 0) || cosine * cosine < 0.2 * 0.2 * (m[0] * m[0] + m[1] * m[1] + m[2] * m[2]))
            return true;
    }
    return false;
}

void cMeshSimplifier::ReattachTriangles(std::int32_t i0, std::int32_t first, std::int32_t count,
                                        const std::vector<std::uint8_t>& removed, stCollapseScratch& scratch)
{
    std::vector<stTriangleRef>& appended = scratch.region ? scratch.arena : m_References;
    for (std::int32_t k = 0; k < count; ++k)
    {
        // A copy: the appends below may move the list.
        const stTriangleRef ref = Reference(first, k, scratch);
        std::uint8_t& state = m_WorkTriangles[ref.triangle].state;
        if (state & TriangleDeleted)
            continue;
        if (removed[k])
        {
            state |= TriangleDeleted;
            m_SmallestErrors[ref.triangle] = HUGE_VALF;
            ++scratch.deleted;
            continue;
        }
        m_WorkTriangles[ref.triangle].v[ref.corner] = i0;
        if (!(state & TriangleDirty))
            scratch.dirty.push_back(ref.triangle);
        state |= TriangleDirty;
        UpdateEdgeErrors(ref.triangle, i0, scratch);
        appended.push_back(ref);
    }
}

void cMeshSimplifier::Collapse(std::int32_t i0, std::int32_t i1, const stPosition& position, stCollapseScratch& scratch)
{
    stWorkVertex& v0 = m_Work[i0];
    const stWorkVertex& v1 = m_Work[i1];
    v0.position = position;
    v0.quadric = v1.quadric + v0.quadric;
    scratch.costs.clear();
    std::vector<stTriangleRef>& appended = scratch.region ? scratch.arena : m_References;
    const std::size_t start = appended.size();
    ReattachTriangles(i0, v0.first, v0.count, scratch.removed0, scratch);
    ReattachTriangles(i0, v1.first, v1.count, scratch.removed1, scratch);
    const auto k = static_cast<std::int32_t>(appended.size() - start);
    if (k > v0.count)
    {
        v0.first = scratch.region ? ~static_cast<std::int32_t>(start) : static_cast<std::int32_t>(start);
        if (scratch.region)
            scratch.moved.push_back(i0);
    }
    else
    {
        // The new list fits the old slots: reuse them and give the appended records back.
        for (std::int32_t q = 0; q < k; ++q)
            (v0.first >= 0 ? m_References[std::size_t(v0.first + q)] : scratch.arena[std::size_t(~v0.first + q)]) =
                appended[start + std::size_t(q)];
        appended.resize(start);
    }
    v0.count = k;
}

bool cMeshSimplifier::IsWithinRegion(std::int32_t v, const stCollapseScratch& scratch) const
{
    const stRegion& region = *scratch.region;
    const stWorkVertex& vertex = m_Work[std::size_t(v)];
    for (std::int32_t k = 0; k < vertex.count; ++k)
    {
        const std::int32_t t = Reference(vertex.first, k, scratch).triangle;
        if (t < region.triangleBegin || t >= region.triangleEnd)
            return false;
        const stWorkTriangle& triangle = m_WorkTriangles[std::size_t(t)];
        if (triangle.state & TriangleDeleted)
            continue;
        for (std::int32_t corner : triangle.v)
            if (corner < region.vertexBegin || corner >= region.vertexEnd)
                return false;
    }
    return true;
}

cMeshSimplifier::eTry cMeshSimplifier::TryCollapse(std::int32_t i, double threshold, stCollapseScratch& scratch)
{
    const stWorkTriangle& triangle = m_WorkTriangles[std::size_t(i)];
    if (triangle.state)
        return eTry::Done; // deleted or dirty
    const double* errors = triangle.errors;
    // Ascending errors; the higher edge first on equal errors.
    int order[3] = {2, 1, 0};
    for (int a = 1; a < 3; ++a)
        for (int b = a; b > 0 && errors[order[b]] < errors[order[b - 1]]; --b)
            std::swap(order[b], order[b - 1]);
    const stRegion* region = scratch.region;
    for (int j : order)
    {
        if (!(errors[j] < threshold))
            continue;
        const std::int32_t i0 = triangle.v[j];
        const std::int32_t i1 = triangle.v[(j + 1) % 3];
        // Another region's vertices are not even read during its sweep.
        if (region && (i0 < region->vertexBegin || i0 >= region->vertexEnd || i1 < region->vertexBegin ||
                       i1 >= region->vertexEnd))
            return eTry::Deferred;
        const stWorkVertex& v0 = m_Work[std::size_t(i0)];
        const stWorkVertex& v1 = m_Work[std::size_t(i1)];
        if (v0.border || v1.border)
            continue;
        if (region && (!IsWithinRegion(i0, scratch) || !IsWithinRegion(i1, scratch)))
            return eTry::Deferred;
        stPosition position;
        EdgeCost(i0, i1, position);
        scratch.removed0.assign(std::size_t(v0.count), 0);
        scratch.removed1.assign(std::size_t(v1.count), 0);
        if (IsFlipped(position, i1, v0, scratch.removed0, scratch) ||
            IsFlipped(position, i0, v1, scratch.removed1, scratch))
            continue;
        if (region &&
            scratch.deleted + std::count(scratch.removed0.begin(), scratch.removed0.end(), 1) > scratch.budget)
        {
            scratch.stop = i;
            return eTry::OverBudget;
        }
        // The triangle's record changes with the collapse: the loop ends here.
        Collapse(i0, i1, position, scratch);
        return eTry::Done;
    }
    return eTry::Done;
}

void cMeshSimplifier::Prefetch(std::int32_t t, int stage, const stCollapseScratch& scratch) const
{
    // Each stage reads what the previous one brought in and asks for the next level: the
    // triangle, the two vertices of its cheapest edge, their reference lists, the triangles
    // around them and those triangles' vertices. In a region's sweep nothing of another region
    // is read.
    const stRegion* region = scratch.region;
    const stWorkTriangle& triangle = m_WorkTriangles[std::size_t(t)];
    const int j = triangle.errors[0] <= triangle.errors[1] && triangle.errors[0] <= triangle.errors[2] ? 0
                  : triangle.errors[1] <= triangle.errors[2]                                           ? 1
                                                                                                       : 2;
    const std::int32_t ends[2] = {triangle.v[j], triangle.v[(j + 1) % 3]};
    for (std::int32_t v : ends)
    {
        const stWorkVertex& vertex = m_Work[std::size_t(v)];
        if (stage == 1)
        {
            __builtin_prefetch(&vertex);
            __builtin_prefetch(reinterpret_cast<const char*>(&vertex) + 64);
            continue;
        }
        if ((region && (v < region->vertexBegin || v >= region->vertexEnd)) || vertex.count == 0)
            continue;
        if (stage == 2)
        {
            __builtin_prefetch(&Reference(vertex.first, 0, scratch));
            __builtin_prefetch(&Reference(vertex.first, vertex.count - 1, scratch));
            continue;
        }
        for (std::int32_t k = 0; k < vertex.count; ++k)
        {
            const std::int32_t neighbour = Reference(vertex.first, k, scratch).triangle;
            if (stage == 3)
            {
                __builtin_prefetch(&m_WorkTriangles[std::size_t(neighbour)]);
                continue;
            }
            if (region && (neighbour < region->triangleBegin || neighbour >= region->triangleEnd))
                continue;
            for (std::int32_t corner : m_WorkTriangles[std::size_t(neighbour)].v)
            {
                __builtin_prefetch(&m_Work[std::size_t(corner)]);
                __builtin_prefetch(reinterpret_cast<const char*>(&m_Work[std::size_t(corner)]) + 64);
            }
        }
    }
}

template <typename tAt>
std::int32_t cMeshSimplifier::Sweep(std::int32_t begin, std::int32_t end, tAt at, double threshold,
                                    std::int32_t toDelete, stCollapseScratch& scratch)
{
    // The candidates (smallest error within the threshold) are taken in order through a short
    // queue whose entries are prefetched level by level as they near its head, so that the cache
    // misses of a collapse's scattered neighbourhood overlap. A triangle whose errors change
    // during the pass becomes dirty or deleted, which TryCollapse checks when its turn comes, so
    // choosing candidates ahead of time selects the same triangles.
    constexpr int Depth = 16;
    constexpr int StageAt[4] = {Depth - 1, 8, 4, 2};
    std::int32_t queue[Depth];
    int head = 0, size = 0;
    std::int32_t next = begin;
    while (scratch.deleted < toDelete)
    {
        while (size < Depth && next < end)
        {
            const std::int32_t t = at(next);
            if (m_SmallestErrors[std::size_t(t)] <= threshold)
            {
                queue[(head + size++) % Depth] = next;
                __builtin_prefetch(&m_WorkTriangles[std::size_t(t)]);
            }
            ++next;
        }
        if (size == 0)
            break;
        for (int stage = 1; stage < 4; ++stage)
            if (StageAt[stage] < size)
                Prefetch(at(queue[(head + StageAt[stage]) % Depth]), stage, scratch);
        if (size > 1)
            Prefetch(at(queue[(head + 1) % Depth]), 4, scratch);
        const std::int32_t position = queue[head];
        head = (head + 1) % Depth;
        --size;
        const eTry result = TryCollapse(at(position), threshold, scratch);
        if (result == eTry::Deferred)
            scratch.deferred.push_back(at(position));
        else if (result == eTry::OverBudget)
            return position;
    }
    return end;
}

std::int32_t cMeshSimplifier::SweepRange(std::int32_t begin, std::int32_t end, double threshold, std::int32_t toDelete,
                                         stCollapseScratch& scratch)
{
    return Sweep(
        begin, end, [](std::int32_t t) { return t; }, threshold, toDelete, scratch);
}

std::int32_t cMeshSimplifier::SweepList(const std::vector<std::int32_t>& triangles, double threshold,
                                        std::int32_t toDelete, stCollapseScratch& scratch)
{
    return Sweep(
        0, static_cast<std::int32_t>(triangles.size()),
        [&triangles](std::int32_t p) { return triangles[std::size_t(p)]; }, threshold, toDelete, scratch);
}

void cMeshSimplifier::JoinRegionWork(stCollapseScratch& scratch)
{
    // The regions' appended references join the shared list; their deletions and dirty triangles
    // join the pass's.
    for (stCollapseScratch& own : m_RegionScratch)
    {
        scratch.deleted += own.deleted;
        own.deleted = 0;
        const auto base = static_cast<std::int32_t>(m_References.size());
        m_References.insert(m_References.end(), own.arena.begin(), own.arena.end());
        for (std::int32_t v : own.moved)
            if (m_Work[std::size_t(v)].first < 0)
                m_Work[std::size_t(v)].first = base + ~m_Work[std::size_t(v)].first;
        own.arena.clear();
        own.moved.clear();
        scratch.dirty.insert(scratch.dirty.end(), own.dirty.begin(), own.dirty.end());
        own.dirty.clear();
    }
}

void cMeshSimplifier::CollapsePasses(const std::vector<double>& thresholds, std::int32_t toDelete, bool parallel,
                                     stCollapseScratch& scratch)
{
    const auto regions = static_cast<std::uint32_t>(m_Regions.size());
    if (regions < 2 || !parallel)
    {
        for (std::size_t p = 0; p < thresholds.size() && scratch.deleted < toDelete; ++p)
        {
            if (p > 0)
                ClearDirtyFlags(scratch);
            SweepRange(0, static_cast<std::int32_t>(m_WorkTriangles.size()), thresholds[p], toDelete, scratch);
        }
        return;
    }
    // Round 0 sweeps every region on its own, pass after pass; each later round joins
    // neighbouring runs of JoinedGroups of the previous round's groups and retries, in parallel
    // again and at the last threshold, what they left in their last pass: mostly collapses
    // across the seams between them. A group may delete its share (by its number of triangles)
    // of what is left to delete, so that together they never pass the target. Once a group
    // stops at its share, or little is left, the rest runs in order.
    constexpr std::uint32_t JoinedGroups = 4;
    constexpr std::size_t LeftForParallel = 4096;
    const double lastThreshold = thresholds.back();
    const auto total = static_cast<std::int64_t>(m_WorkTriangles.size());
    bool stopped = false;
    std::uint32_t groupSize = 1;
    for (bool enoughLeft = true; groupSize < regions && !stopped && enoughLeft; groupSize *= JoinedGroups)
    {
        const std::int64_t remaining = toDelete - scratch.deleted;
        const std::uint32_t groups = (regions + groupSize - 1) / groupSize;
        std::vector<std::uint8_t> groupStopped(groups, 0);
        ParallelForRanges(groups, groups, [&](std::uint32_t g, std::uint32_t, std::uint32_t) {
            const std::uint32_t first = g * groupSize, lastRegion = std::min(regions, first + groupSize) - 1;
            const stRegion group{m_Regions[first].vertexBegin, m_Regions[lastRegion].vertexEnd,
                                 m_Regions[first].triangleBegin, m_Regions[lastRegion].triangleEnd};
            stCollapseScratch& own = m_RegionScratch[first];
            own.region = &group;
            own.budget = static_cast<std::int32_t>(remaining * (group.triangleEnd - group.triangleBegin) / total);
            if (groupSize == 1)
            {
                own.stop = group.triangleBegin;
                for (own.pass = 0; own.pass < thresholds.size() && own.budget > 0; ++own.pass)
                {
                    // What the last pass left is all that reaches across: earlier passes leave
                    // the same triangles again.
                    own.deferred.clear();
                    if (own.pass > 0)
                        ClearDirtyFlags(own);
                    own.stop = SweepRange(group.triangleBegin, group.triangleEnd, thresholds[own.pass], INT32_MAX, own);
                    if (own.stop < group.triangleEnd)
                        break;
                }
                own.pass = std::min(own.pass, thresholds.size() - 1);
                groupStopped[g] = own.stop < group.triangleEnd;
            }
            else
            {
                std::vector<std::int32_t> left;
                left.swap(own.deferred);
                for (std::uint32_t joined = first + groupSize / JoinedGroups; joined <= lastRegion;
                     joined += groupSize / JoinedGroups)
                {
                    std::vector<std::int32_t>& more = m_RegionScratch[joined].deferred;
                    left.insert(left.end(), more.begin(), more.end());
                    more.clear();
                }
                const std::int32_t stop = own.budget > 0 ? SweepList(left, lastThreshold, INT32_MAX, own) : 0;
                own.deferred.insert(own.deferred.end(), left.begin() + stop, left.end());
                groupStopped[g] = stop < static_cast<std::int32_t>(left.size());
            }
            own.region = nullptr;
        });
        JoinRegionWork(scratch);
        stopped = std::find(groupStopped.begin(), groupStopped.end(), 1) != groupStopped.end();
        std::size_t leftCount = 0;
        for (const stCollapseScratch& own : m_RegionScratch)
            leftCount += own.deferred.size();
        enoughLeft = leftCount >= LeftForParallel;
    }
    // In order on this thread: what the last round left and the rest of any region that stopped
    // in round 0, each at the threshold of the pass it was left in.
    for (std::uint32_t k = 0; k < regions && scratch.deleted < toDelete; ++k)
    {
        stCollapseScratch& own = m_RegionScratch[k];
        SweepList(own.deferred, thresholds[own.pass], toDelete, scratch);
        own.deferred.clear();
        SweepRange(own.stop, m_Regions[k].triangleEnd, thresholds[own.pass], toDelete, scratch);
    }
}

void cMeshSimplifier::CollapseToCount(std::int32_t target, double aggressiveness)
{
    stCollapseScratch scratch;
    const auto n = static_cast<std::int32_t>(m_WorkTriangles.size());
    m_Progress->SetRange(0, double(n - target));
    const std::int32_t step = (n - target) / 10;
    std::int32_t nextMark = step;
    m_Passes = 0;
    std::int64_t lastPassDeleted = 0;
    std::vector<double> thresholds;
    for (int pass = 0; pass < MaximumPasses && n - scratch.deleted > target;)
    {
        // Every dirty flag is cleared at the start of a round; only the triangles the last round
        // changed can hold one. The rebuild below moves triangles, so this comes first.
        ClearDirtyFlags(scratch);
        if (pass > 0 && pass % RebuildInterval == 0)
            RebuildReferences();
        if (scratch.deleted > nextMark)
        {
            m_Progress->SetPosition(scratch.deleted);
            nextMark += step;
        }
        // A round after one that collapsed little is a single pass in order: waiting for the
        // workers would cost more than their help.
        const bool parallel = lastPassDeleted >= ParallelPassDeletions * std::int64_t(m_Regions.size());
        const int count =
            parallel ? std::min({PassesPerRound, MaximumPasses - pass, RebuildInterval - pass % RebuildInterval}) : 1;
        thresholds.clear();
        for (int p = pass; p < pass + count; ++p)
        {
            const double threshold = 1e-9 * std::pow(double(p + 3), aggressiveness);
            if (!(m_SmallestError > threshold))
                thresholds.push_back(threshold);
        }
        pass += count;
        m_Passes = pass;
        if (thresholds.empty())
            continue;
        const std::int32_t before = scratch.deleted;
        CollapsePasses(thresholds, n - target, parallel, scratch);
        lastPassDeleted = (scratch.deleted - before) / std::int64_t(thresholds.size());
    }
    ClearDirtyFlags(scratch);
    PackResult();
}

void cMeshSimplifier::PackResult()
{
    // Survivors keep their relative order; a vertex's new index is the number of used vertices
    // before it.
    const auto nV = static_cast<std::uint32_t>(m_Work.size());
    std::vector<std::int32_t> newIndex(nV, 0);
    ParallelFor(static_cast<std::uint32_t>(m_WorkTriangles.size()), [&](std::uint32_t t) {
        if (!(m_WorkTriangles[t].state & TriangleDeleted))
            for (std::int32_t corner : m_WorkTriangles[t].v)
                std::atomic_ref<std::int32_t>(newIndex[std::size_t(corner)]).store(1, std::memory_order_relaxed);
    });
    // Numbered in the input's vertex order.
    std::int32_t used = 0;
    if (m_VertexOrigins.empty())
        for (std::int32_t& index : newIndex)
            index = index ? used++ : -1;
    else
    {
        std::vector<std::int32_t> workOf(nV);
        ParallelFor(nV,
                    [&](std::uint32_t v) { workOf[std::size_t(m_VertexOrigins[v])] = static_cast<std::int32_t>(v); });
        for (std::int32_t v : workOf)
            newIndex[std::size_t(v)] = newIndex[std::size_t(v)] ? used++ : -1;
    }
    m_Vertices.assign(std::size_t(used), stSimplifyVertex{});
    ParallelFor(nV, [&](std::uint32_t v) {
        if (newIndex[v] >= 0)
        {
            const stWorkVertex& work = m_Work[v];
            stSimplifyVertex& record = m_Vertices[std::size_t(newIndex[v])];
            record.position[0] = work.position.x;
            record.position[1] = work.position.y;
            record.position[2] = work.position.z;
            record.quadric = work.quadric;
            record.border = work.border;
            record.origin = m_VertexOrigins.empty() ? static_cast<std::int32_t>(v) : m_VertexOrigins[v];
        }
    });
    // The regions may have regrouped the triangles: the survivors in their input order.
    std::vector<std::int32_t> survivors;
    for (std::size_t t = 0; t < m_WorkTriangles.size(); ++t)
        if (!(m_WorkTriangles[t].state & TriangleDeleted))
            survivors.push_back(static_cast<std::int32_t>(t));
    const auto byOrigin = [this](std::int32_t a, std::int32_t b) {
        return m_TriangleOrigins[std::size_t(a)] < m_TriangleOrigins[std::size_t(b)];
    };
    if (!std::is_sorted(survivors.begin(), survivors.end(), byOrigin))
        std::sort(survivors.begin(), survivors.end(), byOrigin);
    m_Triangles.assign(survivors.size(), stSimplifyTriangle{});
    ParallelFor(static_cast<std::uint32_t>(survivors.size()), [&](std::uint32_t s) {
        const stWorkTriangle& t = m_WorkTriangles[std::size_t(survivors[s])];
        stSimplifyTriangle& record = m_Triangles[s];
        for (int c = 0; c < 3; ++c)
        {
            record.vertices[c] = newIndex[std::size_t(t.v[c])];
            record.edgeErrors[c] = t.errors[c];
            record.normal[c] = t.normal[c];
        }
        record.smallestEdge = record.edgeErrors[1] < record.edgeErrors[2] ? 1 : 2;
        if (record.edgeErrors[0] < record.edgeErrors[record.smallestEdge])
            record.smallestEdge = 0;
    });
    ClearWorkingState();
}
