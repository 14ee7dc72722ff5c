// The 2D polygon search trees on a section of a million segments in metres (a 0.5 m part): the
// build, and a million nearest-segment queries near the section as the deviation display asks
// them, in the float tree (sections of a sketch) and the double tree (a reference polyline).
// The full scan of every segment, for a thousand queries, shows what a tree that never splits
// (the fixed 2.0 minimum cell in metres) would cost.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "appkernel/core/spatial/cd3d2dpolygonsearchtree.h"

namespace
{
constexpr std::size_t kSegments = 1'000'000;
constexpr std::size_t kQueries = 1'000'000;
constexpr double kRadius = 0.005;

// A closed section: an ellipse of radii 0.25 m and 0.15 m, its 1.3 micrometre segments with 1
// micrometre of noise.
const tPolyline<tVertex<double>>& Section()
{
    static const tPolyline<tVertex<double>> section = [] {
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 0.000001);
        tPolyline<tVertex<double>> p;
        p.vertices.reserve(kSegments + 1);
        for (std::size_t i = 0; i <= kSegments; ++i)
        {
            const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / kSegments;
            p.AddVertex(tVertex<double>(0.25 * std::cos(a) + noise(random), 0.15 * std::sin(a) + noise(random), 0.0));
        }
        return p;
    }();
    return section;
}

// The same section cut into 100 section polylines for the float tree.
const tPolylineCollection<tFramePolyline<tVertex<float>>>& FloatSections()
{
    static const tPolylineCollection<tFramePolyline<tVertex<float>>> sections = [] {
        tPolylineCollection<tFramePolyline<tVertex<float>>> c;
        const auto& v = Section().vertices;
        const std::size_t per = kSegments / 100;
        for (std::size_t first = 0; first < kSegments; first += per)
        {
            tFramePolyline<tVertex<float>> polyline;
            for (std::size_t i = first; i <= first + per; ++i)
                polyline.AddPoint3f(tVector3f(static_cast<float>(v[i].x), static_cast<float>(v[i].y), 0.0f));
            c.Add(polyline);
        }
        return c;
    }();
    return sections;
}

// Points within 0.2 mm of the section, as far as a fitted curve deviates from its section.
std::vector<tVector3d> Queries(std::size_t count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> angle(0.0, 2.0 * std::numbers::pi), offset(-0.0002, 0.0002);
    std::vector<tVector3d> q(count);
    for (tVector3d& p : q)
    {
        const double a = angle(random);
        p = tVector3d((0.25 + offset(random)) * std::cos(a), (0.15 + offset(random)) * std::sin(a), 0.0);
    }
    return q;
}

void BM_FloatTreeBuild(benchmark::State& state)
{
    const auto& sections = FloatSections();
    for (auto _ : state)
    {
        c2DPolygonSearchTree tree;
        tree.Build(sections);
        benchmark::DoNotOptimize(tree.GetTree().GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_DoubleTreeBuild(benchmark::State& state)
{
    tPolyline<tVertex<double>> section = Section();
    for (auto _ : state)
    {
        cD3D2DPolygonSearchTree tree;
        tree.Build(section);
        benchmark::DoNotOptimize(tree.GetTree().GetNodeCount());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_FloatTreeNearest(benchmark::State& state)
{
    c2DPolygonSearchTree tree;
    tree.Build(FloatSections());
    const std::vector<tVector3d> queries = Queries(kQueries);
    std::size_t found = 0;
    for (auto _ : state)
        for (const tVector3d& q : queries)
        {
            double distance = kRadius;
            std::uint8_t flag;
            tVector3d nearest;
            found += tree.FindNearestSegment(tVector3f(q), distance, flag, nearest) != nullptr;
        }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_DoubleTreeNearest(benchmark::State& state)
{
    tPolyline<tVertex<double>> section = Section();
    cD3D2DPolygonSearchTree tree;
    tree.Build(section);
    const std::vector<tVector3d> queries = Queries(kQueries);
    std::size_t found = 0;
    for (auto _ : state)
        for (const tVector3d& q : queries)
        {
            double bound = kRadius;
            std::uint8_t flag;
            found += tree.FindClosestSegment(q, bound, flag, nullptr) != nullptr;
        }
    state.SetItemsProcessed(state.iterations() * kQueries);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_FullScanNearest(benchmark::State& state)
{
    const auto& v = Section().vertices;
    const std::vector<tVector3d> queries = Queries(1000);
    for (auto _ : state)
        for (const tVector3d& p : queries)
        {
            double best = kRadius;
            for (std::size_t i = 0; i < kSegments; ++i)
            {
                const tVector3d a(v[i].GetPosition()), b(v[i + 1].GetPosition()), d = b - a;
                const double t = std::clamp((p - a).Dot(d) / d.LengthSquared(), 0.0, 1.0);
                best = std::min(best, (p - (a + d * t)).Length());
            }
            benchmark::DoNotOptimize(best);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
}
} // namespace

BENCHMARK(BM_FloatTreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleTreeBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloatTreeNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DoubleTreeNearest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullScanNearest)->Iterations(1)->Unit(benchmark::kMillisecond);
