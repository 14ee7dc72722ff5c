#include "subd/refine/directrefinement.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "appkernel/core/system/parallelfor.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/refine/refinedvertexflags.h"

namespace
{
constexpr std::uint32_t None = UINT32_MAX;

// The four new faces of a refined face over its grid positions (row order, 4 the face point).
constexpr int Quads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {4, 5, 8, 7}, {3, 4, 7, 6}};

// Corner index of a grid position, side index of a grid position; -1 for another position.
constexpr int CornerOf(int position)
{
    return position == 0 ? 0 : position == 2 ? 1 : position == 8 ? 2 : position == 6 ? 3 : -1;
}
constexpr int SideOf(int position)
{
    return position == 1 ? 0 : position == 5 ? 1 : position == 7 ? 2 : position == 3 ? 3 : -1;
}

void LowerTo(std::uint32_t& slot, std::uint32_t value)
{
    std::atomic_ref<std::uint32_t> a(slot);
    std::uint32_t current = a.load(std::memory_order_relaxed);
    while (value < current && !a.compare_exchange_weak(current, value, std::memory_order_relaxed))
    {
    }
}

struct stPointKey
{
    float p[3];
};

// Exact lexicographic order from axis `from` on.
bool LexBefore(const stPointKey& a, const stPointKey& b, int from)
{
    for (int d = from; d < 3; ++d)
    {
        if (a.p[d] < b.p[d])
            return true;
        if (b.p[d] < a.p[d])
            return false;
    }
    return false;
}

// Sorted in ranges on all cores, then merged pairwise.
void SortKeys(std::vector<stPointKey>& keys)
{
    const auto before = [](const stPointKey& a, const stPointKey& b) { return LexBefore(a, b, 0); };
    const std::uint32_t n = static_cast<std::uint32_t>(keys.size());
    const std::uint32_t parts = std::max(1u, std::min<std::uint32_t>(ProcessorCount, n / 8192));
    ParallelForRanges(n, parts, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        std::sort(keys.begin() + begin, keys.begin() + end, before);
    });
    std::vector<std::uint32_t> bounds;
    for (std::uint32_t k = 0; k < parts; ++k)
        bounds.push_back(GetProcessorRange(n, parts, k).begin);
    bounds.push_back(n);
    for (std::uint32_t width = 1; width < parts; width *= 2)
    {
        const std::uint32_t pairs = (parts + 2 * width - 1) / (2 * width);
        ParallelForRanges(pairs, pairs, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t p = begin; p < end; ++p)
            {
                const std::uint32_t lo = 2 * p * width;
                const std::uint32_t mid = std::min(lo + width, parts), hi = std::min(lo + 2 * width, parts);
                std::inplace_merge(keys.begin() + bounds[lo], keys.begin() + bounds[mid], keys.begin() + bounds[hi],
                                   before);
            }
        });
    }
}

// On one axis, as the index's key order sees two values a <= b with tolerance t: Apart when it
// orders them on this axis both ways round, Close when neither way; anything else is mixed.
enum class eAxisRelation
{
    Apart,
    Close,
    Mixed
};
eAxisRelation Relate(float a, float b, float t)
{
    const bool before = a<b - t, after = b> a + t;
    return before && after ? eAxisRelation::Apart : !before && !after ? eAxisRelation::Close : eAxisRelation::Mixed;
}

// Whether, on keys sorted exactly from axis `axis` on, the index's tolerant order is a strict order
// that tells every two keys apart. On each axis the values must fall into runs whose members are
// all close to each other and apart from every other run's; the index then orders keys by their
// runs axis after axis, and keys sharing runs on all three axes would merge.
bool TellsApart(stPointKey* first, stPointKey* last, int axis, float t)
{
    for (stPointKey* run = first; run != last;)
    {
        stPointKey* end = run + 1;
        for (; end != last; ++end)
        {
            const eAxisRelation r = Relate((end - 1)->p[axis], end->p[axis], t);
            if (r == eAxisRelation::Mixed)
                return false;
            if (r == eAxisRelation::Apart)
                break;
        }
        if (end - run > 1)
        {
            if (axis == 2 || Relate(run->p[axis], (end - 1)->p[axis], t) != eAxisRelation::Close)
                return false;
            if (run->p[axis] != (end - 1)->p[axis])
                std::sort(run, end,
                          [axis](const stPointKey& a, const stPointKey& b) { return LexBefore(a, b, axis + 1); });
            if (!TellsApart(run, end, axis + 1, t))
                return false;
        }
        run = end;
    }
    return true;
}

