#pragma once
// The allocator of the simplification engine's working lists of millions of records. A list grown
// with resize() leaves its new records unset: every field is written by a parallel loop before it
// is read, so the pages are first touched by the workers rather than zeroed on the calling thread.
// From a few megabytes on the storage asks for transparent huge pages, which spares the faults of
// 4 KiB pages. Only for aggregates of plain fields (implicit-lifetime records, which the
// allocation itself brings to life). allocate throws std::bad_alloc when memory runs out.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include <sys/mman.h>

template <typename T>
class tWorkAllocator
{
    static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);

public:
    using value_type = T;

    tWorkAllocator() = default;
    template <typename U>
    tWorkAllocator(const tWorkAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        constexpr std::size_t HugePage = std::size_t(2) << 20;
        if (n > (std::size_t(-1) - HugePage) / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = std::max<std::size_t>(n * sizeof(T), 1);
        const bool huge = bytes >= 2 * HugePage;
        const std::size_t alignment = huge ? HugePage : std::max(alignof(T), alignof(std::max_align_t));
        void* p = std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
        if (!p)
            throw std::bad_alloc();
        if (huge)
            ::madvise(p, bytes, MADV_HUGEPAGE); // advice only: without it the list works as well
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    // Growing leaves the record unset; copies and other constructions are made as usual.
    template <typename U>
    void construct(U*) noexcept
    {
    }
    template <typename U, typename... tArgs>
    void construct(U* p, tArgs&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<tArgs>(args)...);
    }

    friend bool operator==(const tWorkAllocator&, const tWorkAllocator&) { return true; }
};

template <typename T>
using tWorkList = std::vector<T, tWorkAllocator<T>>;
