// Fuzz target of the STL readers: the bytes go through the file import (format test, ASCII and
// parallel binary readers), the in-memory import and the two stream readers, and the two binary
// readers must agree facet by facet.
//
// What the binary readers must agree on: whether the bytes are a whole binary file, and the
// triangle each facet gives. The parallel reader welds exactly on the 1e-6 grid: a facet makes a
// triangle when it is finite and its corners lie on three distinct grid points, each corner at the
// first position met on its grid point. The sequential reader welds within 1e-4 through a tolerant
// position index that may miss a match (leaving a duplicate vertex) and drops collinear facets, so
// its corners are only near the facet's, and it may make or drop a facet whose corners nearly meet
// or which is (nearly) collinear. Vertex counts differ legitimately and are not compared.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/stgridvertexkey.h"
#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"

namespace
{

constexpr double kWeldTolerance = 1e-4;

struct stFacetCorners
{
    float c[3][3];
};

stFacetCorners GetFacet(const uint8_t* data, uint32_t i)
{
    stFacetCorners facet;
    std::memcpy(&facet, data + cSTLFile::HeaderSize + uint64_t(i) * cSTLFile::FacetSize + 12, sizeof facet);
    return facet;
}

bool IsFinite(const stFacetCorners& f)
{
    for (const auto& corner : f.c)
        for (float v : corner)
            if (!(v > -FLT_MAX && v < FLT_MAX))
                return false;
    return true;
}

// The weld tolerance with room for the float rounding of the index's comparisons.
double Slack(float v) { return kWeldTolerance + std::fabs(double(v)) * 0x1p-21; }

bool Near(const tVertex<float>& v, const float c[3], double factor)
{
    const float p[3] = {v.x, v.y, v.z};
    for (int a = 0; a < 3; ++a)
        if (!(std::fabs(double(p[a]) - c[a]) <= factor * Slack(c[a])))
            return false;
    return true;
}

bool NearTriangle(const cMesh& mesh, unsigned t, const stFacetCorners& f)
{
    for (int k = 0; k < 3; ++k)
        if (!Near(*mesh.GetTriangle(t)->corners[k], f.c[k], 1.0))
            return false;
    return true;
}

// A facet the sequential reader may make or drop: not finite, two corners within a few weld
// tolerances of each other, or corners collinear by its own test, with a margin.
bool IsBorderline(const stFacetCorners& f)
{
    if (!IsFinite(f))
        return true;
    for (int j = 0; j < 3; ++j)
    {
        const float* a = f.c[j];
        const float* b = f.c[(j + 1) % 3];
        bool close = true;
        for (int axis = 0; axis < 3; ++axis)
            close = close && std::fabs(double(a[axis]) - b[axis]) <= 8.0 * Slack(a[axis]);
        if (close)
            return true;
    }
    double e[2][3];
    for (int j = 0; j < 2; ++j)
    {
        double length = 0.0;
        for (int axis = 0; axis < 3; ++axis)
        {
            e[j][axis] = double(f.c[j + 1][axis] - f.c[0][axis]);
            length += e[j][axis] * e[j][axis];
        }
        length = std::sqrt(length);
        if (!(length > 0.0) || !std::isfinite(length))
            return true;
        for (double& v : e[j])
            v /= length;
    }
    const double cx = e[0][1] * e[1][2] - e[0][2] * e[1][1];
    const double cy = e[0][2] * e[1][0] - e[0][0] * e[1][2];
    const double cz = e[0][0] * e[1][1] - e[0][1] * e[1][0];
    return cx * cx + cy * cy + cz * cz < 4.0 * FLT_EPSILON;
}

bool SameBits(const tVertex<float>& v, const float p[3])
{
    return std::bit_cast<uint32_t>(v.x) == std::bit_cast<uint32_t>(p[0]) &&
           std::bit_cast<uint32_t>(v.y) == std::bit_cast<uint32_t>(p[1]) &&
           std::bit_cast<uint32_t>(v.z) == std::bit_cast<uint32_t>(p[2]);
}

// The two binary readers over a whole binary file of count facets.
void CompareBinaryReaders(const uint8_t* data, uint32_t count, const cMesh& parallel, const cMesh& sequential)
{
    using tGridPoint = std::tuple<int64_t, int64_t, int64_t>;
    std::map<tGridPoint, const float*> firstPositions;
    std::vector<stFacetCorners> facets(count);
    unsigned p = 0, s = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        stFacetCorners& f = facets[i];
        f = GetFacet(data, i);
        const bool finite = IsFinite(f);
        tGridPoint points[3];
        const float* positions[3] = {};
        for (int k = 0; k < 3 && finite; ++k)
        {
            const stGridVertexKey key(f.c[k][0], f.c[k][1], f.c[k][2], 0);
            points[k] = {key.grid[0], key.grid[1], key.grid[2]};
            positions[k] = firstPositions.try_emplace(points[k], f.c[k]).first->second;
        }
        if (finite && points[0] != points[1] && points[1] != points[2] && points[0] != points[2])
        {
            FuzzCheck(p < parallel.GetTriangleCount(), "the parallel reader left out a finite facet");
            for (int k = 0; k < 3; ++k)
                FuzzCheck(SameBits(*parallel.GetTriangle(p)->corners[k], positions[k]),
                          "a parallel corner is not the first position of its grid point");
            ++p;
        }
        if (s < sequential.GetTriangleCount() && NearTriangle(sequential, s, f))
            ++s;
        else
            FuzzCheck(IsBorderline(f), "the sequential reader left out a facet the parallel one keeps");
    }
    FuzzCheck(p == parallel.GetTriangleCount(), "the parallel reader made a triangle of no facet");
    FuzzCheck(s == sequential.GetTriangleCount(), "the sequential reader made a triangle of no facet");
}

