// Thinning a scan's marked vertices to the best fit's 3000 (cVertexSamplingOcTree) on a scanned-like
// surface: a wavy sheet of 120 x 80 units with 0.02 of noise, sampled row by row on a jittered grid
// as a scanner's vertices come, at the sample scan's size (160 k) and at 2 M vertices. The marks
// are set again outside the timing before each thinning.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/spatial/cvertexsamplingoctree.h"
#include "tests/support/peakmemory.h"

namespace
{
constexpr std::uint32_t kTarget = 3000;

std::unique_ptr<cPointCloud> WavySheet(unsigned side)
{
    auto cloud = std::make_unique<cPointCloud>();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i)
        {
            const float x = 120.0f * (float(i) + jitter(random)) / float(side);
            const float y = 80.0f * (float(j) + jitter(random)) / float(side);
            const float z = 5.0f * std::sin(x / 15.0f) * std::cos(y / 10.0f) + noise(random);
            cloud->AddVertex(x, y, z, false, 0.0f);
        }
    return cloud;
}

void BM_SampleMarkedVertices(benchmark::State& state)
{
    static std::unique_ptr<cPointCloud> cloud;
    const auto side = static_cast<unsigned>(state.range(0));
    if (!cloud || cloud->GetVertexCount() != side * side)
        cloud = WavySheet(side);
    std::uint32_t kept = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (unsigned i = 0; i < cloud->GetVertexCount(); ++i)
            cloud->GetVertex(i)->SetMarked();
        state.ResumeTiming();
        cVertexSamplingOcTree sampling;
        kept = sampling.SampleMarkedVertices(cloud.get(), kTarget);
        benchmark::DoNotOptimize(kept);
    }
    state.counters["vertices"] = double(cloud->GetVertexCount());
    state.counters["level_before_last"] = double(kept);
    state.counters["peak_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_SampleMarkedVertices)->Arg(400)->Arg(1415)->Unit(benchmark::kMillisecond);
} // namespace
