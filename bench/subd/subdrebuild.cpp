// The SubD rebuild on a cage of about 10 000 faces (a cube cut into 41 x 41 quads per side, with
// its eight valence-3 corners): the full rebuild with display (each face tessellated to 9 x 9
// limit points, the density of three uniform refinement levels), the patch stages alone, and the
// incremental rebuild after a one-vertex drag. Beside them, when OpenSubdiv's headers are found
// at configure time, its uniform Catmull-Clark refinement of the same cage to level 3: topology
// and refinement from scratch, and the position interpolation alone with the topology kept.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "subd/display/csubdmesh.h"
#include "subd/patch/patchevaluation.h"
#include "tests/subd/cagebuilders.h"

#if ZYLDOR_HAVE_OPENSUBDIV
#include "bench/subd/osdcage.h"
#endif

namespace
{
constexpr int CubeCells = 41;
constexpr int Level = 3;
constexpr std::uint32_t SamplesPerSide = (1u << Level) + 1;

// The face display of the benchmark: the patch's limit points and normals on a regular grid.
struct stTessellation : ISubDFaceDisplay, cSubDMesh
{
};

class cTessellatedSurface : public cTestSubDSurface
{
public:
    std::unique_ptr<ISubDFaceDisplay> CreateFaceDisplay(const cImageMem& patch, std::uint32_t,
                                                        tPolylineCollection<tPolyline<tVertex<float>>>&) override
    {
        auto mesh = std::make_unique<stTessellation>();
        mesh->SetGrid(SamplesPerSide, SamplesPerSide);
        const double step = 9.0 / double(SamplesPerSide - 1);
        for (std::uint32_t j = 0; j < SamplesPerSide; ++j)
            for (std::uint32_t i = 0; i < SamplesPerSide; ++i)
            {
                const stPatchSample s = EvaluatePatch(patch, step * i, step * j);
                tVertex<float>& v = mesh->At(i, j);
                v.SetPosition(tVector3f(s.point));
                tVector3d n = CrossProduct(s.du, s.dv);
                n.Normalize();
                v.SetNormal(tVector3f(n));
            }
        return mesh;
    }
};

std::uint32_t Workers() { return std::max(2u, unsigned(ProcessorCount)); }

void BM_FullRebuildWithDisplay(benchmark::State& state)
{
    cTessellatedSurface s;
    BuildRefinedCube(s, CubeCells);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Update(Workers(), true, true, false));
    state.counters["faces"] = double(s.GetFaces().GetCount());
    state.counters["limit_points"] = double(s.GetFaces().GetCount()) * SamplesPerSide * SamplesPerSide;
}
BENCHMARK(BM_FullRebuildWithDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullRebuildPatchesOnly(benchmark::State& state)
{
    cTessellatedSurface s;
    BuildRefinedCube(s, CubeCells);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.Update(Workers(), false, true, false));
    state.counters["faces"] = double(s.GetFaces().GetCount());
}
BENCHMARK(BM_FullRebuildPatchesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// One vertex in the middle of a cube side moved up and down: 16 faces and 25 vertices rebuilt;
// the normal stage and the edge-curve matching still walk the whole cage.
void BM_DragRebuild(benchmark::State& state)
{
    cTessellatedSurface s;
    BuildRefinedCube(s, CubeCells);
    s.Update(Workers(), true, true, false);
    cSubDVertex* moved = nullptr;
    for (cSubDVertex& v : s.GetVertices())
        if (!moved || std::abs(v.m_point.x) + std::abs(v.m_point.y) + std::abs(v.m_point.z + 1.0f) <
                          std::abs(moved->m_point.x) + std::abs(moved->m_point.y) + std::abs(moved->m_point.z + 1.0f))
            moved = &v;
    float offset = 0.01f;
    for (auto _ : state)
    {
        moved->m_point.z += offset;
        offset = -offset;
        moved->ClearLimitCache();
        benchmark::DoNotOptimize(s.Rebuild(Workers(), true, false));
    }
    state.counters["faces"] = double(s.GetFaces().GetCount());
    state.counters["dirty_faces"] = double(s.m_dirtyFaces.size());
}
BENCHMARK(BM_DragRebuild)->Unit(benchmark::kMicrosecond)->UseRealTime();

#if ZYLDOR_HAVE_OPENSUBDIV
using namespace osdpeer;

void BM_OpenSubdivUniformRefinement(benchmark::State& state)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, CubeCells);
    const stCageArrays cage(s);
    std::vector<stOsdPoint> points;
    for (auto _ : state)
    {
        const std::unique_ptr<Far::TopologyRefiner> refiner = cage.Refine(Level);
        cage.Interpolate(*refiner, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["faces"] = double(cage.counts.size());
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_OpenSubdivUniformRefinement)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSubdivInterpolateOnly(benchmark::State& state)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, CubeCells);
    const stCageArrays cage(s);
    const std::unique_ptr<Far::TopologyRefiner> refiner = cage.Refine(Level);
    std::vector<stOsdPoint> points;
    for (auto _ : state)
    {
        cage.Interpolate(*refiner, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["faces"] = double(cage.counts.size());
}
BENCHMARK(BM_OpenSubdivInterpolateOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace
