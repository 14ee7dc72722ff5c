/*
 * Manages the memory of the table: setting a size first frees the old block, then takes a zeroed
 * one.
 */
#include "polylines/cdoubleimage.h"

#include <cstring>
#include <new>

// m_DataField keeps the address of m_Data, so GetPixel follows each new block; a member-wise copy
// would point into the other object.
cDoubleImage::cDoubleImage(cImageMemAllocator& allocator) : m_Allocator(&allocator), m_DataField(&m_Data) {}

cDoubleImage::~cDoubleImage() { Release(); }

void cDoubleImage::Release()
{
    if (m_Data)
        m_Allocator->Free(m_Data);
    m_Data = nullptr;
    m_Width = m_Height = m_Stride = m_Alignment = 0;
}

bool cDoubleImage::SetSize(std::uint32_t width, std::uint32_t height)
{
    Release();
    const std::uint64_t stride = (std::uint64_t(width) * ElementSize + 3) & ~std::uint64_t(3);
    const std::uint64_t bytes = stride * height;
    // A zero width or height also ends here, with the old contents already gone.
    if (bytes == 0 || bytes > 0xFFFFFFFFull)
        return false;
    try
    {
        m_Data = static_cast<std::uint8_t*>(m_Allocator->Allocate(static_cast<std::uint32_t>(bytes)));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    std::memset(m_Data, 0, static_cast<std::size_t>(bytes));
    m_Width = width;
    m_Height = height;
    m_Stride = static_cast<std::uint32_t>(stride);
    m_Alignment = 4;
    return true;
}
