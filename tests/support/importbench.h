#pragma once
// What the import benchmarks share besides the torus files: a temporary folder, an import run in a
// child process with its peak memory, and the timing loops of a whole import and of the finishing step alone.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/torusfiles.h"

namespace importbench
{
// A folder of its own under the temporary folder (named after the process), removed with
// everything in it when the object ends.
class cTempFolder
{
public:
    explicit cTempFolder(const std::string& name)
        : m_Path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(m_Path);
    }
    ~cTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }
    cTempFolder(const cTempFolder&) = delete;
    cTempFolder& operator=(const cTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

// One import run in a child process: its seconds, the size of the model it made (0 when it
// failed) and the growth of the child's peak resident memory over the import.
struct stChildImport
{
    double seconds = 0;
    std::uint64_t modelBytes = 0;
    std::uint64_t peakBytes = 0;
};

// Runs import() (which answers the model's size in bytes, 0 on failure) in a forked child, so that
// its peak memory is its own and every run starts from fresh memory, as a user's import does. The
// kernel's high-water mark is reset first (Linux's clear_refs); peakBytes stays 0 where that is not
// available. The parent must not have started the thread pool: a forked child gets no workers.
template <typename tImport>
stChildImport RunImportInChild(tImport&& import)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        auto residentKiB = [](const char* key) {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind(key, 0) == 0)
                    return std::uint64_t(std::strtoull(line.c_str() + std::strlen(key), nullptr, 10));
            return std::uint64_t(0);
        };
        const bool reset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
        const std::uint64_t before = residentKiB("VmRSS:");
        stChildImport run;
        const auto start = std::chrono::steady_clock::now();
        run.modelBytes = import();
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::uint64_t peak = residentKiB("VmHWM:");
        run.peakBytes = reset && peak > before ? (peak - before) * 1024 : 0;
        const bool sent = write(channel[1], &run, sizeof run) == ssize_t(sizeof run);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    stChildImport run;
    const bool got = child > 0 && read(channel[0], &run, sizeof run) == ssize_t(sizeof run);
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? run : stChildImport{};
}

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
