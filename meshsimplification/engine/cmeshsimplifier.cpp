#include "meshsimplification/engine/cmeshsimplifier.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>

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
    m_SmallestErrors[t] = std::fmin(triangle.errors[0], std::fmin(triangle.errors[1], triangle.errors[2]));
}

void cMeshSimplifier::ClearDirtyFlags(stCollapseScratch& scratch)
{
    for (std::int32_t t : scratch.dirty)
        m_WorkTriangles[t].state &= static_cast<std::uint8_t>(~TriangleDirty);
    scratch.dirty.clear();
}

void cMeshSimplifier::LoadRecords()
{
    m_Work.assign(m_Vertices.size(), stWorkVertex{});
    for (std::size_t i = 0; i < m_Vertices.size(); ++i)
        m_Work[i].position = {m_Vertices[i].position[0], m_Vertices[i].position[1], m_Vertices[i].position[2]};
    m_WorkTriangles.assign(m_Triangles.size(), stWorkTriangle{});
    for (std::size_t t = 0; t < m_Triangles.size(); ++t)
        std::copy_n(m_Triangles[t].vertices, 3, m_WorkTriangles[t].v);
    m_Vertices.clear();
    m_Triangles.clear();
}

void cMeshSimplifier::PrepareQuadrics()
{
    if (!m_Vertices.empty() || !m_Triangles.empty())
        LoadRecords();
    BuildReferences();
    ComputeNormalsAndQuadrics();
    ComputeEdgeErrors();
    MarkBorders();
}

void cMeshSimplifier::ComputeNormalsAndQuadrics()
{
    // The plane of every triangle first, then each vertex sums the planes of its triangles in
    // triangle order (its reference list's order): the same sums as adding triangle by triangle.
    const auto nT = static_cast<std::uint32_t>(m_WorkTriangles.size());
    std::vector<std::array<double, 4>> planes(nT);
    ParallelForRanges(nT, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
        {
            stWorkTriangle& triangle = m_WorkTriangles[t];
            const stPosition& p0 = m_Work[triangle.v[0]].position;
            const stPosition& p1 = m_Work[triangle.v[1]].position;
            const stPosition& p2 = m_Work[triangle.v[2]].position;
            const double u[3] = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
            const double v[3] = {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
            double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (length >= DBL_EPSILON)
                for (double& c : n)
                    c /= length;
            for (int c = 0; c < 3; ++c)
                triangle.normal[c] = float(n[c]);
            triangle.state = 0;
            planes[t] = {n[0], n[1], n[2], -(n[0] * p0.x + n[1] * p0.y + n[2] * p0.z)};
        }
    });
    ParallelForRanges(static_cast<std::uint32_t>(m_Work.size()),
                      [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                          for (std::uint32_t v = begin; v < end; ++v)
                          {
                              stWorkVertex& vertex = m_Work[v];
                              vertex.quadric = stQuadric{};
                              for (std::int32_t k = 0; k < vertex.count; ++k)
                              {
                                  const std::array<double, 4>& p = planes[m_References[vertex.first + k].triangle];
                                  vertex.quadric += stQuadric::FromPlane(p[0], p[1], p[2], p[3]);
                              }
                          }
                      });
}

void cMeshSimplifier::ComputeEdgeErrors()
{
    // Every border flag is still 0 here, so these errors never use the border rule.
    const auto nT = static_cast<std::uint32_t>(m_WorkTriangles.size());
    m_SmallestErrors.resize(nT);
    std::vector<double> smallest(ProcessorCount, FLT_MAX);
    ParallelForRanges(nT, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
        {
            stWorkTriangle& triangle = m_WorkTriangles[t];
            stPosition unused;
            for (int j = 0; j < 3; ++j)
                triangle.errors[j] = EdgeCost(triangle.v[j], triangle.v[(j + 1) % 3], unused);
            m_SmallestErrors[t] = std::fmin(triangle.errors[0], std::fmin(triangle.errors[1], triangle.errors[2]));
            smallest[range] = std::fmin(smallest[range], m_SmallestErrors[t]);
        }
    });
    m_SmallestError = *std::min_element(smallest.begin(), smallest.end());
}

