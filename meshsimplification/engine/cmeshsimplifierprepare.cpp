// The set-up of the simplification engine: the working lists in spatial order, the regions of
// the parallel collapses, the quadrics, edge errors, references and border flags.
#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

#include "appkernel/core/system/parallelfor.h"
#include "meshsimplification/engine/cmeshsimplifier.h"

namespace
{
// The order (new position to old index) that groups the items 0 .. n - 1 by bin, keeping their
// order within a bin; binFirst receives where each bin starts (and n at the end). The processor
// ranges count and place their items in parallel, so the order does not depend on the workers.
template <typename BinOf>
std::vector<std::int32_t> GroupByBin(std::uint32_t n, std::uint32_t bins, BinOf binOf,
                                     std::vector<std::int32_t>& binFirst)
{
    // With many bins the counts of all ranges outgrow the caches: each range clears its own, and
    // the counts become slots in parallel, a run of bins per task, each run starting where the
    // items of the runs before it end.
    const std::uint32_t parts = ProcessorCount;
    tWorkList<std::int32_t> next(std::size_t(parts) * bins);
    ParallelForRanges(n, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::int32_t* counts = next.data() + std::size_t(range) * bins;
        std::fill_n(counts, bins, 0);
        for (std::uint32_t i = begin; i < end; ++i)
            ++counts[binOf(i)];
    });
    binFirst.resize(bins + 1);
    std::vector<std::int32_t> runFirst(parts + 1, 0);
    ParallelForRanges(bins, parts, [&](std::uint32_t run, std::uint32_t begin, std::uint32_t end) {
        std::int32_t items = 0;
        for (std::uint32_t range = 0; range < parts; ++range)
            for (std::uint32_t bin = begin; bin < end; ++bin)
                items += next[std::size_t(range) * bins + bin];
        runFirst[run + 1] = items;
    });
    for (std::uint32_t run = 0; run < parts; ++run)
        runFirst[run + 1] += runFirst[run];
    ParallelForRanges(bins, parts, [&](std::uint32_t run, std::uint32_t begin, std::uint32_t end) {
        std::int32_t sum = runFirst[run];
        for (std::uint32_t bin = begin; bin < end; ++bin)
        {
            binFirst[bin] = sum;
            for (std::uint32_t range = 0; range < parts; ++range)
            {
                std::int32_t& slot = next[std::size_t(range) * bins + bin];
                sum += std::exchange(slot, sum);
            }
        }
    });
    binFirst[bins] = runFirst[parts];
    std::vector<std::int32_t> order(n);
    ParallelForRanges(n, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::int32_t* slots = next.data() + std::size_t(range) * bins;
        for (std::uint32_t i = begin; i < end; ++i)
            order[std::size_t(slots[binOf(i)]++)] = static_cast<std::int32_t>(i);
    });
    return order;
}
} // namespace

void cMeshSimplifier::LoadRecords()
{
    m_FilledPositions.resize(m_Vertices.size());
    for (std::size_t i = 0; i < m_Vertices.size(); ++i)
        m_FilledPositions[i] = {m_Vertices[i].position[0], m_Vertices[i].position[1], m_Vertices[i].position[2]};
    m_FilledCorners.resize(m_Triangles.size());
    for (std::size_t t = 0; t < m_Triangles.size(); ++t)
        std::copy_n(m_Triangles[t].vertices, 3, m_FilledCorners[t].v);
    m_Vertices.clear();
    m_Triangles.clear();
}

