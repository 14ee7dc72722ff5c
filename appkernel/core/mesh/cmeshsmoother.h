#pragma once
// Smoothing of triangle meshes: the Laplacian smoothing of selected vertices that the system runs,
// and three further filters (bilateral denoising, triangle-centroid smoothing, two-stage Laplacian).
// The object is the workspace the per-vertex steps reuse (one-ring and corner list); it lives for
// one call or several, on one thread.
//
// The Laplacian, bilateral and centroid passes are Jacobi updates: every step reads the positions
// as they were at the start of the pass, parks its vertex's new position in the vertex NORMAL (or
// FLT_MAX in its x when the vertex keeps its place), and the end of the pass copies the parked
// positions over. So between the steps and the recomputation of the normals, the normals of the
// visited vertices hold positions or markers. SmoothSelected with recomputeNormals false leaves
// them so: the caller must recompute the normals (cMesh::ComputeVertexNormals) before anything
// reads them. The bilateral filter, which reads normals, recomputes them before its first pass.
//
// The calls borrow a vertex flag bit (and the vertex and triangle scratch marks) for their
// duration; the flag-bit allocator takes no lock, so smoothing runs on one thread at a time.

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/mesh/cmesh.h"

class IProcProgress;

class cMeshSmoother
{
public:
    cMeshSmoother() = default;
    cMeshSmoother(const cMeshSmoother&) = delete;
    cMeshSmoother& operator=(const cMeshSmoother&) = delete;

    // Moves every selected vertex (flag 2) that belongs to a triangle to the mean of its one-ring,
    // max(1, passes) times. Boundary vertices move only with smoothBoundary: halfway toward the
    // distance-weighted mean of their two boundary neighbours, when the boundary turns the right way
    // for the triangle they are reached through. With a reference copy (the vertices as they were,
    // same indices) and a limit other than FLT_MAX, an interior vertex whose new centre lies farther
    // than the limit from its reference position keeps its place for that pass. Cancel requests
    // end the call after the pass in progress.
    void SmoothSelected(cMesh& mesh, float displacementLimit, bool smoothBoundary, int passes, bool recomputeNormals,
                        const cPointCloud* reference, IProcProgress* progress);
    // The new position (or the marker) of the vertex at corner of triangle, into its normal.
    void LaplacianStep(cMesh& mesh, const cPointCloud* reference, float displacementLimit, unsigned char corner,
                       cMeshTriangle* triangle, bool smoothBoundary);

    // Bilateral denoising: each vertex moves along its normal by the bilaterally weighted mean of
    // its neighbours' heights above its tangent plane (distance scale 1.5 and height scale 0.35 of
    // the mean edge length). Only the vertices of selected triangles when any triangle is selected,
    // else every vertex of a triangle. passes <= 0 does nothing.
    void BilateralSmooth(cMesh& mesh, float displacementLimit, int passes, const cPointCloud* reference,
                         IProcProgress* progress);
    void BilateralStep(cMesh& mesh, const cPointCloud* reference, unsigned char corner, cMeshTriangle* triangle,
                       double displacementLimit, double sigmaDistance, double sigmaHeight);

    // Each selected interior vertex moves to the mean of the centroids of its triangles, weighted
    // by area, distance and height above the triangle, when that moves it by less than the limit.
    // passes <= 0 does nothing.
    void TriangleCentroidSmooth(cMesh& mesh, float displacementLimit, int passes);
    void TriangleCentroidStep(cMesh& mesh, unsigned char corner, cMeshTriangle* triangle, double displacementLimit,
                              double sigmaDistance, double sigmaHeight);
    // Adds one triangle's weighted centroid to sum (three doubles) and its weight to weightSum.
    static void AccumulateTriangle(const cMeshTriangle& triangle, const tVector3f& p, double sum[3], double& weightSum,
                                   double sigmaDistance, double sigmaHeight);

    // Umbrella step corrected by the mean of the neighbours' umbrella displacements, written
    // straight into the positions of the selected vertices, max(1, passes) times. With vertex
    // weights the blend factor of each vertex is its deviation value (0 moves it fully, 1 keeps
    // it; clamped to [0, 1], and 0.5 where no value is set).
    void TwoStageLaplacianSmooth(cMesh& mesh, bool smoothBoundary, int passes, bool recomputeNormals,
                                 bool useVertexWeights);

    // Mean length of the edges of the triangles considered (selected ones only when asked), each
    // shared edge counted once. Sets the scratch mark of every triangle and clears it on those
    // considered. 0 without triangles.
    static double MeanEdgeLength(cMesh& mesh, bool selectedOnly);

private:
    // The centroid step; the limit test in float (the pass) or in double (the stand-alone step).
    void CentroidStep(cMesh& mesh, unsigned char corner, cMeshTriangle* triangle, double displacementLimit,
                      bool floatLimit, double sigmaDistance, double sigmaHeight);

    tArray<tVertex<float>*> m_Ring;
    cMesh::tCornerList m_Corners;
};
