#pragma once

#include <cstdint>

#include "appkernel/core/system/zyldorassert.h"
class cImageMemAllocator;

// A two-dimensional grid of 3D points stored like an image: rows of fixed-size elements of three
// doubles (x, y, z). Element (x, y), x the column and y the row, lies at data + y * stride + x * 24.
// The grid owns its memory and releases it through the allocator it was made with (the heap when
// there is none).
class cPointImage
{
public:
    static constexpr std::uint32_t ElementSize = 3 * sizeof(double);

    explicit cPointImage(cImageMemAllocator* allocator = nullptr);
    ~cPointImage();
    cPointImage(const cPointImage&) = delete;
    cPointImage& operator=(const cPointImage&) = delete;

    // Shapes the grid: stride = width * 24, rounded up to a multiple of alignment (0 = none);
    // size = stride * height. A shape of the current byte size keeps the memory and its contents;
    // otherwise the old memory is released and size bytes (not cleared) are taken. False, with no
    // memory and all sizes 0, when the size does not fit in 32 bits or the memory cannot be had.
    bool Allocate(unsigned width, unsigned height, unsigned alignment);
    // Releases the memory; width, height, stride and alignment become 0.
    void Free();

    unsigned GetWidth() const { return m_Width; }
    unsigned GetHeight() const { return m_Height; }
    std::uint32_t GetStride() const { return m_Stride; }
    std::uint32_t GetAlignment() const { return m_Alignment; }
    std::uint32_t GetByteSize() const { return m_Stride * m_Height; }
    bool HasData() const { return m_Data != nullptr; }

    // The three doubles of element (x, y), which must lie inside the grid (asserted).
    double* GetPixel(unsigned x, unsigned y)
    {
        ZYLDOR_ASSERT(x < m_Width && y < m_Height);
        return reinterpret_cast<double*>(m_Data + std::uint64_t(y) * m_Stride + std::uint64_t(x) * ElementSize);
    }
    const double* GetPixel(unsigned x, unsigned y) const
    {
        ZYLDOR_ASSERT(x < m_Width && y < m_Height);
        return reinterpret_cast<const double*>(m_Data + std::uint64_t(y) * m_Stride + std::uint64_t(x) * ElementSize);
    }

private:
    void SetShape(unsigned width, unsigned height, unsigned alignment, std::uint32_t stride);

    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    std::uint32_t m_Stride = 0;
    std::uint32_t m_Alignment = 0;
    unsigned char* m_Data = nullptr;
    cImageMemAllocator* m_Allocator = nullptr;
};
