/*
 * Gives a point image its memory and shape: Allocate works out stride and size and keeps a block
 * of equal byte size or replaces it, while Free returns the block and zeroes the shape, which is
 * also the state a failed Allocate leaves.
 */
#include "appkernel/core/grid/cpointimage.h"

#include <cstddef>
#include <limits>
#include <new>

#include "appkernel/core/system/cimagememallocator.h"

cPointImage::cPointImage(cImageMemAllocator* allocator) : m_Allocator(allocator) {}

cPointImage::~cPointImage() { Free(); }

void cPointImage::SetShape(unsigned width, unsigned height, unsigned alignment, std::uint32_t stride)
{
    m_Width = width;
    m_Height = height;
    m_Alignment = alignment;
    m_Stride = stride;
}

bool cPointImage::Allocate(unsigned width, unsigned height, unsigned alignment)
{
    // 64-bit arithmetic: a grid size read from a file must not wrap into a small block.
    std::uint64_t stride = std::uint64_t(width) * ElementSize;
    // Width 3 with alignment 16 gives 72 bytes, 8 past a multiple, so 8 more make 80.
    if (alignment != 0 && stride % alignment != 0)
        stride += alignment - stride % alignment;
    const std::uint64_t size = stride * height;
    // The stride needs its own test: only when it fits in 32 bits is the 64-bit product with the
    // height sure not to wrap.
    if (stride > std::numeric_limits<std::uint32_t>::max() || size > std::numeric_limits<std::uint32_t>::max())
    {
        Free();
        return false;
    }
    // A 4 x 6 and a 6 x 4 image both take 576 bytes unpadded, so only the shape changes.
    if (size == GetByteSize() && (m_Data || size == 0))
    {
        SetShape(width, height, alignment, static_cast<std::uint32_t>(stride));
        return true;
    }
    Free();
    if (size == 0)
    {
        SetShape(width, height, alignment, static_cast<std::uint32_t>(stride));
        return true;
    }
    void* memory = nullptr;
    try
    {
        memory = m_Allocator ? m_Allocator->Allocate(static_cast<std::uint32_t>(size))
                             : ::operator new(static_cast<std::size_t>(size), std::nothrow);
    }
    catch (const std::bad_alloc&)
    {
        memory = nullptr;
    }
    if (!memory)
        return false;
    m_Data = static_cast<unsigned char*>(memory);
    SetShape(width, height, alignment, static_cast<std::uint32_t>(stride));
    return true;
}

void cPointImage::Free()
{
    if (m_Data)
    {
        // The block must go back to where Allocate got it; the allocator pointer is set only in
        // the constructor, so the two match.
        if (m_Allocator)
            m_Allocator->Free(m_Data);
        else
            ::operator delete(m_Data);
        m_Data = nullptr;
    }
    SetShape(0, 0, 0, 0);
}
