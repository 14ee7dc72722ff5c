// The two registrations of picked points at the sizes the alignment page sees: point pairs from a
// handful up to a large pick list, and the triangle-feature search up to the pair budget.
#include <benchmark/benchmark.h>

#include <random>

#include "fitting/registration/pointpairregistration.h"
#include "fitting/registration/trianglefeatureregistration.h"

namespace
{
// n picks over a 200 mm part and the same picks moved by a rigid motion with 0.05 mm of noise.
void Picks(int n, cNPointsCollection& base, cNPointsCollection& floating)
{
    std::mt19937 random(static_cast<unsigned>(n));
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    std::normal_distribution<float> noise(0.0f, 0.05f);
    tMatrix34d motion;
    tVector3d axis(0.3, -0.4, 0.85);
    axis.Normalize();
    motion.SetRotationAxisAngle(0.9, axis);
    motion.SetTranslation(30, -20, 50);
    for (int i = 0; i < n; ++i)
    {
        const tVector3f p(coordinate(random), coordinate(random), coordinate(random));
        tVector3f normal(coordinate(random), coordinate(random), coordinate(random));
        normal.Normalize();
        tVertex<float>* b = base.AddVertex(p.x, p.y, p.z, false, 0.0f);
        b->SetNormal(normal);
        base.GetMarks().push_back(1);
        const tVector3f q = motion.TransformPoint(p) + tVector3f(noise(random), noise(random), noise(random));
        tVertex<float>* f = floating.AddVertex(q.x, q.y, q.z, false, 0.0f);
        f->SetNormal(tVector3f(motion.RotateVector(tVector3d(normal))));
        floating.GetMarks().push_back(1);
    }
}

void BM_RegisterPointPairs(benchmark::State& state)
{
    cNPointsCollection base, floating;
    Picks(static_cast<int>(state.range(0)), base, floating);
    for (auto _ : state)
    {
        tMatrix34d frame;
        double rms = 0;
        benchmark::DoNotOptimize(RegisterPointPairs(base, floating, frame, rms));
    }
}
BENCHMARK(BM_RegisterPointPairs)->Arg(3)->Arg(10)->Arg(150)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RegisterByTriangleFeatures(benchmark::State& state)
{
    cNPointsCollection base, floating;
    Picks(static_cast<int>(state.range(0)), base, floating);
    base.BuildTriangles();
    floating.BuildTriangles();
    for (auto _ : state)
    {
        tMatrix34d frame;
        double score = 0;
        benchmark::DoNotOptimize(RegisterByTriangleFeatures(base, floating, 0.2, 0.2, frame, score));
    }
}
BENCHMARK(BM_RegisterByTriangleFeatures)->Arg(8)->Arg(15)->Arg(24)->Unit(benchmark::kMillisecond);
} // namespace