void cMeshSimplifier::FormRegions()
{
    const auto nV = static_cast<std::uint32_t>(m_FilledPositions.size());
    const auto nT = static_cast<std::uint32_t>(m_FilledCorners.size());
    const std::int64_t size = m_RegionVertices;
    const auto regions = static_cast<std::uint32_t>(std::max<std::int64_t>(1, (std::int64_t(nV) + size - 1) / size));
    std::vector<std::int32_t> newIndex;
    if (regions > 1)
    {
        m_VertexOrigins = SpatialVertexOrder();
        newIndex.resize(nV);
        ParallelFor(nV, [&](std::uint32_t v) { newIndex[std::size_t(m_VertexOrigins[v])] = std::int32_t(v); });
    }
    else
        m_VertexOrigins.clear();
    const auto renumbered = [&](std::int32_t v) { return newIndex.empty() ? v : newIndex[std::size_t(v)]; };
    // The new records are unset: the set-up writes every field (the border flags are 0 until
    // marked, for the first edge errors).
    m_Work.resize(nV);
    ParallelFor(nV, [&](std::uint32_t v) {
        m_Work[v].position = m_FilledPositions[m_VertexOrigins.empty() ? v : std::size_t(m_VertexOrigins[v])];
        m_Work[v].border = 0;
    });
    std::vector<std::int32_t> regionFirst;
    m_TriangleOrigins = GroupByBin(
        nT, regions,
        [&](std::uint32_t t) { return static_cast<std::uint32_t>(renumbered(m_FilledCorners[t].v[0]) / size); },
        regionFirst);
    m_WorkTriangles.resize(nT);
    ParallelFor(nT, [&](std::uint32_t t) {
        const stCorners& filled = m_FilledCorners[std::size_t(m_TriangleOrigins[t])];
        for (int c = 0; c < 3; ++c)
            m_WorkTriangles[t].v[c] = renumbered(filled.v[c]);
    });
    std::vector<stPosition>().swap(m_FilledPositions);
    std::vector<stCorners>().swap(m_FilledCorners);
    m_Regions.resize(regions);
    for (std::uint32_t k = 0; k < regions; ++k)
        m_Regions[k] = {static_cast<std::int32_t>(k * size),
                        static_cast<std::int32_t>(std::min<std::int64_t>(nV, (k + 1) * size)), regionFirst[k],
                        regionFirst[k + 1]};
    m_RegionScratch.assign(regions, stCollapseScratch{});
}

std::vector<std::int32_t> cMeshSimplifier::SpatialVertexOrder() const
{
    // Coarse cubic cells over the bounding box, numbered along a Morton curve: consecutive
    // vertices then lie together, and so do the vertex ranges of the regions. Within a cell the
    // vertices keep their order.
    const auto nV = static_cast<std::uint32_t>(m_FilledPositions.size());
    std::vector<std::array<double, 6>> boxes(ProcessorCount,
                                             {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL});
    ParallelForRanges(nV, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::array<double, 6>& box = boxes[range];
        for (std::uint32_t v = begin; v < end; ++v)
        {
            const stPosition& p = m_FilledPositions[v];
            box = {std::fmin(box[0], p.x), std::fmin(box[1], p.y), std::fmin(box[2], p.z),
                   std::fmax(box[3], p.x), std::fmax(box[4], p.y), std::fmax(box[5], p.z)};
        }
    });
    std::array<double, 6> box = boxes[0];
    for (const std::array<double, 6>& b : boxes)
        for (int a = 0; a < 3; ++a)
        {
            box[a] = std::fmin(box[a], b[a]);
            box[a + 3] = std::fmax(box[a + 3], b[a + 3]);
        }
    constexpr int Bits = 6;
    constexpr double Cells = 1 << Bits;
    const double extent = std::fmax(box[3] - box[0], std::fmax(box[4] - box[1], box[5] - box[2]));
    const double scale = extent > 0 ? Cells / extent : 0;
    const auto cellOf = [&](std::uint32_t v) {
        const stPosition& p = m_FilledPositions[v];
        const double q[3] = {(p.x - box[0]) * scale, (p.y - box[1]) * scale, (p.z - box[2]) * scale};
        std::uint32_t cell = 0;
        for (int a = 0; a < 3; ++a)
        {
            // Anything not finite lands in cell 0.
            const auto c = q[a] >= 0 ? static_cast<std::uint32_t>(std::fmin(q[a], Cells - 1)) : 0u;
            for (int bit = 0; bit < Bits; ++bit)
                cell |= ((c >> bit) & 1u) << (3 * bit + a);
        }
        return cell;
    };
    std::vector<std::int32_t> unused;
    return GroupByBin(nV, 1u << (3 * Bits), cellOf, unused);
}

void cMeshSimplifier::PrepareQuadrics()
{
    if (!m_Vertices.empty() || !m_Triangles.empty())
        LoadRecords();
    FormRegions();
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
    tWorkList<std::array<double, 4>> planes(nT);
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
            // The vertex records are scattered and twice a cache line long: the misses of
            // triangles further on overlap those of this one.
            constexpr std::uint32_t Ahead = 8;
            if (t + Ahead < end)
                for (std::int32_t corner : m_WorkTriangles[t + Ahead].v)
                {
                    __builtin_prefetch(&m_Work[std::size_t(corner)]);
                    __builtin_prefetch(reinterpret_cast<const char*>(&m_Work[std::size_t(corner)]) + 64);
                }
            stWorkTriangle& triangle = m_WorkTriangles[t];
            stPosition unused;
            for (int j = 0; j < 3; ++j)
                triangle.errors[j] = EdgeCost(triangle.v[j], triangle.v[(j + 1) % 3], unused);
            const double least = std::fmin(triangle.errors[0], std::fmin(triangle.errors[1], triangle.errors[2]));
            m_SmallestErrors[t] = ScanKey(least);
            smallest[range] = std::fmin(smallest[range], least);
        }
    });
    m_SmallestError = *std::min_element(smallest.begin(), smallest.end());
}

