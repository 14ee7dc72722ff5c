/*
 * Keeps each level as a pair, colour in a cGLCache and depth in a memory buffer, both created at
 * the level's first save. The two tables always have the same length, so one bounds check covers
 * both. Releasing destroys the colour caches, which delete their textures, so the context must
 * still be current.
 */
#include "render/framecache/cswframebuffercache.h"

#include "render/cglrenderer.h"

bool cSWFrameBufferCache::Init(cGLRenderer* renderer, unsigned levelCount)
{
    ReleaseAll();
    m_Colour.resize(levelCount);
    m_Depth.resize(levelCount);
    m_pRenderer = renderer;
    return true;
}

void cSWFrameBufferCache::ReleaseAll()
{
    m_Colour.clear();
    m_Depth.clear();
    m_pRenderer = nullptr;
}

unsigned cSWFrameBufferCache::CachedLevelCount()
{
    unsigned n = 0;
    // A level whose colour cache exists but holds no textures, as after saving an empty viewport,
    // ends the count.
    while (n < m_Colour.size() && m_Colour[n] && m_Colour[n]->HasContent())
        ++n;
    return n;
}

void cSWFrameBufferCache::Describe(std::wstring& out)
{
    out = DescribeFrameBufferCache(L"SWFrameBufferCache", unsigned(m_Colour.size()), CachedLevelCount());
}

void cSWFrameBufferCache::SaveLevelBuffer(unsigned level, GLenum buffer)
{
    if (level >= m_Colour.size() || !m_pRenderer)
        return;
    if (!m_Depth[level])
        m_Depth[level] = std::make_unique<stDepthBuffer>();
    RECT vp{};
    m_pRenderer->GetViewport(vp);
    m_pRenderer->ReadDepthPixels(m_Depth[level].get(), &vp, 0.0f, 1.0f);
    if (!m_Colour[level])
    {
        m_Colour[level] = std::make_unique<cGLCache>();
        m_Colour[level]->SetRenderer(m_pRenderer);
    }
    m_Colour[level]->Save(buffer);
}

void cSWFrameBufferCache::RestoreLevelBuffer(unsigned level, GLenum buffer)
{
    if (level >= m_Colour.size() || !m_pRenderer)
        return;
    // The colour quads leave depth untouched, and the saved depth is then written by a separate
    // draw.
    if (m_Colour[level])
        m_Colour[level]->Restore(buffer);
    if (m_Depth[level])
        m_pRenderer->DrawDepthPixels(m_Depth[level].get(), false);
}
