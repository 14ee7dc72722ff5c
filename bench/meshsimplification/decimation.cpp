// Decimation of a generated scan (noisy height field with a crease, a hole and an outer boundary,
// millimetres) from 2 M triangles to 200 k and from 10 M to 1 M: cMeshSimplifier::Decimate against
// meshoptimizer's meshopt_simplify (borders locked, as ours keeps them) and Open3D's
// simplify_quadric_decimation (Debian's /usr/bin/python3, run once on the 2 M mesh; set
// ZYLDOR_BENCH_OPEN3D_10M=1 for the 10 M one too). Each reports the result's triangle count and the
// sampled Hausdorff distance to the input in millimetres (vertices and centroids, both ways).
// Ours is timed from cMesh to cMesh (copy in, simplify, rebuild the output mesh with topology); the
// peers only for their simplification call.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fitting/evaluation/meshdistance.h"
#include "meshsimplification/engine/cmeshsimplifier.h"
#include "tests/support/benchpeers.h"
#include "tests/support/generatedscan.h"

#ifdef ZYLDOR_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
// Grid cells per side: 2 x 1000^2 = 2 M and 2 x 2237^2 = 10 M triangles.
unsigned CellsFor(std::int64_t millions) { return millions == 2 ? 1000u : 2237u; }

// Builds each size once and keeps it for the life of the process, so the benchmarks of one size
// share the same input and only the first of them waits for the build.
cMesh& Scan(std::int64_t millions)
{
    static std::map<std::int64_t, cMesh*> meshes;
    // A new key gets a null pointer from operator[]. The reference lets the assignment below store
    // the mesh in the map itself.
    cMesh*& mesh = meshes[millions];
    if (!mesh)
    {
        mesh = new cMesh();
        meshtest::BuildGeneratedScan(*mesh, CellsFor(millions));
    }
    return *mesh;
}

// A tenth of the triangles, rounded down: 2,000,000 give 200,000. Every contender takes its target
// from here, which keeps the results comparable.
std::uint32_t TargetFor(const cMesh& mesh) { return mesh.GetTriangleCount() / 10; }

// Called after the timing loops, since measuring the distances both ways must not count towards
// the decimation time.
void ReportResult(benchmark::State& state, cMesh& input, cMesh& result)
{
    const stMeshDistances d = MeasureMeshDistances(input, result);
    state.counters["triangles"] = result.GetTriangleCount();
    state.counters["hausdorff_mm"] = d.Hausdorff();
    state.counters["input_to_result_mm"] = d.forward;
    state.counters["result_to_input_mm"] = d.backward;
}

// Turns a peer's arrays back into a mesh so that it can be measured like ours. Vertices go in by
// array order, so the peer's indices stay valid for AddTriangle.
void BuildMesh(cMesh& mesh, const std::vector<float>& positions, const unsigned* indices, std::size_t triangles)
{
    mesh.Clear();
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3)
        mesh.AddVertex(positions[i], positions[i + 1], positions[i + 2], false, 0.0f);
    for (std::size_t t = 0; t < triangles; ++t)
        mesh.AddTriangle(indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]);
    // Has to follow the triangles, which decide what is used. The meshoptimizer result still
    // indexes the full input vertex array, most of which a tenfold reduction leaves unreferenced.
    mesh.RemoveUnusedVertices();
    mesh.FinishMesh(true);
}

// Flattens a mesh into three floats per vertex and three indices per triangle, the layout both
// peers are fed.
void Arrays(cMesh& mesh, std::vector<float>& positions, std::vector<unsigned>& indices)
{
    // The loop over the triangles reads each corner's index field, so the numbering must match the
    // vertex order before it runs.
    mesh.IndexVertices();
    positions.resize(3 * std::size_t(mesh.GetVertexCount()));
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        positions[3 * i] = v.x;
        positions[3 * i + 1] = v.y;
        positions[3 * i + 2] = v.z;
    }
    indices.resize(3 * std::size_t(mesh.GetTriangleCount()));
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        for (int c = 0; c < 3; ++c)
            indices[3 * t + c] = mesh.GetTriangle(t)->corners[c]->index;
}

void BM_ZyldorDecimate(benchmark::State& state)
{
    // Fetched before the loop, so a first-time build of the scan is not timed.
    cMesh& input = Scan(state.range(0));
    cMesh output;
    for (auto _ : state)
    {
        cMeshSimplifier simplifier;
        simplifier.Decimate(input, output, TargetFor(input), nullptr);
    }
    ReportResult(state, input, output);
}
BENCHMARK(BM_ZyldorDecimate)->ArgName("Mtriangles")->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

