/*
 * Measures both one-sided distances by building a search tree over each mesh and then running the
 * samples of one mesh against the tree of the other. Each sample is one closest-point query, and
 * the largest answer is the result for its direction.
 */
#include "fitting/evaluation/meshdistance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"

namespace
{
// The hit distance may be signed, so its absolute value is taken. FLT_MAX for a missing triangle
// outranks ordinary distances in the later maximum, so a failed query stays visible.
double SampleDistance(const cPointEvaluator& to, const tVector3f& p)
{
    const stClosestPoint hit = to.FindClosest(p);
    return hit.triangle ? std::fabs(hit.distance) : FLT_MAX;
}

void BuildTree(cPointEvaluator& evaluator, cMesh& mesh)
{
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);
}
} // namespace

double LargestSampleDistance(const cMesh& from, const cPointEvaluator& to)
{
    const unsigned vertices = from.GetVertexCount();
    const unsigned triangles = from.GetTriangleCount();
    // One slot per sample lets the parallel bodies write without a lock. Slots of invalid vertices
    // keep 0 and cannot raise the maximum.
    std::vector<double> largest(vertices + triangles, 0.0);
    ParallelFor(vertices + triangles, [&](std::uint32_t i) {
        if (i < vertices)
        {
            // Indices run through the vertices first, then the triangles: with 8 vertices, i = 8
            // is triangle 0.
            const tVertex<float>& v = *from.GetVertex(i);
            if (!v.IsInvalid())
                largest[i] = SampleDistance(to, v.GetPosition());
        }
        else
            largest[i] = SampleDistance(to, from.GetTriangle(i - vertices)->GetCentroid());
    });
    return largest.empty() ? 0.0 : *std::max_element(largest.begin(), largest.end());
}

stMeshDistances MeasureMeshDistances(cMesh& a, cMesh& b)
{
    cPointEvaluator treeA(L"PointEvaluator", nullptr), treeB(L"PointEvaluator", nullptr);
    BuildTree(treeA, a);
    BuildTree(treeB, b);
    return {LargestSampleDistance(a, treeB), LargestSampleDistance(b, treeA)};
}
