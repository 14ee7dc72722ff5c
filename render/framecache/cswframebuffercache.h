#pragma once
// The frame-buffer cache every driver can do: each level keeps the viewport's colour in textures
// (cGLCache) and its depth in memory, and puts both back by drawing. The renderer falls back to
// it where buffer regions are not offered.
#include <memory>
#include <vector>

#include "appkernel/core/system/stframesnapshot.h"
#include "render/framecache/cglcache.h"

class cSWFrameBufferCache : public IFrameBufferCache
{
public:
    ~cSWFrameBufferCache() override { ReleaseAll(); }

    bool Init(cGLRenderer* renderer, unsigned levelCount) override;
    void ReleaseAll() override;
    unsigned CachedLevelCount() override;
    void Describe(std::wstring& out) override;
    void SaveLevel(unsigned level, bool back) override { SaveLevelBuffer(level, back ? GL_BACK : GL_FRONT); }
    void RestoreLevel(unsigned level, bool back) override { RestoreLevelBuffer(level, back ? GL_BACK : GL_FRONT); }
    void SaveLevelBuffer(unsigned level, GLenum buffer) override;
    void RestoreLevelBuffer(unsigned level, GLenum buffer) override;

private:
    std::vector<std::unique_ptr<cGLCache>> m_Colour;
    std::vector<std::unique_ptr<stDepthBuffer>> m_Depth;
    cGLRenderer* m_pRenderer = nullptr;
};