bool SamePosition(const tVector3f& a, const tVector3f& b)
{
    return std::memcmp(&a.x, &b.x, sizeof(float)) == 0 && std::memcmp(&a.y, &b.y, sizeof(float)) == 0 &&
           std::memcmp(&a.z, &b.z, sizeof(float)) == 0;
}

// The old elements' ids serve as their numbers while the cage is built and are put back after.
template <typename T>
class cNumbering
{
public:
    explicit cNumbering(const tDoubleLinkList<T>& list) : m_elements(list.Snapshot())
    {
        m_saved.reserve(m_elements.size());
        for (std::uint32_t i = 0; i < m_elements.size(); ++i)
        {
            m_saved.push_back(m_elements[i]->m_id);
            m_elements[i]->m_id = i;
        }
    }
    ~cNumbering()
    {
        for (std::size_t i = 0; i < m_elements.size(); ++i)
            m_elements[i]->m_id = m_saved[i];
    }
    cNumbering(const cNumbering&) = delete;
    cNumbering& operator=(const cNumbering&) = delete;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_elements.size()); }
    // The element's number, or None for one outside the list.
    std::uint32_t NumberOf(const T* element) const
    {
        return element->m_id < m_elements.size() && m_elements[element->m_id] == element ? element->m_id : None;
    }
    T* operator[](std::uint32_t i) const { return m_elements[i]; }

private:
    std::vector<T*> m_elements;
    std::vector<std::uint32_t> m_saved;
};

// Runs body(i) for [0, n) on all cores; false when a call answered false.
template <typename Body>
bool EachIndex(std::uint32_t n, Body&& body)
{
    std::atomic<bool> ok{true};
    ParallelForRanges(n, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end && ok.load(std::memory_order_relaxed); ++i)
            if (!body(i))
                ok.store(false, std::memory_order_relaxed);
    });
    return ok.load();
}

class cDirectBuild
{
public:
    cDirectBuild(ST_CSubDSurface& s, const stDirectRefinement& in)
        : m_s(s), m_in(in), m_vertices(s.GetVertices()), m_edges(s.GetEdges()),
          m_nF(static_cast<std::uint32_t>(in.faces.size()))
    {
    }

    eDirectRefinement Run(std::vector<cSubDVertex*>& newVertices)
    {
        try
        {
            if (!Plan())
                return eDirectRefinement::NotTaken;
        }
        catch (const std::bad_alloc&)
        {
            return eDirectRefinement::NotTaken;
        }
        return Build(newVertices) ? eDirectRefinement::Built : eDirectRefinement::NoMemory;
    }

private:
    // Vertex sources: old vertex v (corner of refined faces), old edge e, copied corner v, face i.
    std::uint32_t CornerClass(std::uint32_t v) const { return v; }
    std::uint32_t SideClass(std::uint32_t e) const { return m_nV + e; }
    std::uint32_t CopyClass(std::uint32_t v) const { return m_nV + m_nE + v; }
    std::uint32_t FaceClass(std::uint32_t i) const { return 2 * m_nV + m_nE + i; }
    // Edge sources: half h of old edge e (h 0 at its start), side j inside face i, copied edge e.
    std::uint32_t HalfClass(std::uint32_t e, std::uint32_t h) const { return 2 * e + h; }
    std::uint32_t InsideClass(std::uint32_t i, std::uint32_t j) const { return 2 * m_nE + 4 * i + j; }
    std::uint32_t CopyEdgeClass(std::uint32_t e) const { return 2 * m_nE + 4 * m_nF + e; }

    // The vertex source of grid position p of refined face i.
    std::uint32_t GridClass(std::uint32_t i, int p) const
    {
        if (p == 4)
            return FaceClass(i);
        const int corner = CornerOf(p);
        return corner >= 0 ? CornerClass(m_corner[4 * i + corner]) : SideClass(m_edge[4 * i + SideOf(p)]);
    }

