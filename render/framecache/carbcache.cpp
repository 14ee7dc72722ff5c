/*
 * Saves and restores the viewport through driver-side buffer regions, one per level. Init looks up
 * the entry points and sizes the table; a region is created at the first save of its level and
 * recreated when the viewport size changes. A level's stored width and height double as its
 * validity mark: zero means there is nothing to restore.
 */
#include "render/framecache/carbcache.h"

#include "render/cglrenderer.h"

namespace
{

// Region types: colour and depth of the back or the front buffer.
constexpr UINT kBackRegion = 6;
// Both types share the depth bit, 4; the colour bit is 2 for the back buffer and 1 for the front.
constexpr UINT kFrontRegion = 5;

template <typename tProc>
void Resolve(tProc& proc, const char* name)
{
    // A pointer found by an earlier Init is kept and not looked up again.
    if (!proc)
        proc = reinterpret_cast<tProc>(wglGetProcAddress(name));
}

} // namespace

bool ARBBufferRegionsAvailable()
{
    for (const char* name : {"wglCreateBufferRegionARB", "wglDeleteBufferRegionARB", "wglSaveBufferRegionARB",
                             "wglRestoreBufferRegionARB"})
        if (!wglGetProcAddress(name))
            return false;
    return true;
}

bool cARBCache::Init(cGLRenderer* renderer, unsigned levelCount)
{
    // Must come before the table is reassigned, or the handles of the old regions would be lost
    // without being deleted.
    ReleaseAll();
    Resolve(m_Create, "wglCreateBufferRegionARB");
    Resolve(m_Delete, "wglDeleteBufferRegionARB");
    Resolve(m_Save, "wglSaveBufferRegionARB");
    Resolve(m_Restore, "wglRestoreBufferRegionARB");
    if (!m_Create || !m_Delete || !m_Save || !m_Restore)
        return false;
    m_Levels.assign(levelCount, stLevel());
    m_pRenderer = renderer;
    return true;
}

void cARBCache::ReleaseAll()
{
    // Regions are created only after Init has found all four functions, so without m_Delete there
    // is nothing to free.
    if (m_Delete)
        for (stLevel& level : m_Levels)
            if (level.region)
                m_Delete(level.region);
    m_Levels.clear();
    m_pRenderer = nullptr;
}

unsigned cARBCache::CachedLevelCount()
{
    unsigned n = 0;
    while (n < m_Levels.size() && m_Levels[n].region && m_Levels[n].width != 0 && m_Levels[n].height != 0)
        ++n;
    return n;
}

void cARBCache::Describe(std::wstring& out)
{
    out = DescribeFrameBufferCache(L"ARBCache", unsigned(m_Levels.size()), CachedLevelCount());
}

void cARBCache::SaveLevelBuffer(unsigned level, GLenum buffer)
{
    if (level >= m_Levels.size() || !m_pRenderer)
        return;
    glReadBuffer(buffer);
    glFinish();
    RECT vp{};
    m_pRenderer->GetViewport(vp);
    const std::uint32_t width = std::uint32_t(vp.right - vp.left), height = std::uint32_t(vp.bottom - vp.top);
    stLevel& saved = m_Levels[level];
    // A region is reused only at its own size: going from 800 x 600 to 1024 x 768 deletes it and
    // creates another.
    if (saved.region && (saved.width != width || saved.height != height))
    {
        m_Delete(saved.region);
        saved.region = nullptr;
    }
    if (!saved.region)
        saved.region = m_Create(m_pRenderer->GetDeviceContext(), 0, buffer == GL_BACK ? kBackRegion : kFrontRegion);
    // After a failed save the region handle stays for the next attempt, but the zero size keeps
    // the level from being counted or restored.
    const bool ok = saved.region && m_Save(saved.region, vp.left, vp.top, int(width), int(height));
    saved.width = ok ? width : 0;
    saved.height = ok ? height : 0;
}

void cARBCache::RestoreLevelBuffer(unsigned level, GLenum buffer)
{
    if (level >= m_Levels.size() || !m_pRenderer)
        return;
    glDrawBuffer(buffer);
    const stLevel& saved = m_Levels[level];
    RECT vp{};
    m_pRenderer->GetViewport(vp);
    // Only the size is compared; a viewport that merely moved is restored at its new position.
    if (!saved.region || saved.width == 0 || saved.height == 0 || std::uint32_t(vp.right - vp.left) != saved.width ||
        std::uint32_t(vp.bottom - vp.top) != saved.height)
        return;
    // A failed restore leaves the frame as it is.
    m_Restore(saved.region, vp.left, vp.top, int(saved.width), int(saved.height), 0, 0);
    glFinish();
}
