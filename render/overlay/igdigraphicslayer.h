#pragma once
// A layer of 2D drawing over the OpenGL frame: code paints it with GDI+ and reports the rectangles
// it touched; composing lays only those rectangles over the frame, alpha blended.
#include <cstdint>

class I3DSceneRenderer;
class cOverlayGraphics;

class IGDIGraphicsLayer
{
public:
    IGDIGraphicsLayer() = default;
    IGDIGraphicsLayer(const IGDIGraphicsLayer&) = delete;
    IGDIGraphicsLayer& operator=(const IGDIGraphicsLayer&) = delete;
    virtual ~IGDIGraphicsLayer() = default;

    // Null while the layer has no pixels.
    virtual cOverlayGraphics* GetGraphics() = 0;
    virtual bool IsValid() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Lays the touched rectangles over the back (or front) buffer of the renderer's context.
    virtual void Compose(I3DSceneRenderer* renderer, bool back) = 0;
    // Transparent pixels, alpha 255, no areas, no world transform or clip.
    virtual void Clear() = 0;
    virtual void SetAlpha(std::uint8_t alpha) = 0;
    virtual std::uint8_t GetAlpha() = 0;
    // Told how many areas are about to be composed; for derived layers.
    virtual void OnCompose(unsigned areaCount) = 0;
};
