/*
 * Copies a material by value: both copy paths take the name, texture number and triangle range
 * directly and leave the pixels to CopyImage, which fills the target's own buffer or leaves it
 * empty. The copied textureId names the same texture in both materials.
 */
#include "appkernel/core/mesh/stexturematerial.h"

#include <cstring>
#include <cwchar>

stTextureMaterial::stTextureMaterial(const wchar_t* materialName) { SetName(materialName); }

stTextureMaterial::stTextureMaterial(const stTextureMaterial& other)
    : image(nullptr), textureId(other.textureId), firstTriangle(other.firstTriangle), lastTriangle(other.lastTriangle)
{
    std::memcpy(name, other.name, sizeof name);
    CopyImage(other.image);
}

stTextureMaterial& stTextureMaterial::operator=(const stTextureMaterial& other)
{
    if (this != &other)
    {
        std::memcpy(name, other.name, sizeof name);
        textureId = other.textureId;
        firstTriangle = other.firstTriangle;
        lastTriangle = other.lastTriangle;
        CopyImage(other.image);
    }
    return *this;
}

void stTextureMaterial::SetName(const wchar_t* materialName)
{
    // The array is zeroed and at most NameLength - 1 characters follow, so a longer name is cut
    // but still ends in a zero; null gives an empty name.
    std::wmemset(name, 0, NameLength);
    if (materialName)
        std::wcsncpy(name, materialName, NameLength - 1);
}

void stTextureMaterial::CopyImage(const cImageBuffer& source)
{
    if (!source.HasPixels())
    {
        image.Release();
        return;
    }
    // Allocate keeps the memory when the byte size is unchanged.
    if (image.Allocate(source.GetWidth(), source.GetHeight(), source.GetAlignment()) && image.HasPixels() &&
        image.GetByteSize() == source.GetByteSize())
        std::memcpy(image.GetPixels(), source.GetPixels(), source.GetByteSize());
    else
        image.Release();
}
