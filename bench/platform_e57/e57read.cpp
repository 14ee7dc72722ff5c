// Decoding speed of compressed vectors: a 50 M-point scan of three doubles (1.2 GB of payload)
// and one of three scaled integers plus a 2-bit state, written by E57Writer into a temporary
// folder, read in blocks of 2^20 records as the import does. The files are deleted afterwards.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "platform/e57/e57format.h"
#include "platform/e57/e57writer.h"

namespace
{

// Times how fast compressed vector records are decoded from a file on disk. A BenchFile writes the
// whole file in its constructor and removes it in its destructor, so it must outlive the reads
// made from its path. ReadAll makes one before the timed loop, then opens, drains and closes it
// afresh in each iteration. The two benchmarks differ only in the flag that picks the field types.
constexpr uint64_t kPoints = 50'000'000;
constexpr size_t kBlock = 1 << 20;

struct BenchFile
{
    std::string path;
    explicit BenchFile(bool scaled)
    {
        path = (std::filesystem::temp_directory_path() /
                ("zyldor-e57-bench-" + std::to_string(::getpid()) + (scaled ? "-int.e57" : "-double.e57")))
                   .string();
        e57::E57WriterScan scan;
        scan.name = "bench";
        scan.recordCount = kPoints;
        using Kind = e57::E57WriterField::Kind;
        for (const char* n : {"cartesianX", "cartesianY", "cartesianZ"})
        {
            e57::E57WriterField f;
            f.name = n;
            f.kind = scaled ? Kind::ScaledInteger : Kind::Double;
            // Raw limits, before scaling: 2000000 times 0.0005 gives a coordinate of 1000.
            f.minimum = -2000000;
            f.maximum = 2000000;
            f.scale = 0.0005;
            scan.fields.push_back(f);
        }
        if (scaled)
        {
            e57::E57WriterField f;
            f.name = "cartesianInvalidState";
            f.kind = Kind::Integer;
            f.minimum = 0;
            // The values written are only 0 and 1, but the declared range 0 to 2 is what makes the
            // state take 2 bits.
            f.maximum = 2;
            scan.fields.push_back(f);
        }
        // Fills both arrays whatever the field's kind. The field index follows the order of the
        // pushes above, so 3 is the state and exists only in the scaled file.
        scan.values = [](size_t field, uint64_t first, size_t count, double* floats, int64_t* integers) {
            for (size_t k = 0; k < count; ++k)
            {
                const uint64_t i = first + k;
                floats[k] = double((i * 7919 + field * 104729) % 2000000) * 0.001 - 1000.0;
                // The modulus 4000001 keeps the raw value within the declared limits, both ends
                // included: i = 1 in field 0 gives 7919 - 2000000 = -1992081.
                integers[k] =
                    field == 3 ? int64_t(i % 3 == 0) : int64_t((i * 7919 + field * 104729) % 4000001) - 2000000;
            }
        };
        e57::E57Writer writer(path);
        writer.addScan(scan);
        writer.close();
    }
    ~BenchFile() { std::filesystem::remove(path); }
};

void ReadAll(benchmark::State& state, bool scaled)
{
    const BenchFile file(scaled);
    std::vector<double> x(kBlock), y(kBlock), z(kBlock);
    std::vector<int8_t> invalid(kBlock);
    uint64_t records = 0;
    for (auto _ : state)
    {
        e57::ImageFile image(file.path, "r", e57::ChecksumSparse);
        const e57::CompressedVectorNode points(image.root().get("/data3D/0/points"));
        std::vector<e57::SourceDestBuffer> buffers{
            e57::SourceDestBuffer(image, "cartesianX", x.data(), kBlock, true, true),
            e57::SourceDestBuffer(image, "cartesianY", y.data(), kBlock, true, true),
            e57::SourceDestBuffer(image, "cartesianZ", z.data(), kBlock, true, true)};
        // The file of doubles has no state field, so the buffer is bound only for the scaled one.
        if (scaled)
            buffers.emplace_back(image, "cartesianInvalidState", invalid.data(), kBlock, true);
        e57::CompressedVectorReader reader = points.reader(buffers);
        // Each read overwrites the same buffers, and a count of 0 ends the scan. With full blocks,
        // 50 million records take 47 reads and a last one of 716928.
        for (unsigned got; (got = reader.read()) > 0;)
            records += got;
        reader.close();
        image.close();
        benchmark::DoNotOptimize(x.data());
    }
    // Payload as delivered to the caller: three doubles per point.
    state.SetBytesProcessed(static_cast<int64_t>(records * 3 * sizeof(double)));
    state.counters["points/s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
}

void BM_E57ReadDoubles(benchmark::State& state) { ReadAll(state, false); }
void BM_E57ReadScaledIntegers(benchmark::State& state) { ReadAll(state, true); }

BENCHMARK(BM_E57ReadDoubles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_E57ReadScaledIntegers)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
