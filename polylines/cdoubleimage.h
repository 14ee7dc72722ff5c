#pragma once
// A 2D table of doubles (width columns x height rows) used as scratch space by the surface
// evaluation. Element (x, y) lies at data + y * stride + x * 8; memory comes from the allocator
// given at construction.

#include <cstdint>

#include "appkernel/core/system/cimagememallocator.h"
#include "appkernel/core/system/zyldorassert.h"

class cDoubleImage
{
public:
    static constexpr std::uint32_t ElementSize = 8;

    explicit cDoubleImage(cImageMemAllocator& allocator = cImageMemAllocator::GetDefault());
    ~cDoubleImage();
    cDoubleImage(const cDoubleImage&) = delete;
    cDoubleImage& operator=(const cDoubleImage&) = delete;

    // Zeroed table of the given shape (rows aligned to 4 bytes); false, the table empty, when the
    // byte size does not fit 32 bits or memory runs out.
    bool SetSize(std::uint32_t width, std::uint32_t height);
    void Release();

    std::uint32_t GetWidth() const { return m_Width; }
    std::uint32_t GetHeight() const { return m_Height; }
    std::uint32_t GetStride() const { return m_Stride; }
    std::uint32_t GetByteSize() const { return m_Height * m_Stride; }
    // x and y must lie inside the table (asserted).
    double* GetPixel(std::uint32_t x, std::uint32_t y)
    {
        ZYLDOR_ASSERT(x < m_Width && y < m_Height);
        return reinterpret_cast<double*>(*m_DataField + std::uint64_t(y) * m_Stride + std::uint64_t(x) * m_ElementSize);
    }

private:
    std::uint32_t m_Width = 0;
    std::uint32_t m_Height = 0;
    std::uint32_t m_Stride = 0;
    std::uint32_t m_Alignment = 0;
    std::uint8_t* m_Data = nullptr;
    cImageMemAllocator* m_Allocator;
    std::uint8_t** m_DataField;
    std::uint32_t m_ElementSize = ElementSize;
};