    // A quad side of refined face i from grid position a to b: its edge source, and whether this
    // side is the edge's first (the edge is made here, in slot 0) or second use.
    struct stSideUse
    {
        std::uint32_t source;
        bool first;
    };
    stSideUse QuadSide(std::uint32_t i, int a, int b, unsigned& insideSeen) const
    {
        if (a == 4 || b == 4)
        {
            const std::uint32_t j = static_cast<std::uint32_t>(SideOf(a == 4 ? b : a));
            const bool first = !(insideSeen & (1u << j));
            insideSeen |= 1u << j;
            return {InsideClass(i, j), first};
        }
        const bool aIsCorner = CornerOf(a) >= 0;
        const int corner = CornerOf(aIsCorner ? a : b), side = SideOf(aIsCorner ? b : a);
        const std::uint32_t e = m_edge[4 * i + side];
        // The old side runs from corner `side` to corner `side` + 1.
        const bool nearSideStart = corner == side;
        const bool startsThere = m_startsAtCorner[4 * i + side] != 0;
        const std::uint32_t h = nearSideStart == startsThere ? 0 : 1;
        return {HalfClass(e, h), m_first[SideClass(e)] == i};
    }

    bool Plan();
    bool CheckFace(std::uint32_t i);
    void CountFace(std::uint32_t i);
    void NumberFace(std::uint32_t i);
    bool AgreesWithFirstUse(std::uint32_t i) const;
    bool IndexMergesBySource();
    bool Build(std::vector<cSubDVertex*>& newVertices);

    ST_CSubDSurface& m_s;
    const stDirectRefinement& m_in;
    cNumbering<cSubDVertex> m_vertices;
    cNumbering<cSubDEdge> m_edges;
    std::uint32_t m_nV = m_vertices.GetCount(), m_nE = m_edges.GetCount(), m_nF;

    // Per old face, side by side: the old corner and edge numbers and whether the edge starts at
    // the side's first corner.
    std::vector<std::uint32_t> m_corner, m_edge;
    std::vector<std::uint8_t> m_startsAtCorner;
    std::vector<tVector3f> m_facePoints;
    // The first face (in list order) using a vertex source, and a copied edge.
    std::vector<std::uint32_t> m_first, m_firstCopyEdge;
    // Per face, where its new vertices, edges and faces start in the new lists.
    std::vector<std::uint32_t> m_vertexStart, m_edgeStart, m_faceStart;
    // The new vertex of each vertex source; per new vertex its source and position.
    std::vector<std::uint32_t> m_vertexOf;
    std::vector<std::uint32_t> m_vertexSource;
    std::vector<tVector3f> m_vertexPoint;
    // The new edge of each edge source; per new edge its source and end sources.
    std::vector<std::uint32_t> m_edgeOf;
    std::vector<std::uint32_t> m_edgeSource, m_edgeFrom, m_edgeTo;
    bool m_anyRefined = false, m_anyCopied = false;
};

bool cDirectBuild::CheckFace(std::uint32_t i)
{
    const cSubDFace* f = m_in.faces[i];
    const std::array<cSubDVertex*, 4> c = f->GetCorners();
    for (int k = 0; k < 4; ++k)
    {
        if (!c[k])
            return false;
        for (int j = 0; j < k; ++j)
            if (c[j] == c[k])
                return false;
    }
    const bool refine = m_in.refine[i] != 0;
    for (int k = 0; k < 4; ++k)
    {
        const cSubDEdge* e = f->m_edges[k];
        const cSubDVertex *a = c[k], *b = c[(k + 1) & 3];
        if (!e || f->m_edgeSlot[k] > 1 || e->m_face[f->m_edgeSlot[k]] != f)
            return false;
        if (!(e->m_vertex[0] == a && e->m_vertex[1] == b) && !(e->m_vertex[0] == b && e->m_vertex[1] == a))
            return false;
        const std::uint32_t v = m_vertices.NumberOf(a), n = m_edges.NumberOf(e);
        if (v == None || n == None)
            return false;
        m_corner[4 * i + k] = v;
        m_edge[4 * i + k] = n;
        m_startsAtCorner[4 * i + k] = e->m_vertex[0] == a ? 1 : 0;
        if (refine)
        {
            LowerTo(m_first[CornerClass(v)], i);
            LowerTo(m_first[SideClass(n)], i);
        }
        else
        {
            LowerTo(m_first[CopyClass(v)], i);
            LowerTo(m_firstCopyEdge[n], i);
        }
    }
    if (refine)
        m_in.points(*f, &m_facePoints[9 * std::size_t(i)]);
    return true;
}

