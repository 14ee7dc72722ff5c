/*
 * Reads two limits from the kernel afresh on each call and returns the smaller. A limit that is
 * absent or unreadable counts as the largest 64-bit value, so it drops out of the minimum.
 */
#include "appkernel/core/system/memoryheadroom.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace
{

std::uint64_t AvailablePhysicalBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (meminfo >> key >> kib >> unit)
        if (key == "MemAvailable:")
            return kib << 10;
    return std::numeric_limits<std::uint64_t>::max();
}

std::uint64_t AddressSpaceLeftBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(statm >> pages))
        return std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    // Usage can already exceed the cap; the unsigned difference would then wrap to a huge
    // headroom.
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

} // namespace

std::uint64_t MemoryHeadroomBytes() { return std::min(AvailablePhysicalBytes(), AddressSpaceLeftBytes()); }
