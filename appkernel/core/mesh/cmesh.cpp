/*
 * Builds and edits a triangle mesh whose triangles hold raw pointers to vertex records and to
 * neighbouring triangles. Code that copies or drops vertices therefore numbers them in their index
 * words first and turns the numbers back into pointers into the new storage. Callers add vertices
 * and triangles and then call FinishMesh, which computes the bounding box, the normals and, on
 * request, the neighbour links. Edits mark the cached boxes and the display list stale through
 * flags.
 */
#include "appkernel/core/mesh/cmesh.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmeshtriiterator.h"
#include "appkernel/core/mesh/meshnormals.h"
#include "appkernel/core/pointcloud/cpointclouditerator.h"
#include "appkernel/core/system/parallelfor.h"

cMesh::cMesh()
{
    // Null when memory runs out, which is why Reserve, AddTriangle and AppendTriangles test the
    // pointer.
    m_Triangles = new (std::nothrow) cArrayTriangleContainer;
    TakeDisplayListNames();
}

cMesh::cMesh(unsigned vertexCount, unsigned triangleCount) : cMesh() { Reserve(vertexCount, triangleCount); }

// Copies vertices first, then triangles, whose corners are found through the vertex numbers. A
// failed allocation leaves an empty mesh instead of a partial one. The source's index words are
// written despite the const, so no other thread may use the source meanwhile.
cMesh::cMesh(const cMesh& other) : cPointCloud(), ITopology()
{
    m_Triangles = new (std::nothrow) cArrayTriangleContainer;
    TakeDisplayListNames();
    cMesh::Clear();
    cMesh& source = const_cast<cMesh&>(other);
    const unsigned nV = source.GetVertexCount();
    if (nV == 0 || !m_Triangles)
        return;
    Reserve(nV, source.GetTriangleCount());
    // The source's index words become their positions: the triangle copies find their corners by them.
    const cVertexChunkView from(*source.m_Vertices);
    for (unsigned i = 0; i < nV; ++i)
    {
        tVertex<float>& v = from[i];
        v.index = i;
        if (!m_Vertices->AddVertex(v))
        {
            cMesh::Clear();
            return;
        }
    }
    if (!CopyTrianglesFrom(source, 0))
    {
        cMesh::Clear();
        return;
    }
    m_BoxValid = m_VisibleBoxValid = 0;
    // The copy's links are as good as the source's, no better.
    topologyValid = other.topologyValid;
}

cMesh::~cMesh()
{
    topologyValid = 0;
    cPointCloud::Clear();
    m_DisplayListValid = 0;
    if (m_Triangles)
        m_Triangles->Clear();
    delete m_Triangles;
}

void cMesh::TakeDisplayListNames()
{
    // One atomic step takes three consecutive names, so meshes built on different threads never
    // share one: a counter at 7 gives 7, 8, 9 and the next mesh starts at 10.
    const std::uint32_t first = s_NextDisplayListName.fetch_add(3);
    for (std::uint32_t i = 0; i < 3; ++i)
        m_DisplayListNames[i] = first + i;
}

void* cMesh::QueryInterface0(const GUID& id)
{
    if (id == ClassId)
        return this;
    if (id == ITopology::ClassId)
        return static_cast<ITopology*>(this);
    if (id == IBase::ClassId)
        return static_cast<IBase*>(this);
    return cPointCloud::QueryInterface0(id);
}

const void* cMesh::QueryInterface1(const GUID& id) const
{
    return const_cast<cMesh*>(this)->cMesh::QueryInterface0(id);
}

void cMesh::Reset()
{
    Clear();
    if (m_Triangles)
        m_Triangles->Clear();
    InvalidateTopology();
}

void cMesh::Clear()
{
    topologyValid = 0;
    cPointCloud::Clear();
    m_DisplayListValid = 0;
    if (m_Triangles)
        m_Triangles->Clear();
}

// The result is null when memory runs out. The mesh keeps no pointer to the iterator, so releasing
// it is up to the caller.
void cMesh::CreateIterator(IPointsIterator*& out) { out = new (std::nothrow) cPointCloudIterator(this); }

void cMesh::CreatePointIterator(IPointsIterator*& out) { CreateIterator(out); }

