#pragma once
// An E57 file of one scan for the import benchmarks: count points on a helix-like sweep (so that
// neighbouring values differ, as in a real scan), as doubles or as 32-bit scaled integers of 1e-6.

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/e57/e57writer.h"

namespace importbench
{
inline double HelixCoordinate(std::size_t axis, std::uint64_t i)
{
    const double t = static_cast<double>(i) * 1e-5;
    return axis == 0 ? 50.0 * std::cos(t) : axis == 1 ? 50.0 * std::sin(t) : t;
}

inline void WriteHelixScanE57(const std::filesystem::path& path, std::uint64_t count, bool scaledIntegers)
{
    e57::E57WriterScan scan;
    scan.guid = "{bench}";
    scan.name = "bench";
    scan.recordCount = count;
    for (const char* name : {"cartesianX", "cartesianY", "cartesianZ"})
    {
        e57::E57WriterField f;
        f.name = name;
        if (scaledIntegers)
        {
            f.kind = e57::E57WriterField::Kind::ScaledInteger;
            f.minimum = -2147483647 - 1;
            f.maximum = 2147483647;
            f.scale = 1e-6;
        }
        scan.fields.push_back(f);
    }
    scan.values = [scaledIntegers](std::size_t field, std::uint64_t first, std::size_t n, double* floats,
                                   std::int64_t* integers) {
        for (std::size_t k = 0; k < n; ++k)
        {
            const double v = HelixCoordinate(field, first + k);
            if (scaledIntegers)
                integers[k] = std::llround(v * 1e6);
            else
                floats[k] = v;
        }
    };
    e57::E57Writer writer(path.string());
    writer.addScan(scan);
    writer.close();
}
} // namespace importbench
