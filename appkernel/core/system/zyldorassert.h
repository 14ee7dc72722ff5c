#pragma once
// ZYLDOR_ASSERT(condition): a precondition the code relies on and does not handle. Where checks
// are on (ZYLDOR_ASSERTIONS, defined for Debug, sanitizer and fuzz builds) a false condition
// prints file, line and the condition to stderr and aborts, so a fault stops where it starts.
// Elsewhere the condition is not evaluated and costs nothing; it is only compiled for its syntax.
// Outside input is never checked this way: a bad file gets its failure result in every build.

#if ZYLDOR_ASSERTIONS
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void ZyldorAssertFailed(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

#define ZYLDOR_ASSERT(condition)                                                                                       \
    ((condition) ? static_cast<void>(0) : ZyldorAssertFailed(__FILE__, __LINE__, #condition))
#else
#define ZYLDOR_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#endif