void cMesh::CreateTriIterator(ITriIterator*& out) { out = new (std::nothrow) cMeshTriIterator(this); }

// Reverses the winding and keeps the links matched to their edges. Edge k runs from corner k to
// the next one, so turning A, B, C into A, C, B moves edge A-B from slot 0 to slot 2 and edge C-A
// from 2 to 0, while edge 1 keeps its slot.
void cMesh::FlipTriangle(cMeshTriangle& t)
{
    std::swap(t.corners[1], t.corners[2]);
    t.normal = -t.normal;
    cMeshTriangle* n0 = t.neighbours[0];
    cMeshTriangle* n2 = t.neighbours[2];
    const std::uint8_t e0 = t.neighbourEdges[0];
    const std::uint8_t e2 = t.neighbourEdges[2];
    // The neighbour records which of this triangle's edges it touches, and that number changes
    // with the swap. It is rewritten only if the neighbour really links back here; the test below
    // 3 keeps the array access in range.
    if (n0 && e0 < 3 && n0->neighbours[e0] == &t)
        n0->neighbourEdges[e0] = 2;
    if (n2 && e2 < 3 && n2->neighbours[e2] == &t)
        n2->neighbourEdges[e2] = 0;
    std::swap(t.neighbours[0], t.neighbours[2]);
    std::swap(t.neighbourEdges[0], t.neighbourEdges[2]);
}

void cMesh::FlipNormals()
{
    const cTriangleChunkView triangles(*m_Triangles);
    // Each flip also writes into neighbouring records, so flips of adjacent triangles must not run
    // at the same time.
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        FlipTriangle(triangles[i]);
    ComputeVertexNormals(false);
    m_DisplayListValid = 0;
}

void cMesh::ComputeBoundingBox()
{
    m_DisplayListValid = 0;
    cPointCloud::ComputeBoundingBox();
}

tAlignedBBox<float>& cMesh::GetBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t)
{
    m_DisplayListValid = 0;
    return ComputeBoundingBoxInFrame(out, t);
}

// Moves positions and turns both vertex and face normals. Each range writes only its own records,
// so the ranges need no locking.
void cMesh::TransformVertices(const tMatrix34d& m)
{
    const cVertexChunkView vertices(*m_Vertices);
    ParallelForRanges(vertices.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = vertices[i];
            // A vertex whose x is FLT_MAX or NaN holds no point and is left alone, normal
            // included; transforming it would destroy the marker.
            if (IsUndefinedFloat(v.x))
                continue;
            v.SetPosition(m.TransformPoint(v.GetPosition()));
            v.SetNormal(tVector3f(m.RotateVector(tVector3d(v.nx, v.ny, v.nz))));
        }
    });
    const cTriangleChunkView triangles(*m_Triangles);
    ParallelForRanges(triangles.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            cMeshTriangle& t = triangles[i];
            t.normal = tVector3f(m.RotateVector(tVector3d(t.normal)));
        }
    });
    m_BoxValid = m_VisibleBoxValid = 0;
    m_DisplayListValid = 0;
}

void cMesh::TransformAboutPoint(const tMatrix34d& m, const float pivot[3])
{
    tMatrix34d toOrigin, back, tmp, full;
    toOrigin.SetTranslation(-double(pivot[0]), -double(pivot[1]), -double(pivot[2]));
    back.SetTranslation(double(pivot[0]), double(pivot[1]), double(pivot[2]));
    // The output is the middle argument: full first moves the pivot to the origin, then applies m,
    // then moves back. With pivot (1, 0, 0) and a half turn about z, the point (2, 0, 0) goes to
    // (1, 0, 0), (-1, 0, 0) and ends at (0, 0, 0).
    tMatrix34d::Multiply(m, tmp, toOrigin);
    tMatrix34d::Multiply(back, full, tmp);
    TransformVertices(full);
    m_BoxValid = m_VisibleBoxValid = 0;
}

