// Relating the close points of a committed sketch: every pair is tested, so a long polyline of
// 3D Sketch on Scan (thousands of segments, each end met by the next segment's start) is the
// case to watch. The sketch lives in the host stand-in, as the add-in finds it.
#include "zdforsw/swdocument/sketchcoincidence.h"
#include "platform/host/application/csldworks.h"
#include "platform/host/geometry/document/cpartgeometry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// A part whose active sketch holds `segments` lines drawn without snapping: a zigzag, each end met
// by the next line's start, or (apart) short dashes that meet nothing, which leaves only the
// search for close pairs to measure.
class cPolylineSketch
{
public:
    cPolylineSketch(int segments, bool apart) : m_App(new cSldWorks)
    {
        InstallPartGeometry(*m_App);
        std::string error;
        m_Part = m_App->NewDocument(L"", error);
        m_App->SetUserPreferenceToggle(swSketchInference, VARIANT_FALSE);
        cPartGeometry& geometry = *cPartGeometry::Of(*m_Part);
        geometry.OpenSketch(L"Front Plane", error);
        const double length = apart ? 0.5 : 1.0;
        for (int i = 0; i < segments; ++i)
            geometry.Sketches().CreateLine(1e-3 * i, 1e-3 * (i % 2), 0, 1e-3 * (i + length),
                                           1e-3 * (i % 2 + (apart ? 0 : 1 - 2 * (i % 2))), 0, nullptr);
    }
    ~cPolylineSketch() { m_App->Shutdown(); }
    CComPtr<IModelDoc2> Document() const { return CComPtr<IModelDoc2>(static_cast<IModelDoc2*>(m_Part)); }

private:
    CComPtr<cSldWorks> m_App;
    cModelDoc* m_Part = nullptr;
};

void BM_MergeCloseSketchPoints(benchmark::State& state)
{
    const int segments = static_cast<int>(state.range(0));
    const bool apart = state.range(1) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto sketch = std::make_unique<cPolylineSketch>(segments, apart);
        state.ResumeTiming();
        MergeCloseSketchPoints(sketch->Document(), 0.001);
        state.PauseTiming();
        sketch.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = 2.0 * segments;
}
BENCHMARK(BM_MergeCloseSketchPoints)
    ->ArgsProduct({{500, 2500, 5000}, {0, 1}})
    ->ArgNames({"segments", "apart"})
    ->Unit(benchmark::kMillisecond);
} // namespace
