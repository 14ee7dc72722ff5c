// Neighbour links of cMesh and the neighbourhood queries built on them.

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/stoctantcell.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/core/system/workingarray.h"

namespace
{
constexpr std::uint32_t kNoVertex = 0xFFFFFFFF;

// A directed edge (3 * triangle + edge number) while its list is linked, with the higher vertex of
// the pair in the upper half: sorting a list groups the edges of each vertex pair.
using tListedEdge = std::uint64_t;

std::uint32_t HigherOf(tListedEdge e) { return static_cast<std::uint32_t>(e >> 32); }
std::uint32_t EdgeOf(tListedEdge e) { return static_cast<std::uint32_t>(e); }

// The edges listed at each vertex are counted by runs: a range keeps the vertices it met last in a
// table (by index modulo its size, room for the few rows of vertices a scan-ordered mesh has in
// use at once) and adds a vertex's count to the shared counter once, when another vertex takes its
// place, instead of once per edge: meshes list nearby triangles together, so most counts are added
// once or twice. Each run logs where its edges start within
// the vertex's list, and the fill pass, which meets the same vertices in the same order and so
// starts its runs at the same places, takes them from that log without touching the counters.
constexpr std::uint32_t kRunSlots = 16384;

// The table of a range of triangles: kRunSlots, or fewer for a range that cannot meet as many
// vertices, so that the small ranges of a small mesh do not each set up and sweep the full
// table. A power of two, so that a slot is found by a mask; both passes size it alike.
std::uint32_t RunSlotsFor(std::uint32_t triangles) { return std::bit_ceil(std::clamp(3 * triangles, 1u, kRunSlots)); }

class cRunCounter
{
public:
    cRunCounter(std::uint32_t slots, std::uint32_t* counts, std::vector<std::uint32_t>& log)
        : m_Runs(slots, stRun{kNoVertex, 0, 0}), m_Mask(slots - 1), m_Counts(counts), m_Log(log)
    {
    }
    void Add(std::uint32_t vertex, std::uint32_t n)
    {
        stRun& run = m_Runs[vertex & m_Mask];
        if (run.vertex != vertex)
            Open(run, vertex);
        run.count += n;
    }

    // Adds the counts of the runs still open.
    void Finish()
    {
        for (const stRun& run : m_Runs)
            Close(run);
    }

private:
    struct stRun
    {
        std::uint32_t vertex;
        std::uint32_t count;
        std::uint32_t log;
    };

    [[gnu::noinline]] void Open(stRun& run, std::uint32_t vertex)
    {
        Close(run);
        run = {vertex, 0, static_cast<std::uint32_t>(m_Log.size())};
        m_Log.push_back(0);
    }

    void Close(const stRun& run)
    {
        if (run.vertex != kNoVertex)
            m_Log[run.log] =
                std::atomic_ref<std::uint32_t>(m_Counts[run.vertex]).fetch_add(run.count, std::memory_order_relaxed);
    }

    std::vector<stRun> m_Runs;
    std::uint32_t m_Mask;
    std::uint32_t* m_Counts;
    std::vector<std::uint32_t>& m_Log;
};

class cRunPlacer
{
public:
    cRunPlacer(std::uint32_t slots, const std::uint32_t* listStart, const std::vector<std::uint32_t>& log)
        : m_Runs(slots, stRun{kNoVertex, 0}), m_Mask(slots - 1), m_ListStart(listStart), m_Log(log)
    {
    }

    // The first of the n slots of the next edges at vertex.
    std::uint32_t Take(std::uint32_t vertex, std::uint32_t n)
    {
        stRun& run = m_Runs[vertex & m_Mask];
        if (run.vertex != vertex)
            run = {vertex, m_ListStart[vertex] + m_Log[m_Next++]};
        return std::exchange(run.slot, run.slot + n);
    }

private:
    struct stRun
    {
        std::uint32_t vertex;
        std::uint32_t slot;
    };

    std::vector<stRun> m_Runs;
    std::uint32_t m_Mask;
    const std::uint32_t* m_ListStart;
    const std::vector<std::uint32_t>& m_Log;
    std::size_t m_Next = 0;
};

// The two edges at a triangle's lowest corner index go to that corner's list together, the third
// to the lower of its own two: two counter updates per triangle instead of three.
struct stTriangleEdges
{
    explicit stTriangleEdges(const std::uint32_t* c)
        : lowestCorner(c[1] < c[0] ? (c[2] < c[1] ? 2 : 1) : (c[2] < c[0] ? 2 : 0)), lowest(c[lowestCorner]),
          thirdLower(std::min(c[(lowestCorner + 1) % 3], c[(lowestCorner + 2) % 3])),
          highest(std::max(c[(lowestCorner + 1) % 3], c[(lowestCorner + 2) % 3]))
    {
    }

