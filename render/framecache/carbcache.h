#pragma once
// The frame-buffer cache of drivers with WGL_ARB_buffer_region: every level is a driver-side
// region holding colour and depth of the viewport. A level restores only while the viewport keeps
// the size it was saved at. Without the four region entry points (Mesa has none) Init refuses and
// the renderer takes the texture-copy cache instead.
#include <cstdint>
#include <vector>

#include "platform/wgl/wglext.h"
#include "render/framecache/iframebuffercache.h"

// True when wglGetProcAddress finds all four buffer-region entry points in the current context.
bool ARBBufferRegionsAvailable();

class cARBCache : public IFrameBufferCache
{
public:
    ~cARBCache() override { ReleaseAll(); }

    bool Init(cGLRenderer* renderer, unsigned levelCount) override;
    void ReleaseAll() override;
    unsigned CachedLevelCount() override;
    void Describe(std::wstring& out) override;
    void SaveLevel(unsigned level, bool back) override { SaveLevelBuffer(level, back ? GL_BACK : GL_FRONT); }
    void RestoreLevel(unsigned level, bool back) override { RestoreLevelBuffer(level, back ? GL_BACK : GL_FRONT); }
    void SaveLevelBuffer(unsigned level, GLenum buffer) override;
    void RestoreLevelBuffer(unsigned level, GLenum buffer) override;

private:
    struct stLevel
    {
        HANDLE region = nullptr;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };

    cGLRenderer* m_pRenderer = nullptr;
    std::vector<stLevel> m_Levels;
    PFNWGLCREATEBUFFERREGIONARBPROC m_Create = nullptr;
    PFNWGLDELETEBUFFERREGIONARBPROC m_Delete = nullptr;
    PFNWGLSAVEBUFFERREGIONARBPROC m_Save = nullptr;
    PFNWGLRESTOREBUFFERREGIONARBPROC m_Restore = nullptr;
};
