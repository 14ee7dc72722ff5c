// Neighbour links of cMesh and the neighbourhood queries built on them.

#include <algorithm>
#include <atomic>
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
// The work is split by the cells of an 8 x 8 x 8 split of the box (codes of three octal digits,
// the coarsest first). A triangle whose corners lie in one cell goes to that cell's list; one
// across cells to the list of the smallest block of 8 or 64 cells that holds its corners; the
// rest, and triangles with a corner out of range, to the last list.
constexpr unsigned kCellCount = 512;
constexpr unsigned kBlockOf8 = kCellCount;         // 64 lists
constexpr unsigned kBlockOf64 = kBlockOf8 + 64;    // 8 lists
constexpr unsigned kAcrossBlocks = kBlockOf64 + 8; // one list
constexpr std::uint32_t kLists = kAcrossBlocks + 1;
constexpr std::uint16_t kNoCell = 0xFFFF;

std::uint16_t ListOf(std::uint16_t c0, std::uint16_t c1, std::uint16_t c2)
{
    if (c0 == kNoCell || c1 == kNoCell || c2 == kNoCell)
        return kAcrossBlocks;
    if (c0 == c1 && c1 == c2)
        return c0;
    if (c0 / 8 == c1 / 8 && c1 / 8 == c2 / 8)
        return static_cast<std::uint16_t>(kBlockOf8 + c0 / 8);
    if (c0 / 64 == c1 / 64 && c1 / 64 == c2 / 64)
        return static_cast<std::uint16_t>(kBlockOf64 + c0 / 64);
    return kAcrossBlocks;
}

// One directed edge waiting for its twin, kept in the list of its start vertex.
struct stEdgeEntry
{
    std::uint32_t triangle;
    std::uint32_t to;
    std::uint8_t edge;
    std::uint8_t count;
};

// Working data of one topology build. Every vertex owns a fixed slice of the entry array, as long
// as the number of triangle corners at it: each triangle leaves at most one entry per corner.
class cEdgeMatcher
{
public:
    cEdgeMatcher(const cTriangleChunkView& triangles, const std::uint32_t* corners, std::uint32_t* fill,
                 stEdgeEntry* entries, const std::uint32_t* offsets, unsigned vertexCount)
        : m_Triangles(triangles), m_Corners(corners), m_Fill(fill), m_Entries(entries), m_Offsets(offsets),
          m_VertexCount(vertexCount)
    {
    }

    // Asks for the memory Handle(j) reads first: the triangle and the edge lists at its corners.
    // Called some triangles ahead, it lets the cache misses of several triangles overlap.
    void Prefetch(std::uint32_t j) const
    {
        __builtin_prefetch(&m_Triangles[j]);
        for (std::uint8_t k = 0; k < 3; ++k)
        {
            const std::uint32_t b = m_Corners[3 * std::size_t(j) + k];
            if (b < m_VertexCount)
            {
                __builtin_prefetch(&m_Fill[b]);
                __builtin_prefetch(&m_Entries[m_Offsets[b]]);
            }
        }
    }

