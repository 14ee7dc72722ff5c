// Increase Resolution on a cage of about 100 000 faces (a cube cut into 129 x 129 quads per
// side): one Catmull-Clark step (the editing page's mode) and the midpoint mode, each from a
// fresh copy of the cage, and the refinement of only one of two such pieces. Beside them, when
// OpenSubdiv's headers are found at configure time, its uniform refinement of the same cage by
// one level with the positions interpolated.

#include <benchmark/benchmark.h>

#include "tests/subd/cagebuilders.h"

#if ZYLDOR_HAVE_OPENSUBDIV
#include "bench/subd/osdcage.h"
#endif

namespace
{
constexpr int CubeCells = 129;
constexpr float PageTolerance = 9.9999994e-08f;

// The cage every run starts from; copying it out uses its edges as scratch, so it is not const.
cTestSubDSurface& Prototype()
{
    static cTestSubDSurface cage;
    static const bool built = (BuildRefinedCube(cage, CubeCells), true);
    (void)built;
    return cage;
}

// Each run refines a surface of its own, as a user's cage is refined once: its element lists hold
// just the cage, so the refined cage's elements are made afresh.
void RunIncreaseResolution(benchmark::State& state, std::uint32_t mode)
{
    std::uint32_t faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto s = std::make_unique<cTestSubDSurface>();
        s->CopyFrom(Prototype());
        state.ResumeTiming();
        s->IncreaseResolution(mode, PageTolerance, false);
        state.PauseTiming();
        faces = s->GetFaces().GetCount();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["faces_in"] = double(Prototype().GetFaces().GetCount());
    state.counters["faces_out"] = double(faces);
}

void BM_IncreaseResolutionCatmullClark(benchmark::State& state) { RunIncreaseResolution(state, 0); }
BENCHMARK(BM_IncreaseResolutionCatmullClark)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IncreaseResolutionMidpoints(benchmark::State& state) { RunIncreaseResolution(state, 1); }
BENCHMARK(BM_IncreaseResolutionMidpoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two pieces of 100 000 faces, one face of the first selected: the first is refined, the
// second copied.
void BM_IncreaseResolutionOfOnePiece(benchmark::State& state)
{
    cTestSubDSurface twoPieces;
    BuildRefinedCube(twoPieces, CubeCells);
    cTestSubDSurface other;
    BuildRefinedCube(other, CubeCells);
    for (cSubDVertex& v : other.GetVertices())
        v.m_point.x += 10.0f;
    twoPieces.AppendCopyOf(other);
    std::uint32_t faces = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto s = std::make_unique<cTestSubDSurface>();
        s->CopyFrom(twoPieces);
        s->GetFaces().begin()->SetState(ST_ISubDElement::StateSelected);
        state.ResumeTiming();
        s->IncreaseResolution(0, PageTolerance, true);
        state.PauseTiming();
        faces = s->GetFaces().GetCount();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["faces_in"] = double(twoPieces.GetFaces().GetCount());
    state.counters["faces_out"] = double(faces);
}
BENCHMARK(BM_IncreaseResolutionOfOnePiece)->Unit(benchmark::kMillisecond)->UseRealTime();

#if ZYLDOR_HAVE_OPENSUBDIV
void BM_OpenSubdivOneLevel(benchmark::State& state)
{
    const osdpeer::stCageArrays cage(Prototype());
    std::vector<osdpeer::stOsdPoint> points;
    for (auto _ : state)
    {
        const auto refiner = cage.Refine(1);
        cage.Interpolate(*refiner, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["faces_in"] = double(cage.counts.size());
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_OpenSubdivOneLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
} // namespace
