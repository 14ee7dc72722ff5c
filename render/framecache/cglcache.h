#pragma once
// The colour of the renderer's viewport copied into textures of 512 x 512 pixels (edge tiles
// copied whole), and drawn back as one textured quad per tile. The tile table grows with the
// viewport, so any viewport the driver allows is cached.
#include <vector>

#include "appkernel/core/system/stframesnapshot.h"
#include "render/framecache/iframebuffercache.h"

class cGLRenderer;

class cGLCache
{
public:
    static constexpr int kTileSide = 512;

    cGLCache() = default;
    cGLCache(const cGLCache&) = delete;
    cGLCache& operator=(const cGLCache&) = delete;
    virtual ~cGLCache() { Release(); }

    // Forgets the saved area (the textures stay for the next save).
    void SetRenderer(cGLRenderer* renderer);
    // Deletes the textures (with a renderer set), then forgets the renderer and the area.
    void Release();
    bool HasContent() const { return !m_Textures.empty(); }
    int GetTileCount() const { return int(m_Textures.size()); }

    // Copies the viewport from readBuffer (kKeepBuffer: the one in force). True when done or the
    // viewport is empty, false without a renderer.
    bool Save(GLenum readBuffer);
    // Draws the copy back into drawBuffer (kKeepBuffer: the one in force). True when done or
    // nothing is cached, false without a renderer.
    bool Restore(GLenum drawBuffer);

private:
    void ResizeTable(std::size_t tiles);

    std::vector<GLuint> m_Textures;
    cGLRenderer* m_pRenderer = nullptr;
    RECT m_Area{0, 0, 0, 0};
};
