// OBJ import of a closed torus of 10 M triangle faces (5 M vertices): the fast reader (whole file,
// parallel face parse) and the line reader it falls back to, each with the finishing step.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/core/iprocprogress.h"
#include "appkernel/fileformatslib/3d/objreader.h"

namespace {

constexpr int kRing = 5000, kTube = 1000;

std::filesystem::path TorusFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path p = std::filesystem::temp_directory_path() / "zyldor_bench_torus10m.obj";
        std::FILE* file = std::fopen(p.c_str(), "wb");
        std::string out;
        out.reserve(size_t(64) << 20);
        auto flush = [&] {
            std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        };
        char text[96];
        out += "# torus\no torus\n";
        for (int i = 0; i < kRing; ++i)
            for (int j = 0; j < kTube; ++j) {
                const double u = 2 * std::numbers::pi * i / kRing, v = 2 * std::numbers::pi * j / kTube;
                const float c[3] = {float((100 + 30 * std::cos(v)) * std::cos(u)),
                                    float((100 + 30 * std::cos(v)) * std::sin(u)), float(30 * std::sin(v))};
                char* at = text;
                *at++ = 'v';
                for (float x : c) {
                    *at++ = ' ';
                    at = std::to_chars(at, text + sizeof text, x).ptr;
                }
                *at++ = '\n';
                out.append(text, at);
                if (out.size() > (size_t(60) << 20))
                    flush();
            }
        auto index = [](int i, int j) { return (i % kRing) * kTube + (j % kTube) + 1; };
        for (int i = 0; i < kRing; ++i)
            for (int j = 0; j < kTube; ++j) {
                const int tris[2][3] = {{index(i, j), index(i + 1, j), index(i + 1, j + 1)},
                                        {index(i, j), index(i + 1, j + 1), index(i, j + 1)}};
                for (const auto& t : tris) {
                    char* at = text;
                    *at++ = 'f';
                    for (int c : t) {
                        *at++ = ' ';
                        at = std::to_chars(at, text + sizeof text, c).ptr;
                    }
                    *at++ = '\n';
                    out.append(text, at);
                }
                if (out.size() > (size_t(60) << 20))
                    flush();
            }
        flush();
        std::fclose(file);
        return p;
    }();
    return path;
}

template <typename Read>
void RunImport(benchmark::State& state, Read read)
{
    const std::filesystem::path path = TorusFile();
    const std::wstring wide = path.wstring();
    for (auto _ : state) {
        cMesh mesh;
        if (!read(mesh, wide.c_str()) || mesh.GetTriangleCount() != 2u * kRing * kTube)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * kRing * kTube);
}

void BM_OBJReadFast(benchmark::State& state)
{
    RunImport(state, [](cMesh& mesh, const wchar_t* path) { return ReadOBJFast(&mesh, path, nullptr); });
}

void BM_OBJReadLines(benchmark::State& state)
{
    RunImport(state, [](cMesh& mesh, const wchar_t* path) {
        return ReadOBJLines(&mesh, path, cProcProgressNull::Default());
    });
}

} // namespace

BENCHMARK(BM_OBJReadFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OBJReadLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