    bool AllInRange(std::uint32_t vertexCount) const { return highest < vertexCount; }

    std::uint32_t lowestCorner;
    std::uint32_t lowest;
    std::uint32_t thirdLower;
    std::uint32_t highest;
};

void SortList(tListedEdge* first, tListedEdge* last)
{
    // An empty list may have no storage at all, where first + 1 would not be a pointer.
    if (last - first < 2)
        return;
    if (last - first > 16)
    {
        std::sort(first, last);
        return;
    }
    for (tListedEdge* i = first + 1; i < last; ++i)
    {
        const tListedEdge e = *i;
        tListedEdge* j = i;
        for (; j > first && j[-1] > e; --j)
            *j = j[-1];
        *j = e;
    }
}

// The vertex pairs of three edges or more that one range met, with their edges in index order.
struct stCrowdedPairs
{
    struct stPair
    {
        std::uint32_t lower;
        std::uint32_t higher;
        std::uint32_t first;
        std::uint32_t count;
    };

    void Add(std::uint32_t lower, std::uint32_t higher, const tListedEdge* first, const tListedEdge* last)
    {
        pairs.push_back(
            {lower, higher, static_cast<std::uint32_t>(edges.size()), static_cast<std::uint32_t>(last - first)});
        for (; first < last; ++first)
            edges.push_back(EdgeOf(*first));
    }

    std::vector<stPair> pairs;
    std::vector<std::uint32_t> edges;
};

// Where three or more edges meet on one vertex pair, which of them are linked follows the order in
// which triangles are taken: by rank, then by index, each triangle's edges in turn. The rank comes
// from an 8 x 8 x 8 split of the box (cell codes of three octal digits, the coarsest first): 0 when
// the corners lie in one cell, 1 in one block of 8 cells, 2 in one of 64, else (or with a corner
// out of range) 3. It is the order of a matching split into parallel work by those blocks; it is
// kept so that such meshes link as they always have.
class cTriangleRanks
{
public:
    cTriangleRanks(const tAlignedBBox<float>& box, const cVertexChunkView& vertices, const std::uint32_t* corners,
                   unsigned vertexCount)
        : m_Root(box), m_Vertices(vertices), m_Corners(corners), m_VertexCount(vertexCount)
    {
        m_Root.Subdivide(2);
    }

    unsigned Rank(std::uint32_t triangle) const
    {
        int cell[3];
        for (int k = 0; k < 3; ++k)
        {
            const std::uint32_t index = m_Corners[3 * std::size_t(triangle) + k];
            if (index >= m_VertexCount)
                return 3;
            const tVertex<float>& v = m_Vertices[index];
            cell[k] = m_Root.FindCellCode(v.x, v.y, v.z, FLT_EPSILON, 0);
        }
        for (unsigned rank = 0, block = 1; rank < 3; ++rank, block *= 8)
            if (cell[0] / block == cell[1] / block && cell[1] / block == cell[2] / block)
                return rank;
        return 3;
    }

private:
    stOctantCell m_Root;
    const cVertexChunkView& m_Vertices;
    const std::uint32_t* m_Corners;
    unsigned m_VertexCount;
};

// Writes the links of directed edges into their triangles.
class cEdgeLinker
{
public:
    explicit cEdgeLinker(const cTriangleChunkView& triangles) : m_Triangles(triangles) {}

    void Link(std::uint32_t a, std::uint32_t b) const
    {
        cMeshTriangle& ta = m_Triangles[a / 3];
        cMeshTriangle& tb = m_Triangles[b / 3];
        ta.neighbours[a % 3] = &tb;
        ta.neighbourEdges[a % 3] = static_cast<std::uint8_t>(b % 3);
        tb.neighbours[b % 3] = &ta;
        tb.neighbourEdges[b % 3] = static_cast<std::uint8_t>(a % 3);
    }

