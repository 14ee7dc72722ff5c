// The OBJ fast reader on the record forms scans come in, each file about 200 MB: faces written
// "f a/a/a b/b/b c/c/c" (4 M triangles), plain "f a b c" faces (10 M triangles) and 8 M vertex
// lines alone. The files are written once into the temporary folder and kept there for the next
// run (zyldor_bench_objforms; remove it by hand).
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/objreader.h"

namespace
{

enum class eForm
{
    CornersWithTails,
    PlainCorners,
    VerticesOnly
};

// A grid of ring x tube vertices on a wavy sheet and, unless only vertices, two triangles a cell.
void WriteGridOBJ(const std::filesystem::path& path, int ring, int tube, eForm form)
{
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (!file)
        return;
    char line[512];
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
        {
            const int n = std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", i * 0.01, j * 0.01,
                                        0.001 * ((i * 7 + j * 13) % 97));
            std::fwrite(line, 1, size_t(n), file);
        }
    if (form != eForm::VerticesOnly)
        for (int i = 0; i + 1 < ring; ++i)
            for (int j = 0; j + 1 < tube; ++j)
            {
                const long a = long(i) * tube + j + 1, b = a + 1, c = a + tube, d = c + 1;
                const int n =
                    form == eForm::CornersWithTails
                        ? std::snprintf(line, sizeof line,
                                        "f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld\nf %ld/%ld/%ld "
                                        "%ld/%ld/%ld %ld/%ld/%ld\n",
                                        a, a, a, b, b, b, d, d, d, a, a, a, d, d, d, c, c, c)
                        : std::snprintf(line, sizeof line, "f %ld %ld %ld\nf %ld %ld %ld\n", a, b, d, a, d, c);
                std::fwrite(line, 1, size_t(n), file);
            }
    std::fclose(file);
}

std::filesystem::path FormFile(eForm form, int ring, int tube, const char* name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zyldor_bench_objforms";
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    if (!std::filesystem::exists(path))
    {
        const std::filesystem::path partial = folder / (std::string(name) + ".partial");
        WriteGridOBJ(partial, ring, tube, form);
        std::filesystem::rename(partial, path);
    }
    return path;
}

void TimeFastReader(benchmark::State& state, const std::filesystem::path& path, std::uint32_t triangles)
{
    const std::wstring wide = path.wstring();
    for (auto _ : state)
    {
        cMesh mesh;
        if (!ReadOBJFast(&mesh, wide.c_str(), nullptr) || mesh.GetTriangleCount() != triangles)
        {
            state.SkipWithError("import failed");
            break;
        }
        benchmark::DoNotOptimize(mesh.GetVertexCount());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
}

void BM_OBJFastCornersWithTails(benchmark::State& state)
{
    TimeFastReader(state, FormFile(eForm::CornersWithTails, 2000, 1000, "tails.obj"), 2u * 1999 * 999);
}

void BM_OBJFastPlainCorners(benchmark::State& state)
{
    TimeFastReader(state, FormFile(eForm::PlainCorners, 5000, 1000, "plain.obj"), 2u * 4999 * 999);
}

void BM_OBJFastVertexLines(benchmark::State& state)
{
    TimeFastReader(state, FormFile(eForm::VerticesOnly, 8000, 1000, "vertices.obj"), 0);
}

} // namespace

BENCHMARK(BM_OBJFastCornersWithTails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OBJFastPlainCorners)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_OBJFastVertexLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