void cDirectBuild::CountFace(std::uint32_t i)
{
    std::uint32_t vertices = 0, edges = 0;
    if (m_in.refine[i])
    {
        vertices = 1;
        edges = 4;
        for (int k = 0; k < 4; ++k)
        {
            vertices += m_first[CornerClass(m_corner[4 * i + k])] == i ? 1 : 0;
            const bool side = m_first[SideClass(m_edge[4 * i + k])] == i;
            vertices += side ? 1 : 0;
            edges += side ? 2 : 0;
        }
    }
    else
        for (int k = 0; k < 4; ++k)
        {
            vertices += m_first[CopyClass(m_corner[4 * i + k])] == i ? 1 : 0;
            edges += m_firstCopyEdge[m_edge[4 * i + k]] == i ? 1 : 0;
        }
    m_vertexStart[i + 1] = vertices;
    m_edgeStart[i + 1] = edges;
    m_faceStart[i + 1] = m_in.refine[i] ? 4 : 1;
}

// New vertices and edges numbered in the order the face-by-face build makes them.
void cDirectBuild::NumberFace(std::uint32_t i)
{
    std::uint32_t vertex = m_vertexStart[i], edge = m_edgeStart[i];
    const auto takeVertex = [&](std::uint32_t source, const tVector3f& point) {
        m_vertexOf[source] = vertex;
        m_vertexSource[vertex] = source;
        m_vertexPoint[vertex] = point;
        ++vertex;
    };
    const auto takeEdge = [&](std::uint32_t source, std::uint32_t from, std::uint32_t to) {
        m_edgeOf[source] = edge;
        m_edgeSource[edge] = source;
        m_edgeFrom[edge] = from;
        m_edgeTo[edge] = to;
        ++edge;
    };
    if (m_in.refine[i])
    {
        for (int p = 0; p < 9; ++p)
        {
            const std::uint32_t source = GridClass(i, p);
            if (p == 4 || m_first[source] == i)
                takeVertex(source, m_facePoints[9 * std::size_t(i) + p]);
        }
        unsigned insideSeen = 0;
        for (const auto& q : Quads)
            for (int k = 0; k < 4; ++k)
            {
                const int a = q[k], b = q[(k + 1) & 3];
                const stSideUse use = QuadSide(i, a, b, insideSeen);
                if (use.first)
                    takeEdge(use.source, GridClass(i, a), GridClass(i, b));
            }
        return;
    }
    for (int k = 0; k < 4; ++k)
    {
        const std::uint32_t source = CopyClass(m_corner[4 * i + k]);
        if (m_first[source] == i)
            takeVertex(source, m_vertices[m_corner[4 * i + k]]->m_point.GetPosition());
    }
    for (int k = 0; k < 4; ++k)
    {
        const std::uint32_t e = m_edge[4 * i + k];
        if (m_firstCopyEdge[e] == i)
            takeEdge(CopyEdgeClass(e), CopyClass(m_corner[4 * i + k]), CopyClass(m_corner[4 * i + ((k + 1) & 3)]));
    }
}

// The later uses of a corner or side point must give the very point its first use gave.
bool cDirectBuild::AgreesWithFirstUse(std::uint32_t i) const
{
    if (!m_in.refine[i])
        return true;
    for (int p = 0; p < 9; ++p)
    {
        if (p == 4)
            continue;
        const std::uint32_t source = GridClass(i, p);
        if (m_first[source] != i &&
            !SamePosition(m_facePoints[9 * std::size_t(i) + p], m_vertexPoint[m_vertexOf[source]]))
            return false;
    }
    return true;
}