void cMeshSimplifier::BuildReferences()
{
    // Counted and filled in parallel through atomic counters in compact lists (the vertex records
    // are written once, at the end), then each list sorted by triangle and corner: the lists come
    // out as a fill in triangle order would make them.
    const auto nV = static_cast<std::uint32_t>(m_Work.size());
    const auto nT = static_cast<std::uint32_t>(m_WorkTriangles.size());
    std::vector<std::int32_t> first(std::size_t(nV) + 1, 0);
    ParallelForRanges(nT, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
            for (std::int32_t corner : m_WorkTriangles[t].v)
                std::atomic_ref<std::int32_t>(first[std::size_t(corner)]).fetch_add(1, std::memory_order_relaxed);
    });
    std::vector<std::int32_t> rangeFirst(ProcessorCount + 1, 0);
    ParallelForRanges(nV, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        rangeFirst[range + 1] = std::accumulate(first.begin() + begin, first.begin() + end, 0);
    });
    for (std::uint32_t k = 0; k < ProcessorCount; ++k)
        rangeFirst[k + 1] += rangeFirst[k];
    std::vector<std::int32_t> next(nV);
    ParallelForRanges(nV, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
        std::int32_t sum = rangeFirst[range];
        for (std::uint32_t v = begin; v < end; ++v)
        {
            const std::int32_t count = first[v];
            first[v] = next[v] = sum;
            sum += count;
        }
    });
    first[nV] = rangeFirst[ProcessorCount];
    m_References.resize(3 * std::size_t(nT));
    ParallelForRanges(nT, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t t = begin; t < end; ++t)
            for (std::int32_t c = 0; c < 3; ++c)
            {
                const auto slot = std::atomic_ref<std::int32_t>(next[std::size_t(m_WorkTriangles[t].v[c])])
                                      .fetch_add(1, std::memory_order_relaxed);
                m_References[std::size_t(slot)] = {static_cast<std::int32_t>(t), c};
            }
    });
    ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t v = begin; v < end; ++v)
        {
            std::sort(m_References.begin() + first[v], m_References.begin() + first[v + 1],
                      [](const stTriangleRef& a, const stTriangleRef& b) {
                          return a.triangle != b.triangle ? a.triangle < b.triangle : a.corner < b.corner;
                      });
            m_Work[v].first = first[v];
            m_Work[v].count = first[v + 1] - first[v];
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

void cMeshSimplifier::RebuildReferences()
{
    // The live triangles in their order, copied region by region into new lists.
    const auto regions = static_cast<std::uint32_t>(m_Regions.size());
    std::vector<std::int32_t> regionFirst(regions + 1, 0);
    ParallelForRanges(regions, regions, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
        for (std::int32_t t = m_Regions[k].triangleBegin; t < m_Regions[k].triangleEnd; ++t)
            regionFirst[k + 1] += !(m_WorkTriangles[std::size_t(t)].state & TriangleDeleted);
    });
    for (std::uint32_t k = 0; k < regions; ++k)
        regionFirst[k + 1] += regionFirst[k];
    tWorkList<stWorkTriangle> triangles(static_cast<std::size_t>(regionFirst[regions]));
    tWorkList<float> smallestErrors(triangles.size());
    std::vector<std::int32_t> origins(triangles.size());
    ParallelForRanges(regions, regions, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
        std::size_t live = std::size_t(regionFirst[k]);
        for (std::int32_t t = m_Regions[k].triangleBegin; t < m_Regions[k].triangleEnd; ++t)
            if (!(m_WorkTriangles[std::size_t(t)].state & TriangleDeleted))
            {
                smallestErrors[live] = m_SmallestErrors[std::size_t(t)];
                origins[live] = m_TriangleOrigins[std::size_t(t)];
                triangles[live++] = m_WorkTriangles[std::size_t(t)];
            }
        m_Regions[k].triangleBegin = regionFirst[k];
        m_Regions[k].triangleEnd = regionFirst[k + 1];
    });
    m_WorkTriangles.swap(triangles);
    m_SmallestErrors.swap(smallestErrors);
    m_TriangleOrigins.swap(origins);
    BuildReferences();
}
