#pragma once
// Reduces a triangle mesh to a target number of triangles by edge collapses driven by quadric
// error metrics, pass by pass under a growing error threshold.
//
// Decimate is the entry: it copies the source mesh into the engine's own double-precision lists
// (positions times the scale), collapses, and rebuilds the output mesh from the survivors (scaled
// back). Vertices on open edges are never moved or removed, so boundaries keep their shape; an
// edge is not collapsed when a surviving neighbour triangle would turn by more than about 78
// degrees from its input normal or become a sliver. After 1000 passes the run stops with what it
// has, which may be more triangles than the target. The thresholds apply to the scaled positions:
// they suit coordinates in millimetres (the pages pass 1000 for scenes in metres).
//
// One object per run or several runs in turn, called on one thread; no cancellation. The
// preparation runs in parallel loops (each worker writes only its own range, and the results do
// not depend on the number of workers); the collapses run on the calling thread. The output carries positions and connectivity only: no colours, selection,
// hidden states or deviations of the source.

#include <cstdint>
#include <utility>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "meshsimplification/engine/simplifyrecords.h"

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

private:
    // The working state: one cache-line-aligned record per vertex (two lines) and per triangle (one
    // line), since a collapse reads a few fields of each of a dozen scattered neighbours; what the
    // pass scan reads of every triangle is kept apart (m_SmallestErrors). The record lists above are
    // the caller's fill and the packed result.
    struct stPosition
    {
        double x, y, z;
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
    // What one run of collapses keeps between them: the flip test's marks, the costs of the edges
    // around the vertex just moved (each is shared by two of its triangles), the triangles made
    // dirty and the count of triangles deleted.
    struct stCollapseScratch
    {
        std::vector<std::uint8_t> removed0, removed1;
        std::vector<std::pair<std::int32_t, double>> costs;
        std::vector<std::int32_t> dirty;
        std::int32_t deleted = 0;
    };

    // Moves caller-filled records into the working lists.
    void LoadRecords();
    // Tries the triangles of [begin, end) whose smallest error is within the threshold, in order,
    // until toDelete triangles are deleted.
    void SweepTriangles(std::int32_t begin, std::int32_t end, double threshold, std::int32_t toDelete,
                        stCollapseScratch& scratch);
    // Asks the memory for what TryCollapse of triangle t will read at the given depth (1 to 4).
    void Prefetch(std::int32_t t, int stage) const;
    // Collapses the cheapest edge of triangle i whose error is below the threshold and that passes
    // the checks, if the triangle is live and unchanged in this pass.
    void TryCollapse(std::int32_t i, double threshold, stCollapseScratch& scratch);
    // The error of collapsing edge (i0, i1) and the position that achieves it; symmetric in i0, i1.
    double EdgeCost(std::int32_t i0, std::int32_t i1, stPosition& position) const;
    // Whether moving vertex i0 to position would flip or degenerate one of its triangles that
    // survives a collapse with i1; marks in removed the references whose triangle vanishes.
    bool IsFlipped(const stPosition& position, std::int32_t i1, std::int32_t first, std::int32_t count,
                   std::vector<std::uint8_t>& removed) const;
    // Moves the count triangles referenced from first on onto i0 (deleting those marked in removed), appending their
    // references.
    void ReattachTriangles(std::int32_t i0, std::int32_t first, std::int32_t count,
                           const std::vector<std::uint8_t>& removed, stCollapseScratch& scratch);
    void Collapse(std::int32_t i0, std::int32_t i1, const stPosition& position, stCollapseScratch& scratch);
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

    std::vector<stWorkVertex> m_Work;
    std::vector<stWorkTriangle> m_WorkTriangles;
    // Per triangle the smallest of its edge errors, infinite once deleted: what the pass scan reads.
    std::vector<double> m_SmallestErrors;
};