void cMeshSimplifier::BuildReferences()
{
    // Counted and filled in parallel through atomic counters, then each list sorted by triangle
    // and corner: the lists come out as a fill in triangle order would make them.
    const auto nV = static_cast<std::uint32_t>(m_Work.size());
    const auto nT = static_cast<std::uint32_t>(m_WorkTriangles.size());
    ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t v = begin; v < end; ++v)
            m_Work[v].first = m_Work[v].count = 0;
    });
    ParallelForRanges(nT, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
            for (std::int32_t corner : m_WorkTriangles[t].v)
                std::atomic_ref<std::int32_t>(m_Work[corner].count).fetch_add(1, std::memory_order_relaxed);
    });
    std::vector<std::int32_t> rangeFirst(ProcessorCount + 1, 0);
    ParallelForRanges(nV, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::int32_t sum = 0;
        for (std::uint32_t v = begin; v < end; ++v)
            sum += m_Work[v].count;
        rangeFirst[range + 1] = sum;
    });
    for (std::uint32_t k = 0; k < ProcessorCount; ++k)
        rangeFirst[k + 1] += rangeFirst[k];
    ParallelForRanges(nV, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::int32_t first = rangeFirst[range];
        for (std::uint32_t v = begin; v < end; ++v)
        {
            m_Work[v].first = first;
            first += m_Work[v].count;
            m_Work[v].count = 0;
        }
    });
    m_References.resize(3 * std::size_t(nT));
    ParallelForRanges(nT, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
            for (std::int32_t c = 0; c < 3; ++c)
            {
                stWorkVertex& v = m_Work[m_WorkTriangles[t].v[c]];
                const std::int32_t slot =
                    v.first + std::atomic_ref<std::int32_t>(v.count).fetch_add(1, std::memory_order_relaxed);
                m_References[std::size_t(slot)] = {static_cast<std::int32_t>(t), c};
            }
    });
    ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t v = begin; v < end; ++v)
        {
            stTriangleRef* refs = m_References.data() + m_Work[v].first;
            std::sort(refs, refs + m_Work[v].count, [](const stTriangleRef& a, const stTriangleRef& b) {
                return a.triangle != b.triangle ? a.triangle < b.triangle : a.corner < b.corner;
            });
        }
    });
}

void cMeshSimplifier::MarkBorders()
{
    // A vertex lies on an open edge when some vertex of its fan (itself included) occurs exactly
    // once among the corners of the fan's triangles. The count is symmetric between two vertices,
    // so each vertex can decide for itself.
    ParallelForRanges(static_cast<std::uint32_t>(m_Work.size()),
                      [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                          std::vector<std::int32_t> vids, vcount;
                          for (std::uint32_t v = begin; v < end; ++v)
                          {
                              vids.clear();
                              vcount.clear();
                              stWorkVertex& vertex = m_Work[v];
                              for (std::int32_t k = 0; k < vertex.count; ++k)
                                  for (std::int32_t corner : m_WorkTriangles[m_References[vertex.first + k].triangle].v)
                                  {
                                      const auto found = std::find(vids.begin(), vids.end(), corner);
                                      if (found == vids.end())
                                      {
                                          vids.push_back(corner);
                                          vcount.push_back(1);
                                      }
                                      else
                                          ++vcount[std::size_t(found - vids.begin())];
                                  }
                              vertex.border = std::find(vcount.begin(), vcount.end(), 1) != vcount.end();
                          }
                      });
}

