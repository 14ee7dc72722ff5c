// The memory a part costs the host to save and to reopen when it holds a scan, against the size of
// its file: a part whose add-in storage stream holds what a point cloud of N million points takes
// there (13 bytes a point), saved through the host's Save and opened again through its Open.
// Each runs in a process of its own, so that its peak resident memory is its own: the counters
// are the file's size, and the peak above what the process held before the call (the stream in
// the part's storage for a save, nothing for a reopen), in MB and per byte of the file.
#include "platform/host/application/csldworks.h"
#include "platform/host/documents/cmodeldoc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr std::uint64_t kBytesPerPoint = 13;
constexpr std::uint64_t kStreamPiece = std::uint64_t(1) << 26;

struct stMeasure
{
    double seconds = 0;
    double peakBytes = 0;
    bool ok = false;
};

// "VmRSS" or "VmHWM" of this process, in bytes.
double StatusBytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + std::char_traits<char>::length(field) + 1, nullptr) * 1024.0;
    return 0;
}

// Starts the peak resident memory again from what the process holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The parts' folder, with the registry of the host stand-in, removed when the benchmark ends.
const std::filesystem::path& Folder()
{
    static const struct stFolder
    {
        stFolder()
            : path(std::filesystem::temp_directory_path() / ("zyldor_bench_documentfile_" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
            ::setenv("ZYLDOR_REGISTRY_FILE", (path / "registry.dat").c_str(), 1);
        }
        ~stFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    } folder;
    return folder.path;
}

std::filesystem::path PartPath(std::int64_t millions)
{
    return Folder() / ("scan" + std::to_string(millions) + "M.SLDPRT");
}

// Runs work in a child process and hands back what it measured.
template <class tWork>
stMeasure InChild(tWork work)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0)
    {
        close(pipeEnds[0]);
        const stMeasure measured = work();
        const ssize_t written = write(pipeEnds[1], &measured, sizeof measured);
        _exit(written == sizeof measured ? 0 : 1);
    }
    close(pipeEnds[1]);
    stMeasure measured;
    const bool got = read(pipeEnds[0], &measured, sizeof measured) == sizeof measured;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return measured;
}

// The host's Save of a new part whose storage stream holds the scan's bytes.
stMeasure Save(std::int64_t millions)
{
    CComPtr<cSldWorks> app(new cSldWorks);
    std::string error;
    cModelDoc* part = app->NewDocument(L"", error);
    stMeasure measured;
    if (!part)
        return measured;
    {
        CComPtr<IUnknown> unknown;
        part->IGet3rdPartyStorage(CComBSTR(L"HalvenorDataFile"), VARIANT_TRUE, &unknown);
        CComQIPtr<IStream> stream(unknown);
        std::vector<std::uint8_t> piece(kStreamPiece);
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
        for (std::uint64_t left = std::uint64_t(millions) * 1000000 * kBytesPerPoint; left > 0;)
        {
            const ULONG n = static_cast<ULONG>(std::min<std::uint64_t>(left, piece.size()));
            ULONG written = 0;
            stream->Write(piece.data(), n, &written);
            left -= n;
        }
        VARIANT_BOOL released = VARIANT_FALSE;
        part->IRelease3rdPartyStorage(CComBSTR(L"HalvenorDataFile"), &released);
    }
    const double before = StatusBytes("VmRSS:");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    measured.ok = part->SaveTo(PartPath(millions).wstring(), true, error);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakBytes = StatusBytes("VmHWM:") - before;
    return measured;
}

stMeasure Reopen(std::int64_t millions)
{
    CComPtr<cSldWorks> app(new cSldWorks);
    const double before = StatusBytes("VmRSS:");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    stMeasure measured;
    measured.ok = app->Open(PartPath(millions).wstring(), error) != nullptr;
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakBytes = StatusBytes("VmHWM:") - before;
    return measured;
}

template <stMeasure (*Operation)(std::int64_t)>
void BM_Part(benchmark::State& state)
{
    const std::int64_t millions = state.range(0);
    Folder();
    if (Operation == Reopen && !std::filesystem::exists(PartPath(millions)))
        InChild([&] { return Save(millions); });
    stMeasure measured;
    for (auto _ : state)
    {
        measured = InChild([&] { return Operation(millions); });
        if (!measured.ok)
        {
            state.SkipWithError("the part was not saved or opened");
            return;
        }
        state.SetIterationTime(measured.seconds);
    }
    std::error_code ignored;
    const double fileBytes = double(std::filesystem::file_size(PartPath(millions), ignored));
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["peak_MB"] = measured.peakBytes / 1e6;
    state.counters["peak_per_file_byte"] = measured.peakBytes / fileBytes;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileBytes));
}

} // namespace

BENCHMARK(BM_Part<Save>)
    ->Name("SavePartWithCloud")
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Part<Reopen>)
    ->Name("ReopenPartWithCloud")
    ->Arg(10)
    ->Arg(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
