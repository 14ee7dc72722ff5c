/*
 * Rewrites an imported mesh in place, with vertices and triangles handled in parallel by index
 * range, and keeps one process-wide axis setting beside two path helpers. The mesh pass never
 * reads that setting; its caller passes the flag. The centroid has to be complete before any
 * vertex moves, and normals are computed before the turn, so they are turned along with the
 * positions.
 */
#include "zdforsw/swdocument/prepareimportedmesh.h"

#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

namespace
{

constexpr float kMillimetresToMetres = 0.001f;

std::atomic<std::int32_t> g_RememberedMapZToY{1};

// (x, y, z) to (x, z, -y).
inline void TurnZUpToYUp(float& y, float& z)
{
    // Saved because y is overwritten first: (1, 2, 3) becomes (1, 3, -2). This is a quarter turn
    // about x, not a mirroring, so triangle winding still matches the normals.
    const float oldY = y;
    y = z;
    z = -oldY;
}

} // namespace

std::int32_t GetRememberedMapZToY() { return g_RememberedMapZToY.load(); }

// Any nonzero value is stored as 1, so the getter answers only 0 or 1.
void SetRememberedMapZToY(std::int32_t on) { g_RememberedMapZToY.store(on ? 1 : 0); }

std::wstring ImportExtension(const std::wstring& path)
{
    const std::size_t dot = path.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : path.substr(dot);
}

std::wstring ImportedScanName(const std::wstring& path)
{
    // The folders are cut off before the dot is sought, so "C:\v1.2\scan" gives "scan".
    const std::size_t separator = path.find_last_of(L"\\/");
    std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    const std::size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

void PrepareImportedMesh(cMesh& mesh, float scale, bool mapZToY, bool centre)
{
    if (std::fabs(1.0f - scale) > FLT_EPSILON)
        mesh.Scale(scale);
    mesh.ComputeVertexNormals(true);

    const std::uint32_t vertexCount = mesh.GetVertexCount();
    double centroid[3] = {0.0, 0.0, 0.0};
    // An empty mesh would divide by zero below; without centring the zero centroid leaves
    // positions unshifted.
    if (centre && vertexCount > 0)
    {
        // Summed in double per range and the ranges added in order: a float sum over millions of
        // vertices loses millimetres.
        std::vector<std::array<double, 3>> sums(ProcessorCount, {0.0, 0.0, 0.0});
        ParallelForRanges(vertexCount, ProcessorCount,
                          [&](std::uint32_t range, std::uint32_t begin, std::uint32_t end) {
                              std::array<double, 3> sum = {0.0, 0.0, 0.0};
                              for (std::uint32_t i = begin; i < end; ++i)
                              {
                                  const tVertex<float>& v = *mesh.GetVertex(i);
                                  sum[0] += v.x;
                                  sum[1] += v.y;
                                  sum[2] += v.z;
                              }
                              // Each range writes only its own slot, so no lock is needed.
                              sums[range] = sum;
                          });
        for (const std::array<double, 3>& sum : sums)
            for (int axis = 0; axis < 3; ++axis)
                centroid[axis] += sum[axis];
        for (double& c : centroid)
            c /= vertexCount;
    }
    const float offset[3] = {static_cast<float>(centroid[0]), static_cast<float>(centroid[1]),
                             static_cast<float>(centroid[2])};

    ParallelForRanges(vertexCount, ProcessorCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = *mesh.GetVertex(i);
            // The offset is in millimetres, so it is subtracted before the conversion: z = 1030
            // with centroid 30 gives 1 metre.
            v.x = (v.x - offset[0]) * kMillimetresToMetres;
            v.y = (v.y - offset[1]) * kMillimetresToMetres;
            v.z = (v.z - offset[2]) * kMillimetresToMetres;
            if (mapZToY)
            {
                TurnZUpToYUp(v.y, v.z);
                TurnZUpToYUp(v.ny, v.nz);
            }
        }
    });
    // Face normals are stored per triangle, so the vertex pass has not turned them.
    if (mapZToY)
        ParallelForRanges(mesh.GetTriangleCount(), ProcessorCount,
                          [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                              for (std::uint32_t i = begin; i < end; ++i)
                              {
                                  tVector3f& normal = mesh.GetTriangle(i)->normal;
                                  TurnZUpToYUp(normal.y, normal.z);
                              }
                          });
    // Vertices were written directly through their pointers, so this comes after the last move.
    mesh.InvalidateBoundingBoxes();
}