bool cMeshSimplifier::IsFlipped(const stPosition& position, std::int32_t i1, std::int32_t first, std::int32_t count,
                                std::vector<std::uint8_t>& removed) const
{
    for (std::int32_t k = 0; k < count; ++k)
    {
        const stTriangleRef& ref = m_References[first + k];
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
    for (std::int32_t k = 0; k < count; ++k)
    {
        // Indexed each time: the appends below may move the list.
        const stTriangleRef ref = m_References[first + k];
        std::uint8_t& state = m_WorkTriangles[ref.triangle].state;
        if (state & TriangleDeleted)
            continue;
        if (removed[k])
        {
            state |= TriangleDeleted;
            m_SmallestErrors[ref.triangle] = HUGE_VAL;
            ++scratch.deleted;
            continue;
        }
        m_WorkTriangles[ref.triangle].v[ref.corner] = i0;
        if (!(state & TriangleDirty))
            scratch.dirty.push_back(ref.triangle);
        state |= TriangleDirty;
        UpdateEdgeErrors(ref.triangle, i0, scratch);
        m_References.push_back(ref);
    }
}

void cMeshSimplifier::Collapse(std::int32_t i0, std::int32_t i1, const stPosition& position, stCollapseScratch& scratch)
{
    stWorkVertex& span = m_Work[i0];
    const stWorkVertex& v1 = m_Work[i1];
    span.position = position;
    span.quadric = v1.quadric + span.quadric;
    scratch.costs.clear();
    const std::size_t start = m_References.size();
    ReattachTriangles(i0, span.first, span.count, scratch.removed0, scratch);
    ReattachTriangles(i0, v1.first, v1.count, scratch.removed1, scratch);
    const auto k = static_cast<std::int32_t>(m_References.size() - start);
    if (k > span.count)
        span.first = static_cast<std::int32_t>(start);
    else
    {
        // The new list fits the old slots: reuse them and give the appended records back.
        std::copy(m_References.begin() + static_cast<std::ptrdiff_t>(start), m_References.end(),
                  m_References.begin() + span.first);
        m_References.resize(start);
    }
    span.count = k;
}

void cMeshSimplifier::RebuildReferences()
{
    // The live triangles in their order, copied range by range into new lists.
    const auto nT = static_cast<std::uint32_t>(m_WorkTriangles.size());
    std::vector<std::uint32_t> rangeFirst(ProcessorCount + 1, 0);
    ParallelForRanges(nT, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
            rangeFirst[range + 1] += !(m_WorkTriangles[t].state & TriangleDeleted);
    });
    for (std::uint32_t k = 0; k < ProcessorCount; ++k)
        rangeFirst[k + 1] += rangeFirst[k];
    std::vector<stWorkTriangle> triangles(rangeFirst[ProcessorCount]);
    std::vector<double> smallestErrors(triangles.size());
    ParallelForRanges(nT, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::uint32_t live = rangeFirst[range];
        for (std::uint32_t t = begin; t < end; ++t)
            if (!(m_WorkTriangles[t].state & TriangleDeleted))
            {
                smallestErrors[live] = m_SmallestErrors[t];
                triangles[live++] = m_WorkTriangles[t];
            }
    });
    m_WorkTriangles.swap(triangles);
    m_SmallestErrors.swap(smallestErrors);
    BuildReferences();
}

void cMeshSimplifier::TryCollapse(std::int32_t i, double threshold, stCollapseScratch& scratch)
{
    const stWorkTriangle& triangle = m_WorkTriangles[i];
    if (triangle.state)
        return; // deleted or dirty
    const double* errors = triangle.errors;
    // Ascending errors; the higher edge first on equal errors.
    int order[3] = {2, 1, 0};
    for (int a = 1; a < 3; ++a)
        for (int b = a; b > 0 && errors[order[b]] < errors[order[b - 1]]; --b)
            std::swap(order[b], order[b - 1]);
    for (int j : order)
    {
        if (!(errors[j] < threshold))
            continue;
        const std::int32_t i0 = triangle.v[j];
        const std::int32_t i1 = triangle.v[(j + 1) % 3];
        const stWorkVertex& v0 = m_Work[i0];
        const stWorkVertex& v1 = m_Work[i1];
        if (v0.border || v1.border)
            continue;
        stPosition position;
        EdgeCost(i0, i1, position);
        scratch.removed0.assign(std::size_t(v0.count), 0);
        scratch.removed1.assign(std::size_t(v1.count), 0);
        if (IsFlipped(position, i1, v0.first, v0.count, scratch.removed0) ||
            IsFlipped(position, i0, v1.first, v1.count, scratch.removed1))
            continue;
        // The triangle's record changes with the collapse: the loop ends here.
        Collapse(i0, i1, position, scratch);
        return;
    }
}

void cMeshSimplifier::Prefetch(std::int32_t t, int stage) const
{
    // Each stage reads what the previous one brought in and asks for the next level: the
    // triangle, the two vertices of its cheapest edge, their reference lists, the triangles
    // around them and those triangles' vertices.
    const stWorkTriangle& triangle = m_WorkTriangles[t];
    const int j = triangle.errors[0] <= triangle.errors[1] && triangle.errors[0] <= triangle.errors[2] ? 0
                  : triangle.errors[1] <= triangle.errors[2]                                           ? 1
                                                                                                       : 2;
    const std::int32_t ends[2] = {triangle.v[j], triangle.v[(j + 1) % 3]};
    for (std::int32_t v : ends)
    {
        const stWorkVertex& vertex = m_Work[v];
        if (stage == 1)
        {
            __builtin_prefetch(&vertex);
            __builtin_prefetch(reinterpret_cast<const char*>(&vertex) + 64);
            continue;
        }
        if (stage == 2)
        {
            if (vertex.count > 0)
            {
                __builtin_prefetch(m_References.data() + vertex.first);
                __builtin_prefetch(m_References.data() + vertex.first + vertex.count - 1);
            }
            continue;
        }
        for (std::int32_t k = 0; k < vertex.count; ++k)
        {
            const stTriangleRef& ref = m_References[vertex.first + k];
            if (stage == 3)
            {
                __builtin_prefetch(&m_WorkTriangles[ref.triangle]);
                continue;
            }
            for (std::int32_t corner : m_WorkTriangles[ref.triangle].v)
            {
                __builtin_prefetch(&m_Work[corner]);
                __builtin_prefetch(reinterpret_cast<const char*>(&m_Work[corner]) + 64);
            }
        }
    }
}