// Call this after the last vertex and triangle are in. The links are built only on request; the
// normals need at least one vertex and one triangle.
void cMesh::FinishMesh(bool buildTopology)
{
    const cSerialLoops serial(IsSerialFinish());
    IndexVerticesAndComputeBoundingBox();
    // The normals and the links write different fields of the records and read none the other
    // writes: with topology wanted on a large mesh, the two are tasks of one parallel loop, as both
    // wait on memory more than on the cores. Their own loops draw on the same workers, and the one
    // that ends first lends its thread to the other instead of waiting for it. One worker runs the
    // normals, then the links.
    constexpr unsigned kNormalsBesideFrom = 1u << 16; // triangles
    const cVertexChunkView vertices(*m_Vertices);
    const cTriangleChunkView triangles(*m_Triangles);
    // An exception from the normals is parked here, so the links still get built and the progress
    // pointer is still cleared before it is thrown on at the end.
    std::exception_ptr normalsError;
    const auto normals = [&] {
        try
        {
            if (vertices.GetCount() > 0 && triangles.GetCount() > 0)
                AccumulateVertexNormals(vertices, triangles, true);
        }
        catch (...)
        {
            normalsError = std::current_exception();
        }
    };
    // With 65,536 triangles or more the two jobs become tasks 0 and 1 of one loop; with 65,535
    // they run one after the other.
    if (buildTopology && triangles.GetCount() >= kNormalsBesideFrom)
        ParallelForRanges(2, 2, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
            if (k == 0)
                normals();
            else
                BuildTopology();
        });
    else
    {
        normals();
        if (buildTopology)
            BuildTopology();
    }
    m_DisplayListValid = 0;
    // A progress object set through SetProgress lasts for one finish only and has to be set again
    // for the next.
    m_Progress = nullptr;
    if (normalsError)
        std::rethrow_exception(normalsError);
}

void cMesh::Scale(float factor)
{
    // Only positions change: a positive uniform factor leaves every direction, and so the normals,
    // as they were.
    const cVertexChunkView vertices(*m_Vertices);
    for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
    {
        tVertex<float>& v = vertices[i];
        v.x *= factor;
        v.y *= factor;
        v.z *= factor;
    }
    m_BoxValid = m_VisibleBoxValid = 0;
    ComputeBoundingBox();
}

// Works on the half-open range from first to last, cut to the triangle count: with 10 triangles,
// (4, 20) covers 4 to 9, and a first of 10 or more does nothing.
void cMesh::ComputeFaceNormals(unsigned first, unsigned last)
{
    const cTriangleChunkView triangles(*m_Triangles);
    last = std::min(last, triangles.GetCount());
    for (unsigned i = first; i < last; ++i)
        ComputeFaceNormal(triangles[i]);
}

void cMesh::ComputeVertexNormals(bool parallel)
{
    const cVertexChunkView vertices(*m_Vertices);
    const cTriangleChunkView triangles(*m_Triangles);
    if (vertices.GetCount() == 0 || triangles.GetCount() == 0)
        return;
    AccumulateVertexNormals(vertices, triangles, parallel);
    m_DisplayListValid = 0;
}

// Recomputes the vertex normals serially and does not call BuildTopology. Fewer than three
// vertices count as success with nothing to do, while enough vertices without a triangle give
// false.
bool cMesh::UpdateTopology()
{
    const cVertexChunkView vertices(*m_Vertices);
    if (vertices.GetCount() < 3)
        return true;
    const cTriangleChunkView triangles(*m_Triangles);
    if (triangles.GetCount() == 0)
        return false;
    m_DisplayListValid = 0;
    return AccumulateVertexNormals(vertices, triangles, false);
}

bool cMesh::RemoveUnusedVertices()
{
    constexpr std::uint32_t mark = tVertex<float>::FlagMark;
    const cVertexChunkView vertices(*m_Vertices);
    const unsigned nV = vertices.GetCount();
    if (nV == 0)
        return false;
    // Everything is marked first, then each corner in use is unmarked, so marks left from earlier
    // work have no influence. With five vertices and one triangle on 0, 2, 4, vertices 1 and 3
    // stay marked and are dropped; without triangles all go.
    for (unsigned i = 0; i < nV; ++i)
        vertices[i].flags |= mark;
    const cTriangleChunkView triangles(*m_Triangles);
    const unsigned nT = triangles.GetCount();
    for (unsigned i = 0; i < nT; ++i)
        for (tVertex<float>* c : triangles[i].corners)
            c->flags &= ~mark;
    return DropMarkedVertices();
}

