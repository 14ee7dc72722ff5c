// The frame-buffer caches on a real headless context: Mesa has no buffer regions, so the renderer
// falls back to the texture-copy cache, which tiles the viewport and puts colour and depth back
// exactly.
#include <vector>

#include "glrenderertest.h"

#include "render/framecache/carbcache.h"
#include "render/framecache/cswframebuffercache.h"

namespace
{

class FrameBufferCacheTest : public tGLRendererTest<1000, 700>
{
protected:
    // Quads of many colours at many depths, over a cleared frame.
    static void DrawPattern()
    {
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, 0, kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glBegin(GL_QUADS);
        for (int i = 0; i < 40; ++i)
        {
            const float x = float(i * 37 % 900), y = float(i * 53 % 620), z = float(i % 7) / 7.0f - 0.5f;
            glColor3ub(GLubyte(i * 61), GLubyte(i * 29), GLubyte(255 - i * 5));
            glVertex3f(x, y, z);
            glVertex3f(x + 140, y, z + 0.2f);
            glVertex3f(x + 140, y + 90, z);
            glVertex3f(x, y + 90, z - 0.2f);
        }
        glEnd();
        glDisable(GL_DEPTH_TEST);
        glFinish();
    }
    static void Scramble()
    {
        glClearColor(1.0f, 0.0f, 1.0f, 0.0f);
        glClearDepth(0.25);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
    }
    static std::vector<std::uint8_t> ReadColour()
    {
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        return rgb;
    }
    static std::vector<GLuint> ReadDepth()
    {
        std::vector<GLuint> depth(std::size_t(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        return depth;
    }
};

TEST_F(FrameBufferCacheTest, MesaHasNoBufferRegionsSoTheRendererTakesTheCopyCache)
{
    EXPECT_FALSE(ARBBufferRegionsAvailable());
    cARBCache regions;
    EXPECT_FALSE(regions.Init(m_Renderer.get(), 2));
    EXPECT_EQ(regions.CachedLevelCount(), 0u);

    // The context's creation made the cache; asking again answers 2 without making another.
    IFrameBufferCache* made = m_Renderer->GetFrameBufferCache();
    ASSERT_NE(dynamic_cast<cSWFrameBufferCache*>(made), nullptr);
    EXPECT_EQ(m_Renderer->CreateFrameBufferCache(), 2);
    EXPECT_EQ(m_Renderer->GetFrameBufferCache(), made);
    std::wstring description;
    made->Describe(description);
    EXPECT_EQ(description, L"SWFrameBufferCache\nOverlays: 1\nCurrent cached level: 0");

    std::wstring info;
    m_Renderer->GetGLInfo(info);
    EXPECT_NE(info.find(L"Cache implementation: SWFrameBufferCache\nOverlays: 1\n"), std::wstring::npos);

    // A renderer without a context of its own makes the copy cache when first asked.
    cHeadlessGLRenderer attached;
    ASSERT_EQ(attached.AttachToHostWindow(&m_hWnd), 0);
    EXPECT_EQ(attached.GetFrameBufferCache(), nullptr);
    EXPECT_EQ(attached.CreateFrameBufferCache(), 1);
    EXPECT_EQ(attached.CreateFrameBufferCache(), 2);
    attached.Release();
}

TEST_F(FrameBufferCacheTest, SavedFrameComesBackPixelForPixelWithItsDepth)
{
    DrawPattern();
    const auto colour = ReadColour();
    const auto depth = ReadDepth();
    m_Renderer->SaveFrame(0, true);
    Scramble();
    ASSERT_NE(ReadColour(), colour);
    m_Renderer->RestoreFrame(0, true);
    glFinish();
    EXPECT_EQ(ReadColour(), colour);
    EXPECT_EQ(ReadDepth(), depth);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The restore leaves the state it found: no texturing, depth test off, writes on.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);

    // The same through the buffer-enum pair.
    Scramble();
    m_Renderer->RestoreFrameBuffer(0, GL_BACK);
    EXPECT_EQ(ReadColour(), colour);
}

TEST_F(FrameBufferCacheTest, ViewportIsCutIntoTilesOf512)
{
    struct stCase
    {
        int width, height, tiles;
    };
    for (const stCase c : {stCase{1000, 700, 4}, stCase{512, 512, 1}, stCase{513, 100, 2}, stCase{1000, 1, 2}})
    {
        m_Renderer->SetViewport(0, 0, c.width, c.height);
        cGLCache cache;
        cache.SetRenderer(m_Renderer.get());
        EXPECT_TRUE(cache.Save(kKeepBuffer));
        EXPECT_EQ(cache.GetTileCount(), c.tiles) << c.width << " x " << c.height;
        EXPECT_TRUE(cache.HasContent());
        cache.Release();
    }
    // A zero-width viewport saves nothing and still succeeds; without renderer nothing works.
    m_Renderer->SetViewport(0, 0, 0, 700);
    cGLCache empty;
    empty.SetRenderer(m_Renderer.get());
    EXPECT_TRUE(empty.Save(GL_BACK));
    EXPECT_FALSE(empty.HasContent());
    EXPECT_TRUE(empty.Restore(GL_BACK));
    cGLCache unbound;
    EXPECT_FALSE(unbound.Save(GL_BACK));
    EXPECT_FALSE(unbound.Restore(GL_BACK));
}

TEST_F(FrameBufferCacheTest, CachedLevelsCountFromTheFirst)
{
    cSWFrameBufferCache cache;
    ASSERT_TRUE(cache.Init(m_Renderer.get(), 2));
    cache.SaveLevel(1, true);
    EXPECT_EQ(cache.CachedLevelCount(), 0u);
    cache.SaveLevel(0, true);
    EXPECT_EQ(cache.CachedLevelCount(), 2u);
    std::wstring description;
    cache.Describe(description);
    EXPECT_EQ(description, L"SWFrameBufferCache\nOverlays: 2\nCurrent cached level: 2");

    ASSERT_TRUE(cache.Init(m_Renderer.get(), 2));
    cache.SaveLevel(0, true);
    EXPECT_EQ(cache.CachedLevelCount(), 1u);
    // Levels beyond the count are ignored.
    cache.SaveLevel(2, true);
    cache.RestoreLevel(7, true);
    EXPECT_EQ(cache.CachedLevelCount(), 1u);
    cache.ReleaseAll();
    EXPECT_EQ(cache.CachedLevelCount(), 0u);
}

} // namespace
