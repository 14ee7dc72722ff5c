// The preparation of an imported mesh (vertex normals, centring on the centroid summed in double,
// millimetres to metres, Z up to Y up) on grids of one and ten million triangles, as every STL,
// PLY, OBJ and PTX import runs it after its reader.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "appkernel/core/mesh/cmesh.h"
#include "bench/gridmesh.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

namespace
{

// A grid of side x side vertices in millimetres, far from the origin as scans in a machine's frame
// are.
cMesh& Grid(unsigned side)
{
    static std::map<unsigned, std::unique_ptr<cMesh>> grids;
    std::unique_ptr<cMesh>& mesh = grids[side];
    if (!mesh)
    {
        mesh = std::make_unique<cMesh>();
        BuildGridMesh(*mesh, side, [](cMesh& m, unsigned x, unsigned y) {
            m.AddVertex(50000.0f + float(x), -20000.0f + float(y), 0.01f * float((x * 7 + y * 13) % 100), false, 1e-5f);
        });
    }
    return *mesh;
}

void BM_PrepareImportedMesh(benchmark::State& state)
{
    cMesh& mesh = Grid(static_cast<unsigned>(state.range(0)));
    for (auto _ : state)
    {
        PrepareImportedMesh(mesh, 1.0f, false, true);
        state.PauseTiming();
        mesh.Scale(1000.0f); // back to millimetres for the next round
        state.ResumeTiming();
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
}

} // namespace

BENCHMARK(BM_PrepareImportedMesh)->Arg(708)->Arg(2237)->Unit(benchmark::kMillisecond)->UseRealTime();