// Whether the position index, fed the points in build order, would merge exactly the uses of one
// source: with a strict order over the distinct points and no two of them equivalent, each search
// ends at its own source's vertex or inserts.
bool cDirectBuild::IndexMergesBySource()
{
    const float t = m_anyRefined ? m_in.refineTolerance : m_in.copyTolerance;
    if (m_anyRefined && m_anyCopied && std::memcmp(&m_in.refineTolerance, &m_in.copyTolerance, sizeof(float)) != 0)
        return false;
    if (!std::isfinite(t) || !(t >= 0.0f))
        return false;
    const std::uint32_t n = static_cast<std::uint32_t>(m_vertexPoint.size());
    std::vector<stPointKey> keys(n);
    if (!EachIndex(n, [&](std::uint32_t v) {
            const tVector3f& r = m_vertexPoint[v];
            keys[v] = {{r.x, r.y, r.z}};
            return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z);
        }))
        return false;
    SortKeys(keys);
    return TellsApart(keys.data(), keys.data() + n, 0, t);
}

bool cDirectBuild::Plan()
{
    if (std::uint64_t(2) * m_nV + 2 * m_nE + 4 * std::uint64_t(m_nF) >= None / 2)
        return false;
    m_corner.resize(4 * std::size_t(m_nF));
    m_edge.resize(4 * std::size_t(m_nF));
    m_startsAtCorner.resize(4 * std::size_t(m_nF));
    m_facePoints.resize(9 * std::size_t(m_nF));
    m_first.assign(2 * std::size_t(m_nV) + m_nE, None);
    m_firstCopyEdge.assign(m_nE, None);
    for (std::uint8_t r : m_in.refine)
        (r ? m_anyRefined : m_anyCopied) = true;
    if (!EachIndex(m_nF, [this](std::uint32_t i) { return CheckFace(i); }))
        return false;

    m_vertexStart.assign(m_nF + 1, 0);
    m_edgeStart.assign(m_nF + 1, 0);
    m_faceStart.assign(m_nF + 1, 0);
    EachIndex(m_nF, [this](std::uint32_t i) {
        CountFace(i);
        return true;
    });
    for (std::uint32_t i = 0; i < m_nF; ++i)
    {
        m_vertexStart[i + 1] += m_vertexStart[i];
        m_edgeStart[i + 1] += m_edgeStart[i];
        m_faceStart[i + 1] += m_faceStart[i];
    }
    const std::uint32_t vertices = m_vertexStart[m_nF], edges = m_edgeStart[m_nF];
    m_vertexOf.resize(2 * std::size_t(m_nV) + m_nE + m_nF);
    m_vertexSource.resize(vertices);
    m_vertexPoint.resize(vertices);
    m_edgeOf.resize(3 * std::size_t(m_nE) + 4 * std::size_t(m_nF));
    m_edgeSource.resize(edges);
    m_edgeFrom.resize(edges);
    m_edgeTo.resize(edges);
    EachIndex(m_nF, [this](std::uint32_t i) {
        NumberFace(i);
        return true;
    });
    if (!EachIndex(m_nF, [this](std::uint32_t i) { return AgreesWithFirstUse(i); }))
        return false;
    return IndexMergesBySource();
}

