#pragma once
// What the import benchmarks share: the torus their mesh files hold, a buffered writer for files of
// hundreds of megabytes, and the timing loops of a whole import and of the finishing step alone.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "appkernel/core/mesh/cmesh.h"

namespace importbench
{
// Grid point (i, j) of a torus of ring x tube points, radii 100 and 30.
inline std::array<float, 3> TorusPoint(int i, int j, int ring, int tube)
{
    const double u = 2 * std::numbers::pi * i / ring, v = 2 * std::numbers::pi * j / tube;
    return {float((100 + 30 * std::cos(v)) * std::cos(u)), float((100 + 30 * std::cos(v)) * std::sin(u)),
            float(30 * std::sin(v))};
}

// Writes a file through a memory buffer of about 64 MB; the rest goes out when the writer ends.
class cBufferedFileWriter
{
public:
    explicit cBufferedFileWriter(const std::filesystem::path& path) : m_File(std::fopen(path.c_str(), "wb"))
    {
        m_Buffer.reserve(kFlushSize + (std::size_t(4) << 20));
    }
    ~cBufferedFileWriter()
    {
        Flush();
        if (m_File)
            std::fclose(m_File);
    }
    cBufferedFileWriter(const cBufferedFileWriter&) = delete;
    cBufferedFileWriter& operator=(const cBufferedFileWriter&) = delete;

    void Append(std::string_view bytes)
    {
        m_Buffer.append(bytes);
        if (m_Buffer.size() > kFlushSize)
            Flush();
    }
    void Append(const char* begin, const char* end) { Append(std::string_view(begin, std::size_t(end - begin))); }

private:
    static constexpr std::size_t kFlushSize = std::size_t(60) << 20;

    void Flush()
    {
        if (m_File)
            std::fwrite(m_Buffer.data(), 1, m_Buffer.size(), m_File);
        m_Buffer.clear();
    }

    std::FILE* m_File;
    std::string m_Buffer;
};

// Times read(mesh, path) on the file; freeing the mesh is not part of the import.
template <typename tRead>
void TimeImport(benchmark::State& state, const std::filesystem::path& path, std::int64_t triangles, tRead read)
{
    const std::wstring wide = path.wstring();
    for (auto _ : state)
    {
        cMesh mesh;
        if (!read(mesh, wide.c_str()))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(mesh.GetTriangleCount());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(std::filesystem::file_size(path)));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * triangles);
}

// Times the finishing step alone (renumbering, box, normals, topology) on the mesh read(mesh, path)
// makes of the file.
template <typename tRead>
void TimeFinishMesh(benchmark::State& state, const std::filesystem::path& path, tRead read)
{
    const std::wstring wide = path.wstring();
    for (auto _ : state)
    {
        state.PauseTiming();
        cMesh mesh;
        read(mesh, wide.c_str());
        state.ResumeTiming();
        mesh.FinishMesh(true);
        benchmark::DoNotOptimize(mesh.IsTopologyValid());
        state.PauseTiming();
        mesh.Reset();
        state.ResumeTiming();
    }
}

} // namespace importbench