unsigned cMesh::RemoveNonFiniteVertices()
{
    const cVertexChunkView vertices(*m_Vertices);
    const unsigned nV = vertices.GetCount();
    unsigned dropped = 0;
    for (unsigned i = 0; i < nV; ++i)
    {
        tVertex<float>& v = vertices[i];
        const bool finite = std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        // The mark is cleared as well as set, or a finite vertex with an old mark would be dropped
        // too. FLT_MAX is finite, so unset points stay.
        v.flags = finite ? v.flags & ~tVertex<float>::FlagMark : v.flags | tVertex<float>::FlagMark;
        dropped += finite ? 0 : 1;
    }
    if (dropped == 0)
        return 0;
    // From the back, so the triangle a removal moves into the freed slot has been looked at already.
    for (unsigned i = GetTriangleCount(); i-- > 0;)
    {
        const cMeshTriangle* t = GetTriangle(i);
        if (t->corners[0]->IsMarked() || t->corners[1]->IsMarked() || t->corners[2]->IsMarked())
            RemoveTriangle(i);
    }
    if (!DropMarkedVertices())
        return 0;
    InvalidateBoundingBoxes();
    return dropped;
}

// Copies the unmarked vertices, in order, into a new container and points the corners at the
// copies. No triangle may still use a marked vertex, as such a vertex gets no new number. False
// means that nothing was marked or memory ran out. After success, pointers to the old vertices are
// dead.
bool cMesh::DropMarkedVertices()
{
    const cVertexChunkView vertices(*m_Vertices);
    const unsigned nV = vertices.GetCount();
    const cTriangleChunkView triangles(*m_Triangles);
    const unsigned nT = triangles.GetCount();
    bool any = false;
    for (unsigned i = 0; i < nV && !any; ++i)
        any = vertices[i].IsMarked();
    if (!any)
        return false;
    IVertexContainer* kept = m_Vertices->CreateEmpty();
    if (!kept)
        return false;
    unsigned next = 0;
    for (unsigned i = 0; i < nV; ++i)
    {
        tVertex<float>& v = vertices[i];
        if (v.IsMarked())
            continue;
        // Numbered before copying, so the old record and its copy agree: if 1 and 3 of five are
        // marked, vertices 0, 2, 4 become 0, 1, 2.
        v.index = next++;
        if (!kept->AddVertex(v))
        {
            delete kept;
            // The old container is still in use, but some of its index words already hold new
            // numbers.
            IndexVertices();
            return false;
        }
    }
    const cVertexChunkView keptView(*kept);
    // Each corner still points at an old record and reads its new number there, so the old
    // container must live until this loop is done.
    for (unsigned i = 0; i < nT; ++i)
        for (tVertex<float>*& c : triangles[i].corners)
            c = &keptView[c->index];
    delete m_Vertices;
    m_Vertices = kept;
    return true;
}

// Appends the source's triangles and redirects their pointers into this mesh. It needs source
// vertices whose index words equal their positions, and their copies already stored here from
// vertexBase on. False leaves the triangle count as it was.
bool cMesh::CopyTrianglesFrom(cMesh& source, unsigned vertexBase)
{
    const cTriangleChunkView from(*source.m_Triangles);
    const unsigned nT = from.GetCount();
    const unsigned base = m_Triangles->GetCount();
    if (nT == 0)
        return true;
    // The sum is formed in 64 bits, as a 32-bit one could wrap round and pass the test.
    if (std::uint64_t(base) + nT > 0xFFFFFFFFull || !m_Triangles->Resize(base + nT))
        return false;
    std::vector<std::uint32_t> regions;
    try
    {
        regions.resize(nT);
    }
    catch (const std::bad_alloc&)
    {
        m_Triangles->Resize(base);
        return false;
    }
    // The source's triangle indices travel in its region words while the links are copied.
    for (unsigned j = 0; j < nT; ++j)
    {
        regions[j] = from[j].region;
        from[j].region = j;
    }
    const cVertexChunkView vertices(*m_Vertices);
    const cTriangleChunkView to(*m_Triangles);
    for (unsigned j = 0; j < nT; ++j)
    {
        const cMeshTriangle& s = from[j];
        cMeshTriangle& t = to[base + j];
        for (int k = 0; k < 3; ++k)
        {
            // With vertexBase 100 and base 50, a corner on source vertex 7 becomes vertex 107 and
            // a link to source triangle 3 becomes triangle 53. A missing neighbour stays null.
            t.corners[k] = &vertices[vertexBase + s.corners[k]->index];
            t.neighbours[k] = s.neighbours[k] ? &to[base + s.neighbours[k]->region] : nullptr;
            t.neighbourEdges[k] = s.neighbourEdges[k];
        }
        t.normal = s.normal;
        t.region = regions[j];
        t.flags = s.flags;
        t.degenerate = s.degenerate;
        t.hiddenEdges = 0;
    }
    // Gives the source its own region words back; until then nothing else may read them.
    for (unsigned j = 0; j < nT; ++j)
        from[j].region = regions[j];
    return true;
}

