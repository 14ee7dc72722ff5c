#include "appkernel/core/system/cimagememallocator.h"

void* cImageMemAllocator::Allocate(std::uint32_t bytes) { return new unsigned char[bytes]; }

void cImageMemAllocator::Free(void* memory) { delete[] static_cast<unsigned char*>(memory); }

cImageMemAllocator& cImageMemAllocator::GetDefault()
{
    // Never destroyed, so buffers released by other static destructors still find it.
    static cImageMemAllocator* allocator = new cImageMemAllocator;
    return *allocator;
}
