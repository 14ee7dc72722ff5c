#include "fitting/scannoise.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// At most this many triangles, an even choice of those measured, are measured.
constexpr unsigned kMostTriangles = 20000;
// The triangles looked at between two calls of the caller's goOn.
constexpr unsigned kTrianglesBetweenCalls = 1024;

tVector3d At(const tVertex<float>* v) { return tVector3d(v->x, v->y, v->z); }

std::size_t StepFor(std::size_t count)
{
    return std::max<std::size_t>(1, (count + kMostTriangles - 1) / kMostTriangles);
}

// The heights of the corners across the triangle's edges over its plane, for the neighbours that
// count.
void AddHeights(const cMeshTriangle& t, bool selectedOnly, std::vector<double>& heights)
{
    const tVector3d a = At(t.corners[0]), b = At(t.corners[1]), c = At(t.corners[2]);
    tVector3d n = CrossProduct(b - a, c - a);
    if (!(n.LengthSquared() > 0))
        return;
    n.Normalize();
    for (int e = 0; e < 3; ++e)
    {
        const cMeshTriangle* other = t.neighbours[e];
        const std::uint8_t edge = t.neighbourEdges[e];
        if (!other || edge > 2 || (selectedOnly && !other->IsSelected()))
            continue;
        const tVector3d p = At(other->corners[(edge + 2) % 3]);
        heights.push_back(std::fabs((p - a).Dot(n)));
    }
}

double NoiseOfHeights(std::vector<double>& heights, double scale)
{
    if (heights.empty())
        return 0.0;
    const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    // The median of |h| is 0.6745 of its spread, and h spreads by twice the vertices' noise.
    return scale * *middle / 0.6745 / 2.0;
}
} // namespace

double SelectedScanNoise(const cMesh& mesh, double scale,
                         const std::function<bool(std::size_t done, std::size_t total)>& goOn)
{
    std::vector<const cMeshTriangle*> selected;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        if (goOn && i % kTrianglesBetweenCalls == 0 && !goOn(i, mesh.GetTriangleCount()))
            return 0.0;
        if (const cMeshTriangle* t = mesh.GetTriangle(i); t->IsSelected())
            selected.push_back(t);
    }
    const std::size_t step = StepFor(selected.size());
    std::vector<double> heights;
    for (std::size_t k = 0; k < selected.size(); k += step)
        AddHeights(*selected[k], true, heights);
    return NoiseOfHeights(heights, scale);
}

double ScanNoise(const cMesh& mesh, double scale)
{
    const std::size_t count = mesh.GetTriangleCount();
    const std::size_t step = StepFor(count);
    std::vector<double> heights;
    for (std::size_t k = 0; k < count; k += step)
        AddHeights(*mesh.GetTriangle(unsigned(k)), false, heights);
    return NoiseOfHeights(heights, scale);
}
