#pragma once
// The pixels of a view's off-screen pick image, locked for reading for the scope's length: an
// image that is empty or cannot be locked gives no pixels (every read is "no pick") and is never
// unlocked.
#include "render/pick/pickpixels.h"
#include "zdforsw/image/cgdipimage.h"

class cLockedPickImage
{
public:
    explicit cLockedPickImage(cGDIPImage* image) : m_pImage(image)
    {
        if (image && image->GetWidth() > 0 && image->GetHeight() > 0)
            m_Pixels.bits = static_cast<const std::uint8_t*>(image->LockBits(nullptr, true));
        if (m_Pixels.bits)
        {
            m_Pixels.width = image->GetWidth();
            m_Pixels.height = image->GetHeight();
            m_Pixels.stride = image->GetStride();
        }
    }
    ~cLockedPickImage()
    {
        if (m_Pixels.bits)
            m_pImage->UnlockBits();
    }
    cLockedPickImage(const cLockedPickImage&) = delete;
    cLockedPickImage& operator=(const cLockedPickImage&) = delete;
    const stPickPixels& Pixels() const { return m_Pixels; }
    bool IsLocked() const { return m_Pixels.bits != nullptr; }

private:
    cGDIPImage* m_pImage;
    stPickPixels m_Pixels;
};
