#pragma once
// Sampled one-sided distances between two meshes, the measure of how far a simplified or
// otherwise rebuilt mesh strays from the surface it came from. The samples of a mesh are its
// vertices and its triangle centroids; each sample's distance is the unsigned distance to the
// closest triangle of the other mesh. The larger of the two directions is the sampled Hausdorff
// distance. Samples run in parallel; the meshes are only read.

class cMesh;
class cPointEvaluator;

// The largest distance from a sample of from to the mesh whose tree to holds (ready); 0 for a mesh
// without samples, FLT_MAX when a sample found no triangle.
double LargestSampleDistance(const cMesh& from, const cPointEvaluator& to);

struct stMeshDistances
{
    double forward = 0;  // samples of a to b
    double backward = 0; // samples of b to a
    double Hausdorff() const { return forward > backward ? forward : backward; }
};
// Builds a tree over each mesh and measures both directions.
stMeshDistances MeasureMeshDistances(cMesh& a, cMesh& b);