void cMesh::Append(const cMesh& other)
{
    cMesh& source = const_cast<cMesh&>(other);
    // A source without triangles adds nothing, not even its vertices, and appending a mesh to
    // itself is ignored.
    if (source.GetTriangleCount() == 0 || &source == this)
        return;
    const unsigned base = GetVertexCount();
    const unsigned n = source.GetVertexCount();
    // The existing triangles keep their corner pointers, so this relies on the container growing
    // without moving its records.
    if (std::uint64_t(base) + n > 0xFFFFFFFFull || !m_Vertices->Resize(base + n))
        return;
    const cVertexChunkView from(*source.m_Vertices);
    const cVertexChunkView to(*m_Vertices);
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& s = from[i];
        // CopyTrianglesFrom finds corners by these numbers, so the source is numbered from 0 while
        // the copies continue from base.
        s.index = i;
        to[base + i] = s;
        to[base + i].index = base + i;
    }
    m_BoxValid = m_VisibleBoxValid = 0;
    // The triangle count has been put back already; cutting the vertices too removes the whole
    // addition.
    if (!CopyTrianglesFrom(source, base))
        m_Vertices->Resize(base);
    FinishMesh(true);
}

void cMesh::Reserve(unsigned vertexCount, unsigned triangleCount)
{
    if (vertexCount > m_Vertices->GetCount())
        m_Vertices->Reserve(vertexCount);
    if (m_Triangles && triangleCount > m_Triangles->GetCount())
        m_Triangles->Reserve(triangleCount);
}

void cMesh::ReserveTriangles(unsigned n)
{
    if (m_Triangles && n > m_Triangles->GetCount())
        m_Triangles->Reserve(n);
}

// The corners must be three different vertices of this mesh; null or repeated ones give null.
// Normals and links are left to FinishMesh.
cMeshTriangle* cMesh::AddTriangle(tVertex<float>* a, tVertex<float>* b, tVertex<float>* c)
{
    if (!a || !b || !c || a == b || b == c || a == c || !m_Triangles)
        return nullptr;
    cMeshTriangle* t = m_Triangles->AddTriangle(cMeshTriangle());
    if (!t)
        return nullptr;
    t->Reset();
    t->region = cMeshTriangle::NoRegion;
    t->corners[0] = a;
    t->corners[1] = b;
    t->corners[2] = c;
    return t;
}

