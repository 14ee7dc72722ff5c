#pragma once
// The benchmarks' memory figure: the largest resident set this process has had so far, in
// megabytes (the kernel counts it in kilobytes).

#include <sys/resource.h>

inline double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}
