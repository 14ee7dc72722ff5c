// Scan import side by side with its peers, on the same files in one run: binary PLY of 2 M and
// 10 M triangles and binary STL of 2 M and 10 M facets against Open3D 0.16 reading them and
// computing vertex normals (after welding, for STL), ASCII PLY and OBJ of 10 M triangles against
// Open3D's reading, and E57 of 20 M points (doubles, and 32-bit scaled integers) against FreeCAD's
// point import. The files are generated into a temporary folder and deleted at the end.
//
// Open3D is run through Debian's /usr/bin/python3 (python3-open3d) and FreeCAD through freecadcmd;
// a peer that is absent is skipped. Each peer reports the time of its own work, without the start of
// its interpreter. Counters: the peer's seconds and our speed-up over it, the file size, the finished
// model's size and the peak memory of our import above what the process held before it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tests/support/benchpeers.h"
#include "tests/support/helixscan.h"
#include "tests/support/importbench.h"

namespace
{

enum class eFormat
{
    BinaryPLY,
    BinarySTL,
    AsciiPLY,
    OBJ,
    E57Doubles,
    E57ScaledIntegers
};

const importbench::cTempFolder& Folder()
{
    static const importbench::cTempFolder folder("zyldor_bench_peers");
    return folder;
}

// The file of a format and size (millions of triangles or points), written on first use. The torus
// has ring x tube grid points and twice as many triangles.
std::filesystem::path File(eFormat format, int millions)
{
    static const char* const names[] = {"torus.ply", "torus.stl",       "torus-ascii.ply",
                                        "torus.obj", "scan-double.e57", "scan-int32.e57"};
    const std::filesystem::path path =
        Folder().Path() / (std::to_string(millions) + "m-" + names[static_cast<int>(format)]);
    if (std::filesystem::exists(path))
        return path;
    const int tube = millions >= 10 ? 1000 : 500, ring = millions * 500'000 / tube;
    switch (format)
    {
    case eFormat::BinaryPLY:
    case eFormat::AsciiPLY:
        importbench::WriteTorusPLY(path, ring, tube, format == eFormat::BinaryPLY);
        break;
    case eFormat::BinarySTL:
        importbench::WriteTorusSTL(path, ring, tube);
        break;
    case eFormat::OBJ:
        importbench::WriteTorusOBJ(path, ring, tube);
        break;
    case eFormat::E57Doubles:
    case eFormat::E57ScaledIntegers:
        importbench::WriteHelixScanE57(path, std::uint64_t(millions) * 1'000'000, format == eFormat::E57ScaledIntegers);
        break;
    }
    return path;
}

bool IsPointCloud(eFormat format) { return format == eFormat::E57Doubles || format == eFormat::E57ScaledIntegers; }

// Our import of the file as the command line runs it, into mesh or cloud; the model's size in
// bytes, 0 on failure.
std::uint64_t Import(eFormat format, const std::filesystem::path& path, cMesh& mesh, cVectorPointCloud& cloud)
{
    const std::wstring wide = path.wstring();
    if (IsPointCloud(format))
    {
        tVector3f reference;
        if (!ReadE57File(wide.c_str(), 1.0, &cloud, reference, nullptr, nullptr))
            return 0;
        return std::uint64_t(cloud.GetCount()) * sizeof(tVertex<float>);
    }
    bool read = false;
    if (format == eFormat::BinarySTL)
        read = cSTLFile().ImportSTLFile(&mesh, wide.c_str(), nullptr);
    else if (format == eFormat::OBJ)
        read = ReadOBJFast(&mesh, wide.c_str(), nullptr);
    else
        read = cPLYFile().ImportPLYFile(&mesh, wide.c_str(), nullptr);
    if (!read || mesh.GetTriangleCount() == 0)
        return 0;
    return std::uint64_t(mesh.GetVertexCount()) * sizeof(tVertex<float>) +
           std::uint64_t(mesh.GetTriangleCount()) * sizeof(cMeshTriangle);
}

bool Succeeds(const std::string& command) { return std::system((command + " > /dev/null 2>&1").c_str()) == 0; }

// Open3D reads the mesh; for PLY it then computes vertex normals, for STL it first welds the
// corners (remove_duplicated_vertices) and then computes them.
constexpr const char* kOpen3DScript = R"(import sys, time
import open3d as o3d
kind, path, result = sys.argv[1:4]
start = time.perf_counter()
mesh = o3d.io.read_triangle_mesh(path)
if kind == 'stl':
    mesh.remove_duplicated_vertices()
if kind in ('stl', 'ply'):
    mesh.compute_vertex_normals()
seconds = time.perf_counter() - start
open(result, 'w').write('%r %d\n' % (seconds, len(mesh.triangles)))
)";