// Adds the rows with three different, valid corners and silently leaves out the others; true even
// if none is kept. The source function may be called from several threads and twice for one row,
// so it must give the same answer each time.
bool cMesh::AppendTriangles(std::uint32_t rows, tTriangleSource corners, const void* context)
{
    if (!m_Triangles)
        return false;
    if (rows == 0)
        return true;
    const std::int64_t nV = GetVertexCount();
    const unsigned base = m_Triangles->GetCount();
    // The indices stay signed and 64 bits wide until they are checked, so a negative or huge value
    // is rejected instead of being narrowed into a valid one.
    auto kept = [&](std::uint32_t row, std::int64_t idx[3]) {
        corners(context, row, idx);
        return idx[0] >= 0 && idx[1] >= 0 && idx[2] >= 0 && idx[0] < nV && idx[1] < nV && idx[2] < nV &&
               idx[0] != idx[1] && idx[1] != idx[2] && idx[0] != idx[2];
    };
    // The rows go in parts of one record chunk each. A part's triangles stay within its chunk (rows
    // left out only move later ones down), so the part that writes a fresh chunk maps and fills it
    // first and the records are touched once, by the core that writes them.
    using tChunks = cArrayTriangleContainer::tChunks;
    const std::uint64_t end = std::uint64_t(base) + rows;
    const std::uint32_t parts = tChunks::ChunkParts(base, end);
    std::vector<std::uint64_t> start;
    try
    {
        start.assign(std::size_t(parts) + 1, 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    const cVertexChunkView vertices(*m_Vertices);
    auto write = [&](cMeshTriangle& t, const std::int64_t idx[3]) {
        t.Reset();
        t.normal = tVector3f();
        t.region = cMeshTriangle::NoRegion;
        for (int c = 0; c < 3; ++c)
            t.corners[c] = &vertices[static_cast<std::uint32_t>(idx[c])];
    };
    // Every row kept is the usual case, so the rows are read once: each part writes its triangles
    // from its first row's slot on and counts them. When some were left out, the counts place the
    // parts and the rows of every part behind the first gap are read again into their places
    // (the parts' triangles cannot move down in parallel where they overlap). Without room for
    // every row, the count comes first.
    cArrayTriangleContainer* const array = cArrayTriangleContainer::AsArray(m_Triangles);
    // Read before the resize: chunks numbered from here on are the ones the resize adds.
    const std::uint32_t fresh = array ? array->GetChunks().GetChunkCount() : 0;
    // False if room for every row cannot be had. The first pass then only counts, since the rows
    // that are kept may still fit.
    const bool written =
        end <= 0xFFFFFFFFull && (array ? array->ResizeUnfilled(base + rows) : m_Triangles->Resize(base + rows));
    const cTriangleChunkView slots(*m_Triangles);
    tChunks::WriteByChunk(array ? &array->GetChunks() : nullptr, fresh, base, end,
                          [&](std::uint32_t k, std::uint32_t begin, std::uint32_t stop) {
                              std::int64_t idx[3];
                              std::uint64_t n = 0;
                              if (written)
                              {
                                  for (std::uint32_t row = begin; row < stop; ++row)
                                      if (kept(row, idx))
                                          write(slots[base + begin + static_cast<std::uint32_t>(n++)], idx);
                              }
                              else
                                  for (std::uint32_t row = begin; row < stop; ++row)
                                      n += kept(row, idx) ? 1 : 0;
                              start[k + 1] = n;
                          });
    // Turns counts into starting places. With three parts of four rows and one row left out in the
    // second, counts 4, 3, 4 become 0, 4, 7, 11: the first two parts are in place, and the third
    // is written again from slot 7 instead of 8.
    for (std::uint32_t k = 0; k < parts; ++k)
        start[k + 1] += start[k];
    if (written && start[parts] == rows)
        return true;
    // Trims the slots of left-out rows, or makes the first real allocation when the first pass
    // only counted.
    if (base + start[parts] > 0xFFFFFFFFull || !m_Triangles->Resize(static_cast<unsigned>(base + start[parts])))
    {
        if (written)
            m_Triangles->Resize(base);
        return false;
    }
    if (start[parts] == 0)
        return true;
    const cTriangleChunkView triangles(*m_Triangles);
    // The parts now fill separate slot ranges and read from the rows, not from the records, so
    // overwriting another part's earlier output loses nothing.
    tChunks::WriteByChunk(nullptr, 0, base, end, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t stop) {
        // A part with no row left out before it is in its place already.
        if (written && start[k] == begin)
            return;
        std::int64_t idx[3];
        auto at = static_cast<std::uint32_t>(base + start[k]);
        for (std::uint32_t row = begin; row < stop; ++row)
            if (kept(row, idx))
                write(triangles[at++], idx);
    });
    return true;
}

cMeshTriangle* cMesh::AddTriangle(unsigned a, unsigned b, unsigned c)
{
    const unsigned n = GetVertexCount();
    // Only the range is checked here; equal indices give equal pointers, which the pointer form
    // refuses.
    if (a >= n || b >= n || c >= n)
        return nullptr;
    return AddTriangle(GetVertex(a), GetVertex(b), GetVertex(c));
}

// Hands back the previous object so that the caller can restore it. The mesh only stores the
// pointer and releases neither object here.
IProcProgress* cMesh::SetProgress(IProcProgress* p)
{
    IProcProgress* previous = m_Progress;
    m_Progress = p;
    return previous;
}
