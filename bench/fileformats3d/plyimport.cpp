// PLY import of a closed torus of 10 M triangles (5 M vertices), binary little-endian and ASCII:
// the whole import (read and finish with normals and topology) through tinyply and through the
// direct reader, and the finishing step alone, so that the reading part is the difference.
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "tests/support/importbench.h"

namespace
{

constexpr int kRing = 5000, kTube = 1000;

std::string Header(bool binary, size_t vertices, size_t faces)
{
    return std::string("ply\nformat ") + (binary ? "binary_little_endian" : "ascii") + " 1.0\nelement vertex " +
           std::to_string(vertices) + "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
}

std::filesystem::path TorusFile(bool binary)
{
    static std::map<bool, std::filesystem::path> files;
    if (auto it = files.find(binary); it != files.end())
        return it->second;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (binary ? "zyldor_bench_torus10m_le.ply" : "zyldor_bench_torus10m_ascii.ply");
    {
        importbench::cBufferedFileWriter file(path);
        const size_t vertices = size_t(kRing) * kTube, faces = 2 * vertices;
        file.Append(Header(binary, vertices, faces));
        char text[96];
        for (int i = 0; i < kRing; ++i)
            for (int j = 0; j < kTube; ++j)
            {
                const std::array<float, 3> p = importbench::TorusPoint(i, j, kRing, kTube);
                if (binary)
                {
                    file.Append(reinterpret_cast<const char*>(p.data()), reinterpret_cast<const char*>(p.data()) + 12);
                }
                else
                {
                    char* at = text;
                    for (int k = 0; k < 3; ++k)
                    {
                        at = std::to_chars(at, text + sizeof text, p[k]).ptr;
                        *at++ = k == 2 ? '\n' : ' ';
                    }
                    file.Append(text, at);
                }
            }
        auto index = [](int i, int j) { return std::int32_t((i % kRing) * kTube + (j % kTube)); };
        for (int i = 0; i < kRing; ++i)
            for (int j = 0; j < kTube; ++j)
            {
                const std::int32_t tris[2][3] = {{index(i, j), index(i + 1, j), index(i + 1, j + 1)},
                                                 {index(i, j), index(i + 1, j + 1), index(i, j + 1)}};
                for (const auto& t : tris)
                {
                    char* at = text;
                    if (binary)
                    {
                        *at++ = 3;
                        std::memcpy(at, t, 12);
                        at += 12;
                    }
                    else
                    {
                        *at++ = '3';
                        for (std::int32_t c : t)
                        {
                            *at++ = ' ';
                            at = std::to_chars(at, text + sizeof text, c).ptr;
                        }
                        *at++ = '\n';
                    }
                    file.Append(text, at);
                }
            }
    }
    files[binary] = path;
    return path;
}

template <typename Read>
void RunImport(benchmark::State& state, bool binary, Read read)
{
    importbench::TimeImport(state, TorusFile(binary), 2 * kRing * kTube, read);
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
    importbench::TimeFinishMesh(state, TorusFile(true),
                                [](cMesh& mesh, const wchar_t* path) { ReadPLYFile(&mesh, path, nullptr); });
}

} // namespace

// The argument is 1 for the binary little-endian file, 0 for the ASCII file.
BENCHMARK(BM_PLYImportTinyply)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYReadDirect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PLYFinishMeshOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