bool cDirectBuild::Build(std::vector<cSubDVertex*>& newVertices)
{
    const std::uint32_t vertices = m_vertexStart[m_nF], edges = m_edgeStart[m_nF], faces = m_faceStart[m_nF];
    newVertices.assign(vertices, nullptr);
    std::vector<cSubDEdge*> newEdges(edges);
    std::vector<cSubDFace*> newFaces(faces);
    if (!m_s.GetVertices().AddNewElements(vertices, newVertices.data()) ||
        !m_s.GetEdges().AddNewElements(edges, newEdges.data()) ||
        !m_s.GetFaces().AddNewElements(faces, newFaces.data()))
        return false;
    m_s.m_closedState = -1;
    m_s.m_bboxValid = 0;

    // Each new edge's ends; half edges and copied edges carry their old edge's crease.
    std::vector<std::uint32_t> ends(2 * std::size_t(edges));
    ParallelFor(edges, [&](std::uint32_t n) {
        cSubDEdge* e = newEdges[n];
        e->Reset();
        ends[2 * n] = m_vertexOf[m_edgeFrom[n]];
        ends[2 * n + 1] = m_vertexOf[m_edgeTo[n]];
        e->m_vertex[0] = newVertices[ends[2 * n]];
        e->m_vertex[1] = newVertices[ends[2 * n + 1]];
        const std::uint32_t source = m_edgeSource[n];
        const std::uint32_t old = source < 2 * m_nE            ? source / 2
                                  : source >= CopyEdgeClass(0) ? source - CopyEdgeClass(0)
                                                               : None;
        if (old != None && m_edges[old]->IsCrease())
            e->m_crease = 1;
    });

    // Faces with their edge links; every (edge, slot) is written by exactly one face side.
    EachIndex(m_nF, [&](std::uint32_t i) {
        const auto link = [&](cSubDFace* f, int k, std::uint32_t source, bool first, std::uint32_t from) {
            cSubDEdge* e = newEdges[m_edgeOf[source]];
            const std::uint8_t slot = first ? 0 : 1;
            e->m_face[slot] = f;
            e->m_faceSlot[slot] = static_cast<std::uint8_t>(k);
            f->m_edges[k] = e;
            f->m_edgeSlot[k] = slot;
            f->m_edgeReversed[k] = e->m_vertex[0] != newVertices[m_vertexOf[from]] ? 1 : 0;
        };
        const auto newFace = [&](std::uint32_t n) {
            cSubDFace* f = newFaces[n];
            f->Reset();
            f->m_owner = &m_s;
            return f;
        };
        if (m_in.refine[i])
        {
            unsigned insideSeen = 0;
            for (int q = 0; q < 4; ++q)
            {
                cSubDFace* f = newFace(m_faceStart[i] + q);
                for (int k = 0; k < 4; ++k)
                {
                    const int a = Quads[q][k], b = Quads[q][(k + 1) & 3];
                    const stSideUse use = QuadSide(i, a, b, insideSeen);
                    link(f, k, use.source, use.first, GridClass(i, a));
                }
            }
            return true;
        }
        cSubDFace* f = newFace(m_faceStart[i]);
        for (int k = 0; k < 4; ++k)
        {
            const std::uint32_t e = m_edge[4 * i + k];
            link(f, k, CopyEdgeClass(e), m_firstCopyEdge[e] == i, CopyClass(m_corner[4 * i + k]));
        }
        return true;
    });

    // Each vertex lists its edges in the order they were made.
    std::vector<std::uint32_t> listStart(vertices + 1, 0);
    for (std::uint32_t end : ends)
        ++listStart[end + 1];
    for (std::uint32_t v = 0; v < vertices; ++v)
        listStart[v + 1] += listStart[v];
    std::vector<std::uint32_t> cursor(listStart.begin(), listStart.end() - 1);
    std::vector<std::uint32_t> lists(ends.size());
    for (std::size_t k = 0; k < ends.size(); ++k)
        lists[cursor[ends[k]]++] = static_cast<std::uint32_t>(k / 2);

    ParallelFor(vertices, [&](std::uint32_t n) {
        cSubDVertex* v = newVertices[n];
        v->Reset();
        const std::uint32_t source = m_vertexSource[n];
        const bool oldRecord =
            (source >= CopyClass(0) && source < FaceClass(0)) || (source < m_nV && m_in.cornersKeepRecords);
        v->AssignPoint(oldRecord ? m_vertices[source < m_nV ? source : source - CopyClass(0)]->m_point
                                 : tVertex<float>(m_vertexPoint[n]));
        if (v->m_edges.capacity() == 0)
            v->m_edges.reserve(4);
        for (std::uint32_t k = listStart[n]; k < listStart[n + 1]; ++k)
            v->m_edges.push_back(newEdges[lists[k]]);
        if (source < m_nV)
            TakeCommonFlags(v, m_vertices[source], m_vertices[source]);
        else if (source < m_nV + m_nE)
        {
            const cSubDEdge* e = m_edges[source - m_nV];
            TakeCommonFlags(v, e->m_vertex[0], e->m_vertex[1]);
        }
        else if (source < 2 * m_nV + m_nE)
            TakeCommonFlags(v, m_vertices[source - m_nV - m_nE], m_vertices[source - m_nV - m_nE]);
    });
    return true;
}
} // namespace

eDirectRefinement BuildRefinedCageDirectly(ST_CSubDSurface& s, const stDirectRefinement& in,
                                           std::vector<cSubDVertex*>& newVertices)
{
    cDirectBuild build(s, in);
    return build.Run(newVertices);
}
