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
// One object per run or several runs in turn, on one thread; no locks, no worker threads, no
// cancellation. The output carries positions and connectivity only: no colours, selection,
// hidden states or deviations of the source.

#include <cstdint>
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
    // filled vertex and triangle lists, then CollapseToCount, which ends with PackResult.
    void PrepareQuadrics();
    void CollapseToCount(std::int32_t target, double aggressiveness);

    std::vector<stSimplifyVertex>& GetVertices() { return m_Vertices; }
    std::vector<stSimplifyTriangle>& GetTriangles() { return m_Triangles; }
    // The number of passes the last CollapseToCount ran.
    int GetPassCount() const { return m_Passes; }

    static constexpr int MaximumPasses = 1000;

private:
    // Collapses the cheapest edge of triangle i whose error is below the threshold and that passes
    // the checks, if the triangle is live and unchanged in this pass.
    void TryCollapse(std::int32_t i, double threshold, std::int32_t& deletedTriangles);
    // The error of collapsing edge (i0, i1) and the position that achieves it.
    double EdgeCost(std::int32_t i0, std::int32_t i1, double position[3]) const;
    // Whether moving vertex i0 to position would flip or degenerate one of its triangles that
    // survives a collapse with i1; marks in removed the references whose triangle vanishes.
    bool IsFlipped(const double position[3], std::int32_t i0, std::int32_t i1, const stSimplifyVertex& vertex,
                   std::vector<std::uint8_t>& removed) const;
    // Moves the triangles of vertex onto i0 (deleting those marked in removed), appending their
    // references.
    void ReattachTriangles(std::int32_t i0, const stSimplifyVertex& vertex, const std::vector<std::uint8_t>& removed,
                           std::int32_t& deletedTriangles);
    void Collapse(std::int32_t i0, std::int32_t i1, const double position[3], std::int32_t& deletedTriangles);
    void UpdateEdgeErrors(std::int32_t triangle);
    void DeleteTriangle(std::int32_t triangle);
    void ClearDirtyFlags();
    void BuildReferences();
    void MarkBorders();
    void RebuildReferences();
    void PackResult();
    void Clear();

    IProcProgress* m_Progress = nullptr;
    cProcProgressNull m_NullProgress;
    std::vector<stSimplifyTriangle> m_Triangles;
    std::vector<stSimplifyVertex> m_Vertices;
    std::vector<stTriangleRef> m_References;
    double m_SmallestError = 0;
    float m_Scale = 1.0f;
    int m_Passes = 0;
    // Per triangle the smallest edge error, infinite once deleted: what the pass scan reads.
    std::vector<double> m_SmallestErrors;
    // The triangles whose dirty flag is set.
    std::vector<std::int32_t> m_DirtyTriangles;
    // Scratch of the collapse checks, kept to reuse their storage.
    std::vector<std::uint8_t> m_Removed0, m_Removed1;
};