    void Unlink(std::uint32_t a) const
    {
        cMeshTriangle& t = m_Triangles[a / 3];
        t.neighbours[a % 3] = nullptr;
        t.neighbourEdges[a % 3] = cMeshTriangle::NoNeighbourEdge;
    }

private:
    const cTriangleChunkView& m_Triangles;
};

// The edges of one vertex pair (lower, higher) taken in order: an edge meets the first edge ever
// taken in the opposite direction (on a pair of one vertex, the first edge at all). If there is
// none, it waits for one, unless an edge of its own direction came first; if that first edge is
// still free the two are linked, and if it is linked already this edge is left without a neighbour.
// An edge that waits and is never met keeps whatever link it had.
void LinkCrowdedPair(const cEdgeLinker& linker, const std::uint32_t* corners, std::uint32_t lower, std::uint32_t higher,
                     const std::vector<std::uint32_t>& ordered)
{
    struct stFirst
    {
        std::uint32_t edge = 0;
        bool seen = false;
        bool linked = false;
    } first[2];
    for (const std::uint32_t edge : ordered)
    {
        const unsigned direction = corners[edge] == lower ? 0 : 1;
        const unsigned opposite = lower == higher ? direction : 1 - direction;
        stFirst& other = first[opposite];
        if (!other.seen)
        {
            if (!first[direction].seen)
                first[direction] = {edge, true, false};
        }
        else if (other.linked)
            linker.Unlink(edge);
        else
        {
            linker.Link(edge, other.edge);
            other.linked = true;
        }
    }
}

unsigned char FindCorner(const cMeshTriangle& t, const tVertex<float>* c, unsigned char previous)
{
    for (unsigned char i = 0; i < 3; ++i)
        if (t.corners[i] == c)
            return i;
    return previous;
}

bool CarriesAll(const cMeshTriangle& t, std::uint32_t bit)
{
    return (t.corners[0]->flags & bit) && (t.corners[1]->flags & bit) && (t.corners[2]->flags & bit);
}
} // namespace

