// The align tool of the Edit Model page on a scan of 2 M triangles (a wavy metre-wide height
// field): 10 000 closest-segment queries near the scan's section by one plane, as the tool asks
// one per aligned point, with a full scan over every segment for the first 100 of them beside it;
// and one whole align press with snapping (cut, search tree, targets, refit, rebuild) on a cage of
// 20 x 20 quads lying on the scan, a row of 21 points aligned 2 cm away.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "polylines/cmeshplanesection.h"
#include "scene/cmeshobject.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

constexpr unsigned kSide = 1001; // 2 M triangles
constexpr int kQueries = 10'000;

float Height(float x, float y) { return 0.02f * std::sin(12.0f * x) * std::cos(9.0f * y); }

cMeshObject& Scan()
{
    static cMeshObject* scan = [] {
        auto* object = new cMeshObject(ProcessorCount);
        BuildGridMesh(*object->GetMesh(), kSide, [](cMesh& m, unsigned column, unsigned row) {
            const float x = float(column) / float(kSide - 1), y = float(row) / float(kSide - 1);
            m.AddVertex(x, y, Height(x, y), false, -1.0f);
        });
        return object;
    }();
    return *scan;
}

// The scan's section by the plane y = 0.5 (frame z along world y) and its search tree.
struct stSection
{
    tMatrix34d frame;
    c2DPolygonSearchTree tree;
    stSection()
    {
        frame.SetFrame(tVector3d(0.5, 0.5, 0.0), tVector3f(0.0f, 1.0f, 0.0f), tVector3f(0.0f, 0.0f, 1.0f));
        cMeshPlaneSection sectioner;
        tSectionPolylineCollection cut;
        sectioner.Compute(false, Scan().GetMesh(), frame, &cut, 0, 1e-5f, 0.0);
        tPolylineCollection<tFramePolyline<tVertex<float>>> sections;
        for (const auto& polyline : cut)
            sections.Add(polyline);
        tree.Build(sections);
    }
};

const stSection& Section()
{
    static const stSection section;
    return section;
}

// Query points in the plane's coordinates, within 2 cm of the section curve.
std::vector<tVector3d> Queries()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(-0.5, 0.5), off(-0.02, 0.02);
    std::vector<tVector3d> points(kQueries);
    for (tVector3d& p : points)
        p = tVector3d(along(random), off(random), 0.0);
    return points;
}

void BM_ClosestSegmentQueries(benchmark::State& state)
{
    const stSection& section = Section();
    const std::vector<tVector3d> points = Queries();
    double sum = 0.0;
    for (auto _ : state)
    {
        sum = 0.0;
        for (const tVector3d& p : points)
        {
            double distance = FLT_MAX;
            std::uint8_t endFlag = 0;
            tVector3d closest;
            if (section.tree.GetTree().FindClosestSegment(p, distance, endFlag, &closest))
                sum += distance;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["segments"] = double(section.tree.GetSegments().size());
    state.counters["queries_per_s"] =
        benchmark::Counter(double(kQueries), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClosestSegmentQueries)->Unit(benchmark::kMillisecond);

// The same answers by measuring every segment, for the first 100 queries.
void BM_ClosestSegmentFullScan100(benchmark::State& state)
{
    const stSection& section = Section();
    const std::vector<tVector3d> points = Queries();
    double sum = 0.0;
    for (auto _ : state)
    {
        sum = 0.0;
        for (int q = 0; q < 100; ++q)
        {
            double best = FLT_MAX;
            for (const auto& s : section.tree.GetSegments())
            {
                std::uint8_t endFlag = 0;
                tVector3d closest;
                const double d =
                    PointerToLineSegmentComparator::DistanceToSegment(points[q], s, best, endFlag, closest);
                best = d < best ? d : best;
            }
            sum += best;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["queries_per_s"] = benchmark::Counter(100.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ClosestSegmentFullScan100)->Unit(benchmark::kMillisecond);

void BM_AlignPress(benchmark::State& state)
{
    CComObject<CPMPEditModelPage>* page = nullptr;
    CComObject<CPMPEditModelPage>::CreateInstance(&page);
    page->AddRef();
    page->SetFreeformObject(std::make_unique<ZD_SubDSurfaceObject>());
    ST_CSubDSurface& cage = *page->GetSurface();
    for (cSubDVertex* v : BuildGrid(cage, 20, 20))
    {
        v->m_point.x = 0.05f + v->m_point.x * 0.045f;
        v->m_point.y = 0.05f + v->m_point.y * 0.045f;
        v->m_point.z = Height(v->m_point.x, v->m_point.y);
    }
    cage.Update(ProcessorCount, true, true, true);
    auto original = cage.CreateEmptyLike();
    original->CopyFrom(cage);
    page->SetReferenceMeshes({stSceneObjectLocation{tMatrix34d(), &Scan()}});
    // A millimetre a pixel, looking down -z: "Horizontally" aligns on a plane y = constant.
    cZDWTransformation view;
    view.Set(tMatrix34d(), 1000.0);
    page->SetViewTransformation(view);
    Section(); // the scan's octree and sections warmed up outside the timing
    for (auto _ : state)
    {
        state.PauseTiming();
        cage.CopyFrom(*original);
        cage.Update(ProcessorCount, true, true, true);
        // Row 10 of the cage's points (list order is grid order), selected.
        int index = 0;
        for (cSubDVertex& v : cage.GetVertices())
            if (index++ / 21 == 10)
                v.SetState(ST_ISubDElement::StateSecondSelection);
        state.ResumeTiming();
        page->AlignTool().Align(500, 520);
    }
    state.counters["triangles"] = double(Scan().GetMesh()->GetTriangleCount());
    page->Release();
}
BENCHMARK(BM_AlignPress)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