#ifdef ZYLDOR_HAVE_MESHOPTIMIZER
void BM_MeshoptSimplify(benchmark::State& state)
{
    cMesh& input = Scan(state.range(0));
    std::vector<float> positions;
    std::vector<unsigned> indices;
    Arrays(input, positions, indices);
    // As long as the input indices, not the target: meshopt_simplify may need room for the full
    // index count in its destination.
    std::vector<unsigned> result(indices.size());
    std::size_t count = 0;
    // Counts here are indices, not triangles: a target of 200,000 triangles is passed as 600,000.
    // The relative error limit of 1.0 is as large as the mesh's extent, so in practice the target
    // count ends the run, not the error.
    for (auto _ : state)
        count = meshopt_simplify(result.data(), indices.data(), indices.size(), positions.data(), positions.size() / 3,
                                 3 * sizeof(float), 3 * std::size_t(TargetFor(input)), 1.0f, meshopt_SimplifyLockBorder,
                                 nullptr);
    // Rebuilding the mesh comes after the loop, so only the simplification call is timed. The
    // returned index count is divided by 3 to get triangles.
    cMesh output;
    BuildMesh(output, positions, result.data(), count / 3);
    ReportResult(state, input, output);
}
BENCHMARK(BM_MeshoptSimplify)->ArgName("Mtriangles")->Arg(2)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

// Raw arrays for the Python peer: two uint64 counts, float32 positions, int32 indices.
void WriteArrays(const std::filesystem::path& path, const std::vector<float>& positions,
                 const std::vector<unsigned>& indices)
{
    std::ofstream out(path, std::ios::binary);
    // The header counts vertices and triangles, not floats and indices, so a reader multiplies
    // both by 3.
    const std::uint64_t counts[2] = {positions.size() / 3, indices.size() / 3};
    out.write(reinterpret_cast<const char*>(counts), sizeof(counts));
    out.write(reinterpret_cast<const char*>(positions.data()), std::streamsize(positions.size() * sizeof(float)));
    out.write(reinterpret_cast<const char*>(indices.data()), std::streamsize(indices.size() * sizeof(unsigned)));
}

// Reads the layout that WriteArrays writes. The vectors are meaningful only when it returns true,
// as a short file leaves them resized but partly filled.
bool ReadArrays(const std::filesystem::path& path, std::vector<float>& positions, std::vector<unsigned>& indices)
{
    std::ifstream in(path, std::ios::binary);
    std::uint64_t counts[2] = {0, 0};
    // The counts are checked before they size anything: above 2^28 (268,435,456) a damaged header
    // is refused instead of causing a huge allocation. At the limit the positions alone take about
    // 3.2 GB.
    if (!in.read(reinterpret_cast<char*>(counts), sizeof(counts)) || counts[0] > (1u << 28) || counts[1] > (1u << 28))
        return false;
    positions.resize(3 * counts[0]);
    indices.resize(3 * counts[1]);
    in.read(reinterpret_cast<char*>(positions.data()), std::streamsize(positions.size() * sizeof(float)));
    in.read(reinterpret_cast<char*>(indices.data()), std::streamsize(indices.size() * sizeof(unsigned)));
    // A short read in either array sets the stream's fail state, so this one test covers both.
    return bool(in);
}

void BM_Open3DQuadricDecimation(benchmark::State& state)
{
    // Both skip checks come before Scan, so a skipped run does not pay for building the mesh.
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    if (state.range(0) == 10 && !std::getenv("ZYLDOR_BENCH_OPEN3D_10M"))
    {
        state.SkipWithError("the 10 M run takes minutes; set ZYLDOR_BENCH_OPEN3D_10M=1");
        return;
    }
    cMesh& input = Scan(state.range(0));
    std::vector<float> positions;
    std::vector<unsigned> indices;
    Arrays(input, positions, indices);
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // The process id keeps the files of two benchmark processes running at once apart.
    const std::string stem = "zyldor-open3d-" + std::to_string(::getpid());
    const std::filesystem::path in = folder / (stem + "-in.bin"), out = folder / (stem + "-out.bin"),
                                log = folder / (stem + ".txt");
    WriteArrays(in, positions, indices);
    const std::string command = std::string(python) + " " + ZYLDOR_OPEN3D_SCRIPT + " " + in.string() + " " +
                                out.string() + " " + std::to_string(TargetFor(input));
    for (auto _ : state)
    {
        // A negative time signals failure. Otherwise the value goes to SetIterationTime and, under
        // UseManualTime, is what gets reported, in place of the loop's own clock.
        const double seconds = benchpeers::RunTimedPeer(command, log.string());
        if (seconds < 0)
        {
            state.SkipWithError("the Open3D run failed");
            // Leaves the loop rather than the function, so the temporary files are still removed
            // below.
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::vector<float> resultPositions;
    std::vector<unsigned> resultIndices;
    // If the script left no complete output, the counters are left out and control goes on to the
    // cleanup.
    if (ReadArrays(out, resultPositions, resultIndices))
    {
        cMesh output;
        BuildMesh(output, resultPositions, resultIndices.data(), resultIndices.size() / 3);
        ReportResult(state, input, output);
    }
    // A file that was never created is no error here: remove just returns false for a missing
    // path.
    for (const auto& path : {in, out, log})
        std::filesystem::remove(path);
}
// The 10 M case is registered like the 2 M one and skips itself at run time unless the environment
// variable is set.
BENCHMARK(BM_Open3DQuadricDecimation)
    ->ArgName("Mtriangles")
    ->Arg(2)
    ->Arg(10)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