bool cMesh::BuildTopology()
{
    const cVertexChunkView vertices(*m_Vertices);
    const cTriangleChunkView triangles(*m_Triangles);
    const unsigned nV = vertices.GetCount();
    const unsigned nT = triangles.GetCount();
    if (3ull * nT > 0xFFFFFFFFull)
        return false;
    if (!m_BoxValid)
        ComputeBoundingBox();
    const cSerialLoops serial(IsSerialFinish());
    try
    {
        // Four ranges a processor, taken as workers come free: beside other busy processes a
        // worker that loses its core holds up a quarter of its share, not all of it. No more
        // ranges than triangles: the rest would be empty. The links do not depend on the split.
        const std::uint32_t parts = std::clamp(nT, 1u, 4 * ProcessorCount);
        // Corner indices once, so the passes below read arrays instead of chasing pointers, and
        // the number of directed edges listed at each vertex. A triangle already fully linked is
        // left alone: its corners read as out of range, so none of its edges take part.
        const auto corners = MakeWorkingArray<std::uint32_t>(3 * std::size_t(nT));
        const auto listStart = MakeWorkingArray<std::uint32_t>(std::size_t(nV) + 1);
        ParallelForRanges(nV, parts, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            std::fill(listStart.get() + begin, listStart.get() + end, 0u);
        });
        std::vector<std::vector<std::uint32_t>> runLogs(parts);
        ParallelForRanges(nT, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            runLogs[range].reserve((end - begin) / 2);
            cRunCounter counter(RunSlotsFor(end - begin), listStart.get(), runLogs[range]);
            for (std::uint32_t j = begin; j < end; ++j)
            {
                cMeshTriangle& t = triangles[j];
                // Written only when set: a store would make every record's line dirty, and writing
                // them all back costs as much as the pass.
                if (t.IsMarked())
                    t.ClearMark();
                const bool linked = t.neighbours[0] && t.neighbours[1] && t.neighbours[2];
                std::uint32_t* c = &corners[3 * std::size_t(j)];
                for (int k = 0; k < 3; ++k)
                    c[k] = linked ? kNoVertex : t.corners[k]->index;
                const stTriangleEdges edges(c);
                if (edges.AllInRange(nV))
                {
                    counter.Add(edges.lowest, 2);
                    counter.Add(edges.thirdLower, 1);
                }
                else
                    for (int k = 0; k < 3; ++k)
                    {
                        const std::uint32_t a = c[k], b = c[(k + 1) % 3];
                        if (a < nV && b < nV)
                            counter.Add(std::min(a, b), 1);
                    }
            }
            counter.Finish();
        });

        // Each vertex's count becomes the start of its list: sums of the ranges, then each range
        // from the sum of those before it.
        std::vector<std::uint32_t> rangeStart(std::size_t(parts) + 1, 0);
        ParallelForRanges(nV, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t sum = 0;
            for (std::uint32_t v = begin; v < end; ++v)
                sum += listStart[v];
            rangeStart[range + 1] = sum;
        });
        for (std::uint32_t range = 0; range < parts; ++range)
            rangeStart[range + 1] += rangeStart[range];
        ParallelForRanges(nV, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t sum = rangeStart[range];
            for (std::uint32_t v = begin; v < end; ++v)
                sum += std::exchange(listStart[v], sum);
        });
        listStart[nV] = rangeStart[parts];

        // Every directed edge into the list of its lower vertex.
        const auto listed = MakeWorkingArray<std::uint32_t>(rangeStart[parts]);
        ParallelForRanges(nT, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            cRunPlacer placer(RunSlotsFor(end - begin), listStart.get(), runLogs[range]);
            for (std::uint32_t j = begin; j < end; ++j)
            {
                const std::uint32_t* c = &corners[3 * std::size_t(j)];
                const stTriangleEdges edges(c);
                if (edges.AllInRange(nV))
                {
                    const std::uint32_t m = edges.lowestCorner;
                    const std::uint32_t slot = placer.Take(edges.lowest, 2);
                    listed[slot] = 3 * j + m;
                    listed[slot + 1] = 3 * j + (m + 2) % 3;
                    listed[placer.Take(edges.thirdLower, 1)] = 3 * j + (m + 1) % 3;
                    continue;
                }
                for (std::uint32_t k = 0; k < 3; ++k)
                {
                    const std::uint32_t a = c[k], b = c[(k + 1) % 3];
                    if (a < nV && b < nV)
                        listed[placer.Take(std::min(a, b), 1)] = 3 * j + k;
                }
            }
        });
        runLogs.clear();

        // Each list sorted by the other vertex, so the edges of one vertex pair lie together (in
        // index order). A pair of opposite edges is linked; two edges of one direction stay open,
        // and so does a lone edge. Every edge belongs to one list, so the lists are linked in
        // parallel; pairs with three edges or more are set aside.
        const cEdgeLinker linker(triangles);
        std::vector<stCrowdedPairs> crowded(parts);
        ParallelForRanges(nV, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            std::vector<tListedEdge> list;
            for (std::uint32_t v = begin; v < end; ++v)
            {
                const std::uint32_t first = listStart[v];
                list.resize(listStart[v + 1] - first);
                // One end of each edge is v, so a ^ b ^ v is the other.
                for (std::size_t i = 0; i < list.size(); ++i)
                {
                    const std::uint32_t edge = listed[first + i];
                    const std::uint32_t a = corners[edge], b = corners[edge % 3 == 2 ? edge - 2 : edge + 1];
                    list[i] = (tListedEdge(a ^ b ^ v) << 32) | edge;
                }
                SortList(list.data(), list.data() + list.size());
                const tListedEdge* const last = list.data() + list.size();
                for (const tListedEdge* group = list.data(); group < last;)
                {
                    const std::uint32_t higher = HigherOf(*group);
                    const tListedEdge* next = group + 1;
                    while (next < last && HigherOf(*next) == higher)
                        ++next;
                    if (next - group == 2)
                    {
                        const std::uint32_t a = EdgeOf(group[0]), b = EdgeOf(group[1]);
                        if (higher == v || corners[a] != corners[b])
                            linker.Link(a, b);
                    }
                    else if (next - group > 2)
                        crowded[range].Add(v, higher, group, next);
                    group = next;
                }
            }
        });

        if (std::any_of(crowded.begin(), crowded.end(), [](const stCrowdedPairs& c) { return !c.pairs.empty(); }))
        {
            // Positions are local, so a placed mesh is split by its local box.
            tAlignedBBox<float> local;
            if (m_Placement == tMatrix34d())
                local = m_BoundingBox;
            else
                ComputeBoundingBoxInFrame(local, tMatrix34d());
            const cTriangleRanks ranks(local, vertices, corners.get(), nV);
            ParallelForRanges(parts, parts, [&](std::uint32_t range, std::uint32_t, std::uint32_t) {
                std::vector<std::pair<unsigned, std::uint32_t>> ranked;
                std::vector<std::uint32_t> ordered;
                const stCrowdedPairs& c = crowded[range];
                for (const stCrowdedPairs::stPair& pair : c.pairs)
                {
                    ranked.clear();
                    for (std::uint32_t i = pair.first; i < pair.first + pair.count; ++i)
                        ranked.emplace_back(ranks.Rank(c.edges[i] / 3), c.edges[i]);
                    std::sort(ranked.begin(), ranked.end());
                    ordered.clear();
                    for (const auto& [rank, edge] : ranked)
                        ordered.push_back(edge);
                    LinkCrowdedPair(linker, corners.get(), pair.lower, pair.higher, ordered);
                }
            });
        }
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    topologyValid = 1;
    return true;
}

