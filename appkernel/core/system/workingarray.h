#pragma once
// Scratch arrays of the mesh passes over millions of records: left uninitialised (every pass
// writes before it reads) and, from a few megabytes on, backed by transparent huge pages where the
// kernel offers them, because first-touch faults and the release of 4 KiB pages otherwise cost as
// much as the pass itself. MakeWorkingArray throws std::bad_alloc when memory runs out.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/mman.h>

struct stWorkingArrayFree
{
    void operator()(void* p) const noexcept { std::free(p); }
};

template <typename T>
using tWorkingArray = std::unique_ptr<T[], stWorkingArrayFree>;

template <typename T>
tWorkingArray<T> MakeWorkingArray(std::size_t n)
{
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_default_constructible_v<T>);
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (n > (std::size_t(-1) - kHugePage) / sizeof(T))
        throw std::bad_alloc();
    const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
    const bool huge = bytes >= 2 * kHugePage;
    void* p =
        huge ? std::aligned_alloc(kHugePage, (bytes + kHugePage - 1) / kHugePage * kHugePage) : std::malloc(bytes);
    if (!p)
        throw std::bad_alloc();
    if (huge)
        ::madvise(p, bytes, MADV_HUGEPAGE); // advice only: without it the array works as well
    return tWorkingArray<T>(static_cast<T*>(p));
}
