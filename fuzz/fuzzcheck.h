#pragma once
// The properties a fuzz target asserts beyond "no crash": a property that does not hold stops the
// run with its reason, and libFuzzer (or the corpus replay under CTest) reports the input.
#include <cstdio>
#include <cstdlib>

inline void FuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", property);
    std::abort();
}
