#pragma once
// The number of ranges into which the parallel loops that follow the machine's size split their
// work: max(2, logical processors), fixed when the program starts. Static initialisers of other
// files must not read it (their order is not defined); everything after main starts may.

#include <cstdint>

extern const std::uint32_t ProcessorCount;
// The same value under the name the point-cloud code uses.
extern const std::uint32_t& g_ProcessorCount;

// max(2, logical): a single-processor machine still gets two ranges.
constexpr std::uint32_t ProcessorCountFor(unsigned logicalProcessors)
{
    return logicalProcessors < 2 ? 2u : logicalProcessors;
}