bool SameMesh(const cMesh& a, const cMesh& b)
{
    if (a.GetVertexCount() != b.GetVertexCount() || a.GetTriangleCount() != b.GetTriangleCount())
        return false;
    for (unsigned i = 0; i < a.GetTriangleCount(); ++i)
        for (int k = 0; k < 3; ++k)
        {
            const tVertex<float>& u = *a.GetTriangle(i)->corners[k];
            const float position[3] = {u.x, u.y, u.z};
            if (!SameBits(*b.GetTriangle(i)->corners[k], position) || u.index != b.GetTriangle(i)->corners[k]->index)
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("stlfuzz", ".stl");
    if (!input.Write(data, size))
        return 0;

    // The whole import with either binary reader: they may differ only when one of them is left
    // without a usable facet.
    bool imported[2];
    uint64_t skipped[2];
    cMesh sequentialImport;
    for (bool parallel : {true, false})
    {
        cSTLFile stl;
        stl.SetUseParallelReader(parallel);
        cMesh parallelImport;
        cMesh& mesh = parallel ? parallelImport : sequentialImport;
        imported[parallel] = stl.ImportSTLFile(&mesh, input.Path(), nullptr);
        skipped[parallel] = stl.GetSkippedFacetCount();
    }
    FuzzCheck(imported[0] == imported[1] || skipped[imported[0] ? 1 : 0] > 0,
              "the import with one binary reader failed without a skipped facet");

    // Binary data not taken for text is read from memory as the sequential import reads the file.
    {
        cSTLFile stl;
        cMesh mesh;
        const bool read = stl.ImportSTLFromMemory(&mesh, data, static_cast<uint32_t>(size), nullptr);
        if (read)
            FuzzCheck(imported[0] && SameMesh(mesh, sequentialImport),
                      "the memory import differs from the sequential file import");
    }

    // The two binary readers themselves, on the same bytes.
    cSTLFile stl;
    cMesh parallel;
    const bool parallelRead = stl.ReadBinarySTLParallel(&parallel, input.Path(), nullptr);
    cMesh sequential;
    bool sequentialRead = false;
    if (std::FILE* stream = size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr)
    {
        sequentialRead = stl.ReadBinarySTLSequential(&sequential, stream, nullptr);
        std::fclose(stream);
    }
    FuzzCheck(parallelRead == sequentialRead, "the binary readers disagree on whether the file is whole");
    if (parallelRead)
    {
        uint32_t count;
        std::memcpy(&count, data + 80, sizeof count);
        CompareBinaryReaders(data, count, parallel, sequential);
    }
    parallel.FinishMesh(true);
    sequential.FinishMesh(true);

    if (size > 0)
    {
        if (std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb"))
        {
            cMesh mesh;
            stl.ReadASCIISTL(&mesh, stream, nullptr);
            mesh.FinishMesh(true);
            std::fclose(stream);
        }
    }
    return 0;
}
