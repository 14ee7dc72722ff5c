#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "appkernel/core/interfaces/itopology.h"
#include "appkernel/core/interfaces/itrianglecontainer.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/pointcloud/cpointcloud.h"

class IProcProgress;

// One edge of a region's border: from corner k to corner (k + 1) mod 3 of the owning triangle.
struct RegionBorderEdge
{
    tVertex<float>* from;
    tVertex<float>* to;
    cMeshTriangle* triangle;
};

// The triangle mesh: a point set whose vertices are shared by triangles held in a chunked
// container. Triangles point straight at their corners and at their neighbours across each edge;
// records never move, so the pointers stay valid until a triangle is removed (RemoveTriangle).
class cMesh : public cPointCloud, public ITopology
{
public:
    static constexpr GUID ClassId = {0xdf93960b, 0xd478, 0x4056, {0x9e, 0xb1, 0x2f, 0xd5, 0x56, 0x4c, 0x08, 0x9d}};

    cMesh();
    cMesh(unsigned vertexCount, unsigned triangleCount);
    // Copies vertices, triangles (flags, regions, normals) and neighbour links.
    cMesh(const cMesh& other);
    cMesh& operator=(const cMesh&) = delete;
    ~cMesh() override;

    void* QueryInterface0(const GUID& id) override;
    const void* QueryInterface1(const GUID& id) const override;

