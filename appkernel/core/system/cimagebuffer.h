#pragma once
// A plain pixel buffer: width, height, a row stride rounded up to an alignment and one block of
// pixel memory from a cImageMemAllocator, rows in the order the source delivers them.
// cImageBuffer holds 3 bytes a pixel (as its source gives them, e.g. blue, green, red),
// cImageBuffer32 4 bytes.

#include <cstdint>
#include <cstdlib>

#include "appkernel/core/system/cimagememallocator.h"

template <unsigned BytesPerPixel>
class tImageBuffer
{
public:
    static_assert(BytesPerPixel == 3 || BytesPerPixel == 4);

    explicit tImageBuffer(cImageMemAllocator* allocator = &cImageMemAllocator::GetDefault()) : m_pAllocator(allocator)
    {
    }
    ~tImageBuffer() { Release(); }
    tImageBuffer(const tImageBuffer&) = delete;
    tImageBuffer& operator=(const tImageBuffer&) = delete;

    // Sizes the buffer: stride = width x bytes a pixel, rounded up to a multiple of alignment
    // (0 = no rounding). The memory is kept, content and all, when the byte size stays; otherwise
    // it is given back and new, uncleared memory is taken (none for 0 bytes). False, the buffer
    // left as it was, when the size does not fit in 32 bits.
    bool Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t alignment)
    {
        std::uint64_t stride = std::uint64_t(width) * BytesPerPixel;
        if (alignment != 0 && stride % alignment != 0)
            stride += alignment - stride % alignment;
        const std::uint64_t size = stride * height;
        if (stride > UINT32_MAX || size > UINT32_MAX)
            return false;
        if (size != GetByteSize())
        {
            Release();
            if (size != 0)
                m_pPixels = static_cast<std::uint8_t*>(m_pAllocator ? m_pAllocator->Allocate(std::uint32_t(size))
                                                                    : std::malloc(size));
        }
        m_Width = width;
        m_Height = height;
        m_Alignment = alignment;
        m_Stride = static_cast<std::uint32_t>(stride);
        return true;
    }
    // The 4-byte form's sizing: rows aligned to 4.
    bool Allocate(std::uint32_t width, std::uint32_t height) { return Allocate(width, height, 4); }

    // Gives the memory back (through the allocator, or free() without one); all sizes 0.
    void Release()
    {
        if (m_pPixels)
        {
            if (m_pAllocator)
                m_pAllocator->Free(m_pPixels);
            else
                std::free(m_pPixels);
        }
        m_pPixels = nullptr;
        m_Width = m_Height = m_Stride = m_Alignment = 0;
    }

    // Hands the memory to the caller (to be freed through the same allocator) and empties the buffer.
    std::uint8_t* Detach()
    {
        std::uint8_t* pixels = m_pPixels;
        m_pPixels = nullptr;
        m_Width = m_Height = m_Stride = m_Alignment = 0;
        return pixels;
    }

    std::uint32_t GetWidth() const { return m_Width; }
    std::uint32_t GetHeight() const { return m_Height; }
    std::uint32_t GetStride() const { return m_Stride; }
    std::uint32_t GetAlignment() const { return m_Alignment; }
    static constexpr std::uint32_t GetBytesPerPixel() { return BytesPerPixel; }
    std::uint8_t* GetPixels() const { return m_pPixels; }
    std::uint64_t GetByteSize() const { return std::uint64_t(m_Stride) * m_Height; }
    std::uint8_t* GetRow(std::uint32_t r) const { return *m_ppRowBase + std::size_t(r) * m_Stride; }
    bool HasPixels() const { return m_pPixels != nullptr; }
    cImageMemAllocator* GetAllocator() const { return m_pAllocator; }
    std::uint32_t GetPlaneCount() const { return m_PlaneCount; }

private:
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    std::uint32_t m_Stride = 0;
    std::uint32_t m_Alignment = 0;
    std::uint8_t* m_pPixels = nullptr;
    cImageMemAllocator* m_pAllocator;
    std::uint8_t** m_ppRowBase = &m_pPixels;
    std::uint32_t m_PlaneCount = 1;
};

using cImageBuffer = tImageBuffer<3>;
using cImageBuffer32 = tImageBuffer<4>;
