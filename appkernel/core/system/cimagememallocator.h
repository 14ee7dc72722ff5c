#pragma once
// Where image and grid pixel memory comes from. The default allocator takes it from the heap;
// another allocator may take it from elsewhere.

#include <cstdint>

class cImageMemAllocator
{
public:
    virtual ~cImageMemAllocator() = default;

    // Never null: running out of memory throws std::bad_alloc.
    virtual void* Allocate(std::uint32_t bytes);
    virtual void Free(void* memory);

    // The process-wide heap allocator, made on first use and kept until the process ends.
    static cImageMemAllocator& GetDefault();
};
