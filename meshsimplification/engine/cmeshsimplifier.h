#pragma once
// Reduces a triangle mesh to a target number of triangles by edge collapses driven by quadric
// error metrics, pass by pass under a growing error threshold.
//
// Decimate is the entry: it copies the source mesh into the engine's own double-precision lists
// (positions times the scale), collapses, and rebuilds the output mesh from the survivors (scaled
// back). Vertices on open edges are never moved or removed, so boundaries keep their shape; an
// edge is not collapsed when a surviving neighbour triangle would turn by more than about 78
// degrees from its input normal or become a sliver. After 1000 passes the run stops with what it
// has, which may be more triangles than the target (GetPassCount tells a caller that it ended so).
// The thresholds apply to the scaled positions: they suit coordinates in millimetres (the pages
// pass 1000 for scenes in metres).
//
// One object per run or several runs in turn, called on one thread; no cancellation. The work is
// spread over the parallel loops: the preparation range by range, the collapses of a round of a
// few passes region by region (spatial parts of the mesh, each worker running the round's passes
// on edges whose neighbourhood is its region's alone) and then what reaches across regions. The
// result depends on the region size, never on the number of workers. The output carries
// positions, connectivity and vertex colours (each survivor the colour of the source vertex it
// kept), in the input's vertex and triangle order: no selection, hidden states or deviations.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "meshsimplification/engine/simplifyrecords.h"
#include "meshsimplification/engine/tworkallocator.h"

class cMesh;

class cMeshSimplifier
{
public:
    cMeshSimplifier();
    cMeshSimplifier(const cMeshSimplifier&) = delete;
    cMeshSimplifier& operator=(const cMeshSimplifier&) = delete;

    // Simplifies source into output (they may be the same mesh). Returns at once, touching nothing,
    // for a target below 4. Otherwise clears the source's triangle and vertex selection and
    // renumbers its vertices; a source with fewer than 3 triangles or 3 vertices (or more than the
    // 32-bit signed indices hold) then leaves the output untouched. Hidden triangles are simplified
    // like the others and come out visible. progress may be null.
    void Decimate(cMesh& source, cMesh& output, std::uint32_t target, IProcProgress* progress);

    // Factor applied to the input positions (and its reciprocal to the result); 1 when constructed.
    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }

    // The steps of a run, for callers that fill the lists themselves: PrepareQuadrics on freshly
    // filled vertex and triangle lists (positions and corners; it takes them over into the working
    // state), then CollapseToCount, which ends by packing the result into the same two lists.
    void PrepareQuadrics();
    void CollapseToCount(std::int32_t target, double aggressiveness);

    std::vector<stSimplifyVertex>& GetVertices() { return m_Vertices; }
    std::vector<stSimplifyTriangle>& GetTriangles() { return m_Triangles; }
    // The number of passes the last CollapseToCount ran.
    int GetPassCount() const { return m_Passes; }

    static constexpr int MaximumPasses = 1000;

    // The number of vertices per region of the parallel collapses (at least 1). The result does
    // not depend on the number of workers, only on this size; the default suits large scans.
    void SetRegionVertices(std::int32_t count) { m_RegionVertices = count > 0 ? count : 1; }
    static constexpr std::int32_t DefaultRegionVertices = 16384;

