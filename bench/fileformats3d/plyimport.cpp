// PLY import of a closed torus of 10 M triangles (5 M vertices), binary little-endian and ASCII:
// the whole import (read and finish with normals and topology) through tinyply and through the
// direct reader, and the finishing step alone, so that the reading part is the difference.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"

namespace {

constexpr int kRing = 5000, kTube = 1000;

std::string Header(bool binary, size_t vertices, size_t faces)
{
    return std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") +
           " 1.0\nelement vertex " + std::to_string(vertices) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(faces) +
           "\nproperty list uchar int vertex_indices\nend_header\n";
}

std::filesystem::path TorusFile(bool binary)
{
    static std::map<bool, std::filesystem::path> files;
    if (auto it = files.find(binary); it != files.end())
        return it->second;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (binary ? "zyldor_bench_torus10m_le.ply" : "zyldor_bench_torus10m_ascii.ply");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const size_t vertices = size_t(kRing) * kTube, faces = 2 * vertices;
    const std::string header = Header(binary, vertices, faces);
    std::fwrite(header.data(), 1, header.size(), file);
    std::vector<char> out;
    out.reserve(size_t(64) << 20);
    auto flush = [&] {
        std::fwrite(out.data(), 1, out.size(), file);
        out.clear();
    };
    char text[96];
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j) {
            const double u = 2 * std::numbers::pi * i / kRing, v = 2 * std::numbers::pi * j / kTube;
            const float p[3] = {float((100 + 30 * std::cos(v)) * std::cos(u)), float((100 + 30 * std::cos(v)) * std::sin(u)),
                                float(30 * std::sin(v))};
            if (binary) {
                out.insert(out.end(), reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(p) + 12);
            } else {
                char* at = text;
                for (int k = 0; k < 3; ++k) {
                    at = std::to_chars(at, text + sizeof text, p[k]).ptr;
                    *at++ = k == 2 ? '\n' : ' ';
                }
                out.insert(out.end(), text, at);
            }
            if (out.size() > (size_t(60) << 20))
                flush();
        }
    auto index = [](int i, int j) { return std::int32_t((i % kRing) * kTube + (j % kTube)); };
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j) {
            const std::int32_t tris[2][3] = {{index(i, j), index(i + 1, j), index(i + 1, j + 1)},
                                             {index(i, j), index(i + 1, j + 1), index(i, j + 1)}};
            for (const auto& t : tris) {
                if (binary) {
                    out.push_back(3);
                    out.insert(out.end(), reinterpret_cast<const char*>(t), reinterpret_cast<const char*>(t) + 12);
                } else {
                    char* at = text;
                    *at++ = '3';
                    for (std::int32_t c : t) {
                        *at++ = ' ';
                        at = std::to_chars(at, text + sizeof text, c).ptr;
                    }
                    *at++ = '\n';
                    out.insert(out.end(), text, at);
                }
            }
            if (out.size() > (size_t(60) << 20))
                flush();
        }
    flush();
    std::fclose(file);
    files[binary] = path;
    return path;
}

template <typename Read>
void RunImport(benchmark::State& state, bool binary, Read read)
{
    const std::filesystem::path path = TorusFile(binary);
    const std::wstring wide = path.wstring();
    for (auto _ : state) {
        cMesh mesh;
        if (!read(mesh, wide.c_str()))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        state.PauseTiming();  // freeing the mesh is not part of the import
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kRing * kTube);
}

void BM_PLYImportTinyply(benchmark::State& state)
{
    RunImport(state, state.range(0) != 0,
              [](cMesh& mesh, const wchar_t* path) { return cPLYFile().ImportPLYFile(&mesh, path, nullptr); });
}

void BM_PLYReadDirect(benchmark::State& state)
{
    RunImport(state, state.range(0) != 0,
              [](cMesh& mesh, const wchar_t* path) { return ReadPLYFile(&mesh, path, nullptr); });
}

// The finishing step alone (renumbering, box, normals, topology) on the mesh the file makes.
void BM_PLYFinishMeshOnly(benchmark::State& state)
{
    const std::wstring path = TorusFile(true).wstring();
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh;
        ReadPLYFile(&mesh, path.c_str(), nullptr);
        state.ResumeTiming();
        mesh.FinishMesh(true);
        benchmark::DoNotOptimize(mesh.IsTopologyValid());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
}

} // namespace

// The argument is 1 for the binary little-endian file, 0 for the ASCII file.
BENCHMARK(BM_PLYImportTinyply)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYReadDirect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYFinishMeshOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
