#pragma once
// Per-range records of the parallel point loops: each range gets its own accumulators, the loop
// body writes only its record, and the caller merges the records in range order afterwards.

#include <cfloat>
#include <cstdint>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

struct stRangeBox
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    tAlignedBBox<float> box;
};

struct stRangeMinMax
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    double minimum = FLT_MAX;
    double maximum = -FLT_MAX;
    std::uint32_t counters[3] = {0, 0, 0};
};

struct stRangeSums
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::int64_t sums[6] = {0, 0, 0, 0, 0, 0};
};

struct stRangePair
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::int64_t sums[2] = {0, 0};
};

// parts records over [0, n) (cut as GetProcessorRange says), each with its start values.
template <typename tRange>
std::vector<tRange> SplitRangeByProcessors(std::uint32_t n, std::uint32_t parts = ProcessorCount)
{
    std::vector<tRange> ranges(parts);
    for (std::uint32_t k = 0; k < parts; ++k)
    {
        const stIndexRange r = GetProcessorRange(n, parts, k);
        ranges[k].begin = r.begin;
        ranges[k].end = r.end;
    }
    return ranges;
}

// Runs body(record) for every record as one task of the parallel-for.
template <typename tRange, typename Body>
void ParallelForEachRange(std::vector<tRange>& ranges, Body&& body)
{
    ParallelForRanges(static_cast<std::uint32_t>(ranges.size()), static_cast<std::uint32_t>(ranges.size()),
                      [&](std::uint32_t k, std::uint32_t, std::uint32_t) { body(ranges[k]); });
}