void cMesh::MarkBoundaryVertices(unsigned bits)
{
    ClearVertexFlagBits(bits);
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        const cMeshTriangle& t = triangles[i];
        for (int k = 0; k < 3; ++k)
            if (!t.neighbours[k])
            {
                t.corners[k]->flags |= bits;
                t.corners[(k + 1) % 3]->flags |= bits;
            }
    }
}

unsigned cMesh::GetBoundaryVertices(std::deque<tVertex<float>*>& out)
{
    out.clear();
    std::vector<tVertex<float>*> ends;
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        const cMeshTriangle& t = triangles[i];
        for (int k = 0; k < 3; ++k)
            if (!t.neighbours[k])
            {
                ends.push_back(t.corners[k]);
                ends.push_back(t.corners[(k + 1) % 3]);
            }
    }
    std::sort(ends.begin(), ends.end(), std::less<tVertex<float>*>());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    out.assign(ends.begin(), ends.end());
    return static_cast<unsigned>(out.size());
}

unsigned cMesh::GetBoundaryPolylines(std::vector<tPolyline<tVertex<float>>>& out, bool selectedOnly)
{
    out.clear();
    if (!IsTopologyValid())
        BuildTopology();
    IndexVertices();
    cEdgeCollection edges;
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        const cMeshTriangle& t = triangles[i];
        if (selectedOnly && !t.IsSelected())
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const cMeshTriangle* n = t.neighbours[k];
            if (!n || (selectedOnly && !n->IsSelected()))
                edges.AddEdge(t.corners[k]->index, t.corners[(k + 1) % 3]->index);
        }
    }
    const tMatrix34d identity;
    tPolyline<tVertex<float>> line;
    while (edges.ExtractPolyline(*this, line, identity))
        out.push_back(line);
    return static_cast<unsigned>(out.size());
}

unsigned cMesh::CollectConnectedVertices(unsigned start, tArray<tVertex<float>*>& out, const unsigned* bit)
{
    if (start >= GetVertexCount())
        return 0;
    return CollectConnectedVertices(GetVertex(start), out, bit);
}

unsigned cMesh::CollectConnectedVertices(tVertex<float>* start, tArray<tVertex<float>*>& out, const unsigned* bit)
{
    out.Clear();
    tFlagBitGuard<tVertex<float>> own;
    std::uint32_t b = 0;
    if (bit)
        b = *bit;
    else if ((b = own.Get()) != 0)
        ClearVertexFlagBits(b);
    if (b == 0)
        return 0;
    const cTriangleChunkView triangles(*m_Triangles);
    cMeshTriangle* first = nullptr;
    for (unsigned i = 0, n = triangles.GetCount(); i < n && !first; ++i)
    {
        cMeshTriangle& t = triangles[i];
        if (t.corners[0] == start || t.corners[1] == start || t.corners[2] == start)
            first = &t;
    }
    if (!first)
        return 0;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(first))
        return 0;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        if (CarriesAll(*t, b))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            cMeshTriangle* n = t->neighbours[k];
            if (n && !CarriesAll(*n, b) && !stack.Add(n))
                return out.GetCount();
            tVertex<float>* c = t->corners[k];
            if (!(c->flags & b))
            {
                if (!out.Add(c))
                    return out.GetCount();
                c->flags |= b;
            }
        }
    }
    return out.GetCount();
}

unsigned cMesh::MarkConnectedVertices(unsigned start, unsigned bit, bool clearFirst)
{
    if (start >= GetVertexCount())
        return 0;
    return MarkConnectedVertices(GetVertex(start), bit, clearFirst);
}

