#pragma once
// One material of a textured mesh: its 24-bit RGB texture image, its name, the texture the
// texture manager made of it, and the range of textured-triangle entries drawn with it.

#include <cstdint>

#include "appkernel/core/system/cimagebuffer.h"

struct stTextureMaterial
{
    static constexpr std::uint32_t NameLength = 2048;
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    // An empty image bound to the process-wide allocator, no texture, no triangles.
    explicit stTextureMaterial(const wchar_t* materialName);
    // The image is copied by value into heap memory; a source without pixels gives a copy
    // without pixels of size 0.
    stTextureMaterial(const stTextureMaterial& other);
    stTextureMaterial& operator=(const stTextureMaterial& other);

    // Widens the range to include the index; answers the previous last.
    std::uint32_t ExtendRange(std::uint32_t index)
    {
        const std::uint32_t previous = lastTriangle;
        if (firstTriangle == None || index < firstTriangle)
            firstTriangle = index;
        if (index > lastTriangle)
            lastTriangle = index;
        return previous;
    }
    bool HasTriangles() const { return firstTriangle <= lastTriangle; }
    void SetName(const wchar_t* materialName);

    cImageBuffer image;
    wchar_t name[NameLength] = {};
    std::uint32_t textureId = None;
    std::uint32_t firstTriangle = None;
    std::uint32_t lastTriangle = 0;

private:
    void CopyImage(const cImageBuffer& source);
};