void cMeshSimplifier::SweepTriangles(std::int32_t begin, std::int32_t end, double threshold, std::int32_t toDelete,
                                     stCollapseScratch& scratch)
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
            if (m_SmallestErrors[next] <= threshold)
            {
                queue[(head + size++) % Depth] = next;
                __builtin_prefetch(&m_WorkTriangles[next]);
            }
            ++next;
        }
        if (size == 0)
            break;
        for (int stage = 1; stage < 4; ++stage)
            if (StageAt[stage] < size)
                Prefetch(queue[(head + StageAt[stage]) % Depth], stage);
        if (size > 1)
            Prefetch(queue[(head + 1) % Depth], 4);
        const std::int32_t i = queue[head];
        head = (head + 1) % Depth;
        --size;
        TryCollapse(i, threshold, scratch);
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
    for (int pass = 0; pass < MaximumPasses; ++pass)
    {
        if (n - scratch.deleted <= target)
            break;
        m_Passes = pass + 1;
        // Every dirty flag is cleared at the start of a pass; only the triangles the last pass
        // changed can hold one. The rebuild below moves triangles, so this comes first.
        ClearDirtyFlags(scratch);
        if (pass > 0 && pass % 20 == 0)
            RebuildReferences();
        if (scratch.deleted > nextMark)
        {
            m_Progress->SetPosition(scratch.deleted);
            nextMark += step;
        }
        const double threshold = 1e-9 * std::pow(double(pass + 3), aggressiveness);
        if (m_SmallestError > threshold)
            continue;
        SweepTriangles(0, static_cast<std::int32_t>(m_WorkTriangles.size()), threshold, n - target, scratch);
    }
    ClearDirtyFlags(scratch);
    PackResult();
}

void cMeshSimplifier::PackResult()
{
    // Survivors keep their relative order; a vertex's new index is the number of used vertices
    // before it.
    std::vector<std::int32_t> newIndex(m_Work.size(), 0);
    std::size_t live = 0;
    for (const stWorkTriangle& t : m_WorkTriangles)
        if (!(t.state & TriangleDeleted))
        {
            for (std::int32_t corner : t.v)
                newIndex[corner] = 1;
            ++live;
        }
    std::int32_t used = 0;
    for (std::int32_t& index : newIndex)
        index = index ? used++ : -1;
    m_Vertices.assign(std::size_t(used), stSimplifyVertex{});
    for (std::size_t v = 0; v < newIndex.size(); ++v)
        if (newIndex[v] >= 0)
        {
            const stWorkVertex& work = m_Work[v];
            stSimplifyVertex& record = m_Vertices[std::size_t(newIndex[v])];
            record.position[0] = work.position.x;
            record.position[1] = work.position.y;
            record.position[2] = work.position.z;
            record.quadric = work.quadric;
            record.border = work.border;
        }
    m_Triangles.assign(live, stSimplifyTriangle{});
    live = 0;
    for (const stWorkTriangle& t : m_WorkTriangles)
        if (!(t.state & TriangleDeleted))
        {
            stSimplifyTriangle& record = m_Triangles[live++];
            for (int c = 0; c < 3; ++c)
            {
                record.vertices[c] = newIndex[std::size_t(t.v[c])];
                record.edgeErrors[c] = t.errors[c];
                record.normal[c] = t.normal[c];
            }
            record.smallestEdge = record.edgeErrors[1] < record.edgeErrors[2] ? 1 : 2;
            if (record.edgeErrors[0] < record.edgeErrors[record.smallestEdge])
                record.smallestEdge = 0;
        }
    ClearWorkingState();
}