unsigned cMesh::MarkConnectedVertices(tVertex<float>* start, unsigned bit, bool clearFirst)
{
    // Without a bit nothing could be marked and the walk would never end.
    if (!start || bit == 0)
        return 0;
    if (clearFirst)
        ClearVertexFlagBits(bit);
    const cTriangleChunkView triangles(*m_Triangles);
    cMeshTriangle* first = nullptr;
    for (unsigned i = 0, n = triangles.GetCount(); i < n && !first; ++i)
    {
        cMeshTriangle& t = triangles[i];
        for (tVertex<float>* c : t.corners)
            if (c->index == start->index)
            {
                first = &t;
                break;
            }
    }
    if (!first)
        return 0;
    unsigned pushes = 0;
    tArray<cMeshTriangle*> stack;
    if (!stack.Add(first))
        return 0;
    while (!stack.IsEmpty())
    {
        cMeshTriangle* t = stack.Pop();
        if (CarriesAll(*t, bit))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            tVertex<float>* c = t->corners[k];
            if (!(c->flags & bit) && t->neighbours[k])
            {
                if (!stack.Add(t->neighbours[k]))
                    return pushes;
                ++pushes;
            }
            c->flags |= bit;
        }
    }
    return pushes;
}

double cMesh::ComputeArea(const tArray<tVertex<float>*>& list, const double* limit)
{
    if (list.IsEmpty())
        return 0.0;
    tFlagBitGuard<tVertex<float>> guard;
    const std::uint32_t bit = guard.Get();
    if (bit == 0)
        return 0.0;
    ClearVertexFlagBits(bit);
    for (unsigned i = 0, n = list.GetCount(); i < n; ++i)
        list[i]->flags |= bit;
    double sum = 0.0;
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        const cMeshTriangle& t = triangles[i];
        if (!CarriesAll(t, bit))
            continue;
        const tVertex<float>& c0 = *t.corners[0];
        const tVertex<float>& c1 = *t.corners[1];
        const tVertex<float>& c2 = *t.corners[2];
        sum += 0.5 * CrossProduct(c1.GetPosition() - c0.GetPosition(), c2.GetPosition() - c0.GetPosition()).Length();
        if (limit && sum > *limit)
            break;
    }
    return sum;
}

unsigned cMesh::GetVertexOneRing(unsigned char corner, cMeshTriangle* start, bool& boundary,
                                 tArray<tVertex<float>*>& ring, tCornerList* cornerList)
{
    constexpr int kStepLimit = 100;
    constexpr unsigned kOpenFanLimit = 30;
    ring.RemoveAll();
    boundary = false;
    if (cornerList)
        cornerList->clear();
    if (!start || corner > 2)
        return 0;
    const tVertex<float>* c = start->corners[corner];
    const auto append = [&](cMeshTriangle* t, unsigned char k) {
        if (ring.Add(t->corners[k]) && cornerList)
            cornerList->emplace_back(t, k);
    };

    // Back to the first triangle of the fan (or once round a closed fan).
    cMeshTriangle* t = start;
    unsigned char k = corner;
    int steps = 0;
    while (cMeshTriangle* n = t->neighbours[k])
    {
        if (n == start)
            break;
        t = n;
        k = FindCorner(*t, c, k);
        if (++steps > kStepLimit)
            break;
    }
    if (!t->neighbours[k])
        boundary = true;

    // Forward to the start triangle.
    steps = 0;
    while (t && t != start && steps <= kStepLimit)
    {
        append(t, static_cast<unsigned char>((k + 1) % 3));
        cMeshTriangle* n = t->neighbours[(k + 2) % 3];
        if (n)
            k = FindCorner(*n, c, k);
        t = n;
        ++steps;
    }
    if (t && !boundary)
        append(t, static_cast<unsigned char>((k + 1) % 3));
    else if (t)
    {
        // An open fan: on from the start triangle to the other boundary.
        for (;;)
        {
            append(t, static_cast<unsigned char>((k + 1) % 3));
            cMeshTriangle* n = t->neighbours[(k + 2) % 3];
            if (!n)
            {
                append(t, static_cast<unsigned char>((k + 2) % 3));
                break;
            }
            k = FindCorner(*n, c, k);
            t = n;
            if (ring.GetCount() >= kOpenFanLimit)
                break;
        }
    }
    return ring.GetCount();
}