    // Links the edges of triangle j; a triangle already fully linked is left alone.
    void Handle(std::uint32_t j) const
    {
        cMeshTriangle& t = m_Triangles[j];
        if (t.neighbours[0] && t.neighbours[1] && t.neighbours[2])
            return;
        for (std::uint8_t k = 0; k < 3; ++k)
        {
            const std::uint32_t a = m_Corners[3 * std::size_t(j) + k];
            const std::uint32_t b = m_Corners[3 * std::size_t(j) + (k + 1) % 3];
            if (a >= m_VertexCount || b >= m_VertexCount)
                continue;
            stEdgeEntry* found = nullptr;
            for (std::uint32_t e = m_Offsets[b], end = m_Fill[b]; e < end; ++e)
                if (m_Entries[e].to == a)
                {
                    found = &m_Entries[e];
                    break;
                }
            if (!found)
                m_Entries[m_Fill[a]++] = {j, b, k, 1};
            else if (found->count != 1)
            {
                t.neighbours[k] = nullptr;
                t.neighbourEdges[k] = cMeshTriangle::NoNeighbourEdge;
            }
            else
            {
                cMeshTriangle& n = m_Triangles[found->triangle];
                n.neighbours[found->edge] = &t;
                n.neighbourEdges[found->edge] = k;
                t.neighbours[k] = &n;
                t.neighbourEdges[k] = found->edge;
                found->count = 2;
            }
        }
    }

private:
    const cTriangleChunkView& m_Triangles;
    const std::uint32_t* m_Corners;
    std::uint32_t* m_Fill;
    stEdgeEntry* m_Entries;
    const std::uint32_t* m_Offsets;
    unsigned m_VertexCount;
};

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
    try
    {
        // Every vertex gets the number of its cell in an 8 x 8 x 8 split of the box. The cells
        // only spread the work: any split gives the same links for manifold edges. Positions are
        // local, so a placed mesh is split by its local box.
        tAlignedBBox<float> local;
        if (m_Placement == tMatrix34d())
            local = m_BoundingBox;
        else
            ComputeBoundingBoxInFrame(local, tMatrix34d());
        stOctantCell root(local);
        root.Subdivide(2);
        const auto vertexCell = MakeWorkingArray<std::uint16_t>(nV);
        ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
            {
                const tVertex<float>& v = vertices[i];
                vertexCell[i] = static_cast<std::uint16_t>(root.FindCellCode(v.x, v.y, v.z, FLT_EPSILON, 0));
            }
        });

        // Corner indices once, so the passes below read arrays instead of chasing pointers. Each
        // range also counts the corners at every vertex (the slices of the entry array) and its
        // triangles in every list.
        const std::uint32_t parts = ProcessorCount;
        const auto corners = MakeWorkingArray<std::uint32_t>(3 * std::size_t(nT));
        const auto triangleList = MakeWorkingArray<std::uint16_t>(nT);
        std::vector<std::uint32_t> offsets(std::size_t(nV) + 1, 0);
        std::vector<std::uint32_t> listCursor(std::size_t(parts) * kLists, 0);
        ParallelForRanges(nT, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t* listCount = &listCursor[std::size_t(range) * kLists];
            for (std::uint32_t j = begin; j < end; ++j)
            {
                cMeshTriangle& t = triangles[j];
                // Written only when set: a store would make every record's line dirty, and writing
                // them all back costs as much as the pass.
                if (t.IsMarked())
                    t.ClearMark();
                std::uint16_t cell[3];
                for (int k = 0; k < 3; ++k)
                {
                    const std::uint32_t index = t.corners[k]->index;
                    corners[3 * std::size_t(j) + k] = index;
                    cell[k] = kNoCell;
                    if (index < nV)
                    {
                        std::atomic_ref<std::uint32_t>(offsets[index + 1]).fetch_add(1, std::memory_order_relaxed);
                        cell[k] = vertexCell[index];
                    }
                }
                triangleList[j] = ListOf(cell[0], cell[1], cell[2]);
                ++listCount[triangleList[j]];
            }
        });
        for (unsigned i = 0; i < nV; ++i)
            offsets[i + 1] += offsets[i];

        // The lists one after the other, each in index order: range k writes its triangles of a
        // list behind those of the ranges before it.
        std::vector<std::uint32_t> listStart(kLists + 1, 0);
        for (std::uint32_t list = 0, next = 0; list < kLists; ++list)
        {
            listStart[list] = next;
            for (std::uint32_t range = 0; range < parts; ++range)
                next += std::exchange(listCursor[std::size_t(range) * kLists + list], next);
            listStart[list + 1] = next;
        }
        const auto listTriangles = MakeWorkingArray<std::uint32_t>(nT);
        ParallelForRanges(nT, parts, [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t* cursor = &listCursor[std::size_t(range) * kLists];
            for (std::uint32_t j = begin; j < end; ++j)
                listTriangles[cursor[triangleList[j]]++] = j;
        });

        std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
        const auto entries = MakeWorkingArray<stEdgeEntry>(offsets[nV]);
        const cEdgeMatcher matcher(triangles, corners.get(), fill.data(), entries.get(), offsets.data(), nV);

        // The cells, then the blocks of 8, then those of 64: the lists of one level own disjoint
        // vertices, and a triangle they link to either belongs to the same list or was linked at
        // an earlier level, so they run in parallel without locks. The triangles across blocks
        // come last, in index order, on this thread.
        const auto runList = [&](std::uint32_t list) {
            constexpr std::uint32_t kAhead = 8;
            const std::uint32_t begin = listStart[list], end = listStart[list + 1];
            for (std::uint32_t p = begin; p < end; ++p)
            {
                if (p + kAhead < end)
                    matcher.Prefetch(listTriangles[p + kAhead]);
                matcher.Handle(listTriangles[p]);
            }
        };
        std::vector<std::uint32_t> filled;
        const auto runLevel = [&](std::uint32_t first, std::uint32_t last) {
            filled.clear();
            for (std::uint32_t list = first; list < last; ++list)
                if (listStart[list + 1] > listStart[list])
                    filled.push_back(list);
            const auto count = static_cast<std::uint32_t>(filled.size());
            if (count == 1)
                runList(filled[0]);
            else
                ParallelForRanges(count, count,
                                  [&](std::uint32_t k, std::uint32_t, std::uint32_t) { runList(filled[k]); });
        };
        runLevel(0, kBlockOf8);
        runLevel(kBlockOf8, kBlockOf64);
        runLevel(kBlockOf64, kAcrossBlocks);
        runList(kAcrossBlocks);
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