// FreeCAD's own E57 import into a new document (it prints banners, so results go to a file).
constexpr const char* kFreeCADScript = R"(import os, time
import FreeCAD, Points
doc = FreeCAD.newDocument('bench')
start = time.perf_counter()
Points.insert(os.environ['ZYLDOR_PEER_FILE'], doc.Name)
seconds = time.perf_counter() - start
count = sum(o.Points.CountPoints for o in doc.Objects if hasattr(o, 'Points'))
open(os.environ['ZYLDOR_PEER_RESULT'], 'w').write('%r %d\n' % (seconds, count))
)";

// Runs the format's peer on the file: its seconds, or a negative value when it is absent or fails
// (the reason in why).
double RunPeer(eFormat format, const std::filesystem::path& path, std::uint64_t expected, std::string& why)
{
    const std::filesystem::path script = Folder().Path() / (IsPointCloud(format) ? "peer.FCMacro" : "peer.py");
    const std::filesystem::path result = Folder().Path() / "peer-result.txt";
    std::string command;
    if (IsPointCloud(format))
    {
        if (!benchpeers::HasFreeCAD())
        {
            why = "freecadcmd is not installed";
            return -1;
        }
        std::ofstream(script) << kFreeCADScript;
        command = "ZYLDOR_PEER_FILE='" + path.string() + "' ZYLDOR_PEER_RESULT='" + result.string() + "' freecadcmd '" +
                  script.string() + "'";
    }
    else
    {
        const char* python = benchpeers::Open3DPython();
        if (!python)
        {
            why = "python3-open3d is not installed";
            return -1;
        }
        std::ofstream(script) << kOpen3DScript;
        const char* kind = format == eFormat::BinarySTL ? "stl" : format == eFormat::BinaryPLY ? "ply" : "read";
        command = std::string(python) + " '" + script.string() + "' " + kind + " '" + path.string() + "' '" +
                  result.string() + "'";
    }
    std::filesystem::remove(result);
    if (!Succeeds(command))
    {
        why = "the peer failed";
        return -1;
    }
    double seconds = -1;
    unsigned long long count = 0;
    std::ifstream(result) >> seconds >> count;
    if (count != expected)
    {
        why = "the peer read " + std::to_string(count) + " items of " + std::to_string(expected);
        return -1;
    }
    return seconds;
}

// Our import timed (manual time), then the peer once on the same file.
void BM_ImportBesidePeer(benchmark::State& state)
{
    const eFormat format = static_cast<eFormat>(state.range(0));
    const int millions = static_cast<int>(state.range(1));
    const std::filesystem::path path = File(format, millions);
    double best = 0;
    std::uint64_t modelBytes = 0, peakBytes = 0;
    for (auto _ : state)
    {
        const importbench::stChildImport run = importbench::RunImportInChild([&] {
            // The child ends right after the import: the model is left to the end of the process,
            // so its release is not timed.
            return Import(format, path, *new cMesh, *new cVectorPointCloud);
        });
        if (run.modelBytes == 0)
        {
            state.SkipWithError("import failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        best = best == 0 ? run.seconds : std::min(best, run.seconds);
        modelBytes = run.modelBytes;
        peakBytes = std::max(peakBytes, run.peakBytes);
    }
    const double fileBytes = double(std::filesystem::file_size(path));
    state.counters["file_MB"] = fileBytes * 1e-6;
    state.counters["model_MB"] = double(modelBytes) * 1e-6;
    state.counters["peak_MB"] = double(peakBytes) * 1e-6;
    state.counters["limit_MB"] = (fileBytes + 2.0 * double(modelBytes)) * 1e-6;
    state.counters["MB/s"] = fileBytes * 1e-6 / best;
    std::string why;
    const double peer = RunPeer(format, path, std::uint64_t(millions) * 1'000'000, why);
    if (peer > 0)
    {
        state.counters["peer_s"] = peer;
        state.counters["speedup"] = peer / best;
    }
    else
        state.SetLabel("peer skipped: " + why);
    std::filesystem::remove(path);
}

} // namespace

// Arguments: the format, then the size in millions of triangles or points.
BENCHMARK(BM_ImportBesidePeer)
    ->ArgNames({"format", "millions"})
    ->Args({int(eFormat::BinaryPLY), 2})
    ->Args({int(eFormat::BinaryPLY), 10})
    ->Args({int(eFormat::BinarySTL), 2})
    ->Args({int(eFormat::BinarySTL), 10})
    ->Args({int(eFormat::AsciiPLY), 10})
    ->Args({int(eFormat::OBJ), 10})
    ->Args({int(eFormat::E57Doubles), 20})
    ->Args({int(eFormat::E57ScaledIntegers), 20})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