    // cPointCloud operations
    void Reset() override;
    void Clear() override;
    void CreateIterator(IPointsIterator*& out) override;
    // Reverses the orientation of every triangle, keeping the links consistent.
    void FlipNormals() override;
    void ComputeBoundingBox() override;
    tAlignedBBox<float>& GetBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t) override;
    void TransformVertices(const tMatrix34d& m) override;
    void TransformAboutPoint(const tMatrix34d& m, const float pivot[3]) override;

    // Renumbers the vertices, computes the box and the normals and, when asked, the neighbour links.
    virtual void FinishMesh(bool buildTopology);
    // Scales every vertex position (normals are left alone).
    virtual void Scale(float factor);
    // Links every triangle to its neighbours across shared, consistently oriented edges.
    virtual bool BuildTopology();
    // Clears the bits on every vertex, then sets them on the ends of every edge without neighbour.
    virtual void MarkBoundaryVertices(unsigned bits);

    // ITopology
    unsigned GetNeighbours(unsigned vertex, unsigned char rings, tArray<tVertex<float>*>& out) override;
    unsigned GetNeighbours(tVertex<float>* vertex, unsigned char rings, tArray<tVertex<float>*>& out) override;
    unsigned GetBoundaryVertices(std::deque<tVertex<float>*>& out) override;
    unsigned GetBoundaryPolylines(std::vector<tPolyline<tVertex<float>>>& out, bool selectedOnly) override;
    unsigned CollectConnectedVertices(tVertex<float>* start, tArray<tVertex<float>*>& out,
                                      const unsigned* bit) override;
    unsigned CollectConnectedVertices(unsigned start, tArray<tVertex<float>*>& out, const unsigned* bit) override;
    unsigned MarkConnectedVertices(tVertex<float>* start, unsigned bit, bool clearFirst) override;
    unsigned MarkConnectedVertices(unsigned start, unsigned bit, bool clearFirst) override;
    double ComputeArea(const tArray<tVertex<float>*>& vertices, const double* limit) override;
    bool UpdateTopology() override;
    void CreateTriIterator(ITriIterator*& out) override;
    void CreatePointIterator(IPointsIterator*& out) override;

    // Normals: face normals of the triangles [first, last); angle-weighted vertex normals (with
    // parallel true the face normals are recomputed first, in parallel).
    void ComputeFaceNormals(unsigned first, unsigned last);
    void ComputeVertexNormals(bool parallel);
    // Drops the vertices no triangle uses (deleted ones are kept); true when any was dropped.
    bool RemoveUnusedVertices();
    // Drops every vertex with a NaN or infinite coordinate and the triangles that use it, as
    // readers do with what a file holds; the number of vertices dropped.
    unsigned RemoveNonFiniteVertices();
    // Removes triangle i in constant time: its neighbours lose their links to it, then the last
    // triangle's record is copied into slot i (its neighbours' links follow it) and the count drops
    // by one. Only the last triangle changes its index (to i), so pointers to triangle i and to the
    // last record are no longer valid; every other triangle keeps its record. The vertices stay:
    // after a batch, RemoveUnusedVertices compacts them once. The bounding boxes and the display
    // lists are marked stale. False, and nothing changes, for an index at or beyond the count.
    bool RemoveTriangle(unsigned i);
    // Removes every triangle that has any of the flag bits, one RemoveTriangle each (the survivors
    // keep their relative order except for the ones moved into freed slots), then drops the vertices
    // no triangle uses any more. The number of triangles removed.
    unsigned RemoveFlaggedTriangles(std::uint8_t flags);
    // Appends copies of the other's vertices and triangles with their links, then finishes the mesh.
    void Append(const cMesh& other);
    void Reserve(unsigned vertexCount, unsigned triangleCount);
    void ReserveTriangles(unsigned n);

    unsigned GetTriangleCount() const { return m_Triangles ? m_Triangles->GetCount() : 0; }
    cMeshTriangle* GetTriangle(unsigned i) { return m_Triangles->GetTriangle(i); }
    const cMeshTriangle* GetTriangle(unsigned i) const { return m_Triangles->GetTriangle(i); }
    ITriangleContainer* GetTriangleContainer() { return m_Triangles; }

    // A new triangle over three distinct records of this mesh; null (nothing added) otherwise.
    // Normals and links are left to FinishMesh.
    cMeshTriangle* AddTriangle(tVertex<float>* a, tVertex<float>* b, tVertex<float>* c);
    // By vertex index; an index at or beyond the vertex count gives null.
    cMeshTriangle* AddTriangle(unsigned a, unsigned b, unsigned c);
    cMeshTriangle* AddTriangle(const unsigned idx[3]) { return AddTriangle(idx[0], idx[1], idx[2]); }
    cMeshTriangle* AddTriangle(tVertex<float>* const v[3]) { return AddTriangle(v[0], v[1], v[2]); }
    // Appends a triangle for each of rows rows, over the vertex indices corners(context, row, idx)
    // gives: a row naming an index outside [0, vertex count) or one vertex twice is left out, as
    // AddTriangle leaves it out, and the others keep their order. The rows are read twice, in
    // parallel, so corners must be safe to call from several threads. False (nothing added) when
    // the container cannot grow.
    using tTriangleSource = void (*)(const void* context, std::uint32_t row, std::int64_t corners[3]);
    bool AppendTriangles(std::uint32_t rows, tTriangleSource corners, const void* context);
    template <typename tCorners>
    bool AppendTriangles(std::uint32_t rows, const tCorners& corners)
    {
        return AppendTriangles(
            rows,
            [](const void* c, std::uint32_t row, std::int64_t idx[3]) { (*static_cast<const tCorners*>(c))(row, idx); },
            &corners);
    }

    // The reporter of FinishMesh; returns the one stored before.
    IProcProgress* SetProgress(IProcProgress* p);

    // Walks the fan around the vertex at a corner of a triangle and lists the one-ring in fan order.
    // Pair i of the corner list locates ring vertex i (a triangle and the vertex's corner in it).
    using tCornerList = std::vector<std::pair<cMeshTriangle*, unsigned char>>;
    unsigned GetVertexOneRing(unsigned char corner, cMeshTriangle* start, bool& boundary, tArray<tVertex<float>*>& ring,
                              tCornerList* corners);

    // Regions
    unsigned GrowRegion(cMeshTriangle* seed, std::uint8_t mask);
    void FlipRegion(std::uint32_t region);
    void CollectRegionRim(cMeshTriangle* seed, std::uint8_t mask, tArray<cMeshTriangle*>& out);
    void CollectRegionBorder(cMeshTriangle* seed, std::list<RegionBorderEdge>& border, bool markFirst);
    unsigned CollectAllRegionBorders(std::map<std::uint32_t, std::list<RegionBorderEdge>>& borders, std::uint8_t mask);
    bool ClearRegionFlags(cMeshTriangle* seed, std::uint8_t mask);
    bool SetRegionFlags(cMeshTriangle* seed, std::uint8_t mask);
    void CollectTriangles(std::deque<cMeshTriangle*>& out);
    // Gives the seed's region the label byte and the mask's flag bits.
    void LabelRegion(cMeshTriangle* seed, std::uint8_t label, std::uint8_t mask);
    void PushMarkedRegionNeighbours(std::deque<cMeshTriangle*>& queue, cMeshTriangle* triangle);
    void SetTriangleMarks();

    std::uint32_t GetHighestRegion() const { return m_HighestRegion; }
    bool IsDisplayListValid() const { return m_DisplayListValid != 0; }
    void SetDisplayListValid(bool valid) { m_DisplayListValid = valid ? 1 : 0; }
    const std::uint32_t* GetDisplayListNames() const { return m_DisplayListNames; }

    // Every mesh takes three consecutive display-list names from this counter.
    static inline std::atomic<std::uint32_t> s_NextDisplayListName{151};

protected:
    std::uint8_t m_DisplayListValid = 0;
    std::uint32_t m_DisplayListNames[3] = {};
    std::uint32_t m_HighestRegion = 0;
    ITriangleContainer* m_Triangles = nullptr;
    IProcProgress* m_Progress = nullptr;

private:
    // With fewer vertices and triangles than this, the finish runs its loops on the calling thread
    // (the same ranges, so the same mesh): waking the workers would cost more than the loops.
    bool IsSerialFinish() const
    {
        return GetVertexCount() < kSerialLoopsBelow && m_Triangles && m_Triangles->GetCount() < kSerialLoopsBelow;
    }

    void TakeDisplayListNames();
    // Compacts away the vertices with the mark; false when none has it or the copy fails.
    bool DropMarkedVertices();
    // Links of the copies of a source's triangles: the source's triangle indices travel in the
    // region words, which are restored afterwards.
    bool CopyTrianglesFrom(cMesh& source, unsigned vertexBase);
    void FlipTriangle(cMeshTriangle& t);
    unsigned RingSearch(tVertex<float>* v, cMeshTriangle* t, unsigned char corner, unsigned char rings,
                        tArray<tVertex<float>*>& out);
};