private:
    // The working state: one cache-line-aligned record per vertex (two lines) and per triangle (one
    // line), since a collapse reads a few fields of each of a dozen scattered neighbours; what the
    // pass scan reads of every triangle is kept apart (m_SmallestErrors). The record lists above are
    // the caller's fill and the packed result.
    struct stPosition
    {
        double x, y, z;
    };
    struct stCorners
    {
        std::int32_t v[3];
    };
    struct alignas(64) stWorkVertex
    {
        stQuadric quadric;
        stPosition position;
        // The vertex's references: count records of m_References from first on.
        std::int32_t first, count;
        std::uint8_t border;
    };
    struct alignas(64) stWorkTriangle
    {
        std::int32_t v[3];
        double errors[3];
        // The input's unit normal, for the flip test only.
        float normal[3];
        std::uint8_t state;
    };
    enum : std::uint8_t
    {
        TriangleDeleted = 1,
        TriangleDirty = 2
    };
    // A part of the mesh whose collapses a worker makes on its own during a pass: its vertices are
    // an index range and its triangles another (grouped by the region of their first corner). A
    // collapse is made there only when every triangle it touches lies in the region's range and
    // has all its corners among the region's vertices; other collapses are left to the sequential
    // sweep that follows.
    struct stRegion
    {
        std::int32_t vertexBegin, vertexEnd, triangleBegin, triangleEnd;
    };
    // What one run of collapses keeps between them: the flip test's marks, the costs of the edges
    // around the vertex just moved (each is shared by two of its triangles), the triangles made
    // dirty and the count of triangles deleted. A region's sweep also keeps the references it
    // appends apart (a vertex whose first is negative has its list at ~first in arena), the
    // vertices whose lists moved there, the triangles it left, how many it may delete and where it
    // stopped for that limit, in which pass of the round.
    struct stCollapseScratch
    {
        std::vector<std::uint8_t> removed0, removed1;
        std::vector<std::pair<std::int32_t, double>> costs;
        std::vector<std::int32_t> dirty;
        std::int32_t deleted = 0;
        const stRegion* region = nullptr;
        std::vector<stTriangleRef> arena;
        std::vector<std::int32_t> moved;
        std::vector<std::int32_t> deferred;
        std::int32_t budget = 0;
        std::int32_t stop = 0;
        // The round's pass the region's own sweep ended in.
        std::size_t pass = 0;
    };
    enum class eTry
    {
        Done,
        Deferred,
        OverBudget
    };

    // Moves caller-filled records into the working lists.
    void LoadRecords();
    // Makes the working lists from the filled positions and corners and sets up the regions:
    // orders the vertices spatially when there are several regions, and groups the triangles by
    // the region of their first corner (keeping their order within a region).
    void FormRegions();
    // The filled vertices (new position to old index) ordered by where they lie.
    std::vector<std::int32_t> SpatialVertexOrder() const;
    // A round of passes over all triangles, one per threshold (ascending), until toDelete
    // triangles are deleted. Not parallel (or with one region), the passes in order. When
    // parallel, each region runs all the passes on its own in turn (its dirty flags cleared
    // between them), so the workers meet once per round rather than once per pass; then what
    // the regions left runs at the last threshold, the rest of a region that stopped for its
    // share at the threshold of the pass it stopped in.
    void CollapsePasses(const std::vector<double>& thresholds, std::int32_t toDelete, bool parallel,
                        stCollapseScratch& scratch);
    // Deletions per region and pass in the last round below which the next pass runs in order.
    static constexpr std::int64_t ParallelPassDeletions = 64;
    // Passes per parallel round (a round never spans a rebuild) and passes between rebuilds.
    static constexpr int PassesPerRound = 4;
    static constexpr int RebuildInterval = 20;
    // Tries in order the candidates at positions [begin, end) (triangle at(p)) whose smallest error
    // is within the threshold, until toDelete triangles are deleted; in a region's sweep, until
    // its budget would be exceeded. Answers the position it stopped at for the budget, else end.
    template <typename tAt>
    std::int32_t Sweep(std::int32_t begin, std::int32_t end, tAt at, double threshold, std::int32_t toDelete,
                       stCollapseScratch& scratch);
    std::int32_t SweepRange(std::int32_t begin, std::int32_t end, double threshold, std::int32_t toDelete,
                            stCollapseScratch& scratch);
    std::int32_t SweepList(const std::vector<std::int32_t>& triangles, double threshold, std::int32_t toDelete,
                           stCollapseScratch& scratch);
    // Moves what the regions' sweeps appended, deleted and dirtied into the pass's scratch.
    void JoinRegionWork(stCollapseScratch& scratch);
    // Asks the memory for what TryCollapse of triangle t will read at the given depth (1 to 4),
    // within the scratch's region if it has one.
    void Prefetch(std::int32_t t, int stage, const stCollapseScratch& scratch) const;
    // Collapses the cheapest edge of triangle i whose error is below the threshold and that passes
    // the checks, if the triangle is live and unchanged in this pass.
    eTry TryCollapse(std::int32_t i, double threshold, stCollapseScratch& scratch);
    // In a region's sweep, whether every triangle around vertex v is the region's own.
    bool IsWithinRegion(std::int32_t v, const stCollapseScratch& scratch) const;
    // The error of collapsing edge (i0, i1) and the position that achieves it; symmetric in i0, i1.
    double EdgeCost(std::int32_t i0, std::int32_t i1, stPosition& position) const;
    // Whether moving vertex i0 to position would flip or degenerate one of its triangles that
    // survives a collapse with i1; marks in removed the references whose triangle vanishes.
    bool IsFlipped(const stPosition& position, std::int32_t i1, const stWorkVertex& vertex,
                   std::vector<std::uint8_t>& removed, const stCollapseScratch& scratch) const;
    // Moves the triangles of the list (first, count) onto i0 (deleting those marked in removed),
    // appending their references.
    void ReattachTriangles(std::int32_t i0, std::int32_t first, std::int32_t count,
                           const std::vector<std::uint8_t>& removed, stCollapseScratch& scratch);
    void Collapse(std::int32_t i0, std::int32_t i1, const stPosition& position, stCollapseScratch& scratch);
    // Reference k of the list that starts at first (in the scratch's arena when first is negative).
    const stTriangleRef& Reference(std::int32_t first, std::int32_t k, const stCollapseScratch& scratch) const
    {
        return first >= 0 ? m_References[std::size_t(first + k)] : scratch.arena[std::size_t(~first + k)];
    }
    // Recomputes the errors of the edges of triangle t that end at i0, the vertex just moved.
    void UpdateEdgeErrors(std::int32_t t, std::int32_t i0, stCollapseScratch& scratch);
    void ClearDirtyFlags(stCollapseScratch& scratch);
    void ComputeNormalsAndQuadrics();
    void ComputeEdgeErrors();
    void BuildReferences();
    void MarkBorders();
    void RebuildReferences();
    void PackResult();
    void ClearWorkingState();
    void Clear();

    IProcProgress* m_Progress = nullptr;
    cProcProgressNull m_NullProgress;
    std::vector<stSimplifyTriangle> m_Triangles;
    std::vector<stSimplifyVertex> m_Vertices;
    std::vector<stTriangleRef> m_References;
    double m_SmallestError = 0;
    float m_Scale = 1.0f;
    int m_Passes = 0;
    std::int32_t m_RegionVertices = DefaultRegionVertices;

    // The input as filled, until the working lists are made from it.
    std::vector<stPosition> m_FilledPositions;
    std::vector<stCorners> m_FilledCorners;
    tWorkList<stWorkVertex> m_Work;
    tWorkList<stWorkTriangle> m_WorkTriangles;
    // Per triangle the smallest of its edge errors, infinite once deleted: what the pass scan reads.
    // In single precision rounded down, so the scan never misses a candidate; the extra ones fail
    // the exact test of their edges.
    tWorkList<float> m_SmallestErrors;
    static float ScanKey(double error)
    {
        const auto key = static_cast<float>(error);
        return key > error ? std::nextafter(key, -HUGE_VALF) : key;
    }
    // Per triangle its index in the filled list, so that the result keeps the input's order.
    std::vector<std::int32_t> m_TriangleOrigins;
    // Per working vertex its index in the filled list when the vertices were reordered, else empty.
    std::vector<std::int32_t> m_VertexOrigins;
    std::vector<stRegion> m_Regions;
    std::vector<stCollapseScratch> m_RegionScratch;
};
