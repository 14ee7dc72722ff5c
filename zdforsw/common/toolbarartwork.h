#pragma once
// The add-in's bitmap resources: the command image strips (37 cells of 16 or 24 pixels), the main
// icons of the group and its flyouts, and the context-menu icons, each at its fixed resource size.
// The artwork is drawn when asked for, so the module carries no image files of its own.

#include <cstdint>

class cGDIPImage;

struct stBitmapResource
{
    std::uint32_t id;
    std::int32_t width;
    std::int32_t height;
};

// The resource with that id (its low 16 bits, as the module's resource lookup takes it); null
// when the module has none.
const stBitmapResource* FindBitmapResource(std::uint32_t resID);

// Draws the resource into image as a 24-bit bitmap of the resource's size; false (image left
// released) for an unknown id.
bool LoadBitmapResource(std::uint32_t resID, cGDIPImage& image);