unsigned cMesh::GetNeighbours(unsigned vertex, unsigned char rings, tArray<tVertex<float>*>& out)
{
    if (vertex >= GetVertexCount())
        return 0;
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        for (unsigned char k = 0; k < 3; ++k)
            if (t.corners[k]->index == vertex)
                return RingSearch(GetVertex(vertex), &t, k, rings, out);
    }
    return 0;
}

unsigned cMesh::GetNeighbours(tVertex<float>* vertex, unsigned char rings, tArray<tVertex<float>*>& out)
{
    const cTriangleChunkView triangles(*m_Triangles);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        for (unsigned char k = 0; k < 3; ++k)
            if (t.corners[k] == vertex)
                return RingSearch(vertex, &t, k, rings, out);
    }
    return 0;
}

unsigned cMesh::RingSearch(tVertex<float>* v, cMeshTriangle* t, unsigned char corner, unsigned char rings,
                           tArray<tVertex<float>*>& out)
{
    bool boundary = false;
    if (rings == 1)
        return GetVertexOneRing(corner, t, boundary, out, nullptr);
    out.Clear();
    if (rings == 0)
        return 0;
    // The hidden bit serves as the visited mark; the start vertex gets its own bit back afterwards.
    constexpr std::uint32_t visitedBit = tVertex<float>::FlagHidden;
    const std::uint32_t startHidden = v->flags & visitedBit;
    v->flags |= visitedBit;
    std::vector<tVertex<float>*> visited{v};
    tCornerList places{{t, corner}};
    tArray<tVertex<float>*> ring;
    tCornerList ringCorners;
    std::size_t previousBegin = 0, previousEnd = 1;
    for (unsigned r = 1; r <= rings; ++r)
    {
        for (std::size_t i = previousBegin; i < previousEnd; ++i)
        {
            const auto [tri, k] = places[i];
            GetVertexOneRing(k, tri, boundary, ring, &ringCorners);
            for (unsigned j = 0; j < ring.GetCount(); ++j)
            {
                tVertex<float>* w = ring[j];
                if ((w->flags & (tVertex<float>::FlagInvalid | visitedBit)) != 0)
                    continue;
                visited.push_back(w);
                places.push_back(ringCorners[j]);
                w->flags |= visitedBit;
            }
        }
        previousBegin = previousEnd;
        previousEnd = visited.size();
    }
    v->flags = (v->flags & ~visitedBit) | startHidden;
    for (std::size_t i = 1; i < visited.size(); ++i)
    {
        out.Add(visited[i]);
        visited[i]->flags &= ~visitedBit;
    }
    return out.GetCount();
}

namespace
{
// Every link of n that points at from points at to instead (to null: the edge becomes open).
void RelinkNeighbour(cMeshTriangle& n, const cMeshTriangle* from, cMeshTriangle* to)
{
    for (int j = 0; j < 3; ++j)
        if (n.neighbours[j] == from)
        {
            n.neighbours[j] = to;
            if (!to)
                n.neighbourEdges[j] = cMeshTriangle::NoNeighbourEdge;
        }
}
} // namespace

bool cMesh::RemoveTriangle(unsigned i)
{
    const unsigned count = GetTriangleCount();
    if (i >= count)
        return false;
    cMeshTriangle* removed = m_Triangles->GetTriangle(i);
    for (cMeshTriangle* n : removed->neighbours)
        if (n && n != removed)
            RelinkNeighbour(*n, removed, nullptr);
    cMeshTriangle* last = m_Triangles->GetLast();
    if (last != removed)
    {
        *removed = *last;
        for (int k = 0; k < 3; ++k)
        {
            cMeshTriangle*& n = removed->neighbours[k];
            if (n == last)
                n = removed;
            else if (n == removed)
            {
                // A one-sided link of the last triangle to the one removed.
                n = nullptr;
                removed->neighbourEdges[k] = cMeshTriangle::NoNeighbourEdge;
            }
            else if (n)
                RelinkNeighbour(*n, last, removed);
        }
    }
    m_Triangles->RemoveLast();
    InvalidateBoundingBoxes();
    m_DisplayListValid = 0;
    return true;
}

unsigned cMesh::RemoveFlaggedTriangles(std::uint8_t flags)
{
    unsigned removed = 0;
    for (unsigned i = 0; i < GetTriangleCount();)
    {
        if (GetTriangle(i)->flags & flags)
        {
            RemoveTriangle(i);
            ++removed;
        }
        else
            ++i;
    }
    if (removed)
    {
        RemoveUnusedVertices();
        InvalidateBoundingBoxes();
    }
    return removed;
}
