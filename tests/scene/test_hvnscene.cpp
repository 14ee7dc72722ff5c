/*
 * Covers the scene parameter with its single remembered value, and the environment mapping, whose
 * image comes from generated stripes or from a file and whose texture comes from a renderer. A
 * fake renderer numbers its textures and logs creations, deletions and context changes, so the
 * tests can tell which renderer made a texture and which was told to delete it. Stripe images are
 * checked by reading single pixels at the stripe borders. Where a renderer is attached, the test
 * detaches it before the renderer goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "scene/chvnscene.h"
#include "tests/support/scratchfolder.h"

namespace
{

// A renderer that hands out texture numbers and records the calls.
class cFakeRenderer : public ISceneTextureRenderer
{
public:
    bool IsCurrent() override { return m_Current; }
    // Returns whether the context was already current, from which a caller can tell if it took the
    // context itself and has to release it.
    bool MakeCurrent() override
    {
        const bool was = m_Current;
        m_Current = true;
        ++makeCurrentCalls;
        return was;
    }
    void ReleaseCurrent() override
    {
        m_Current = false;
        ++releaseCalls;
    }
    // An absent or empty image is logged as kNoTexture and uses up no number, so the next real
    // texture still gets m_Next.
    std::uint32_t CreateTexture(cImageBuffer* image) override
    {
        created.push_back(image && image->HasPixels() ? m_Next : kNoTexture);
        return created.back() == kNoTexture ? kNoTexture : m_Next++;
    }
    void DeleteTexture(std::uint32_t texture) override { deleted.push_back(texture); }

    std::vector<std::uint32_t> created;
    std::vector<std::uint32_t> deleted;
    int makeCurrentCalls = 0;
    int releaseCalls = 0;

private:
    bool m_Current = false;
    // Numbering starts at 1 in each fake renderer, so two renderers can give out the same number
    // for different textures.
    std::uint32_t m_Next = 1;
};

TEST(HVNSceneTest, SceneParameterHasAOneStepRestore)
{
    cHVNScene scene(nullptr);
    EXPECT_EQ(scene.GetSceneParameter(), 60u);
    // Setting returns the value it replaces.
    EXPECT_EQ(scene.SetSceneParameter(5), 60u);
    EXPECT_EQ(scene.GetSceneParameter(), 5u);
    EXPECT_EQ(scene.RestoreSceneParameter(), 60u);
    // Restoring does not swap: the remembered 60 stays, so a second restore gives 60 again and not
    // 5.
    EXPECT_EQ(scene.RestoreSceneParameter(), 60u);
    EXPECT_EQ(scene.SetSceneParameter(7), 60u);
    EXPECT_EQ(scene.SetSceneParameter(8), 7u);
    // Only the last replaced value is remembered; setting 8 put 7 in place of 60.
    EXPECT_EQ(scene.RestoreSceneParameter(), 7u);
}

bool IsGrey(const cEnvironmentMapping& map, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = map.PixelAddress(x, y);
    return p[0] == 210 && p[1] == 210 && p[2] == 210;
}

// Matches the one stripe colour these tests pass in, red 10, green 20, blue 30.
bool IsColour(const cEnvironmentMapping& map, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = map.PixelAddress(x, y);
    return p[0] == 30 && p[1] == 20 && p[2] == 10; // blue, green, red
}

TEST(EnvironmentMappingTest, HorizontalStripes)
{
    cEnvironmentMapping map;
    // A stripe width of zero produces no image at all.
    map.MakeStripes(0, false, 10, 20, 30);
    EXPECT_FALSE(map.GetImage().HasPixels());
    map.MakeStripes(64, false, 10, 20, 30);
    ASSERT_EQ(map.GetImage().GetWidth(), 1024u);
    // 1024 pixels of 3 bytes make 3072, already a multiple of four, so the rows have no padding,
    // and 3072 * 1024 is 3145728.
    ASSERT_EQ(map.GetImage().GetStride(), 3072u);
    ASSERT_EQ(map.GetImage().GetByteSize(), 3145728u);
    // y / 64 gives the stripe, and even stripes are grey: row 63 is in stripe 0, row 128 in 2 and
    // row 959 in 14, while row 1023 is in 15 and coloured.
    for (std::uint32_t y : {0u, 63u, 128u, 1023u - 64u})
        EXPECT_TRUE(IsGrey(map, 500, y)) << y;
    for (std::uint32_t y : {64u, 127u, 1023u})
        EXPECT_TRUE(IsColour(map, 0, y)) << y;
    EXPECT_EQ(map.GetTexture(), ISceneTextureRenderer::kNoTexture); // no renderer
}

TEST(EnvironmentMappingTest, VerticalStripesCarryTheFlagAcrossRows)
{
    cEnvironmentMapping map;
    map.MakeStripes(64, true, 10, 20, 30);
    // 1024 / 64 is 16 stripes, an even number of flips, so the carried flag is back at grey
    // whenever a row starts.
    for (std::uint32_t y : {0u, 1u, 700u})
    {
        EXPECT_TRUE(IsGrey(map, 0, y));
        EXPECT_TRUE(IsGrey(map, 63, y));
        EXPECT_TRUE(IsColour(map, 64, y));
        EXPECT_TRUE(IsColour(map, 1023, y));
    }
    // Eleven flips a row: rows start alternately grey and coloured.
    map.MakeStripes(100, true, 10, 20, 30);
    EXPECT_TRUE(IsGrey(map, 0, 0));
    EXPECT_TRUE(IsColour(map, 0, 1));
    EXPECT_TRUE(IsGrey(map, 0, 2));
    EXPECT_TRUE(IsColour(map, 100, 0));
    // Pixel 1023 lies in stripe 10, the short one of 24 pixels left over after ten stripes of 100;
    // in the next row the same stripe is coloured, because that row began coloured.
    EXPECT_TRUE(IsGrey(map, 1023, 0)); // the eleventh stripe
    EXPECT_TRUE(IsColour(map, 1023, 1));
}

TEST(EnvironmentMappingTest, TexturesFollowTheRenderer)
{
    cEnvironmentMapping map;
    cFakeRenderer renderer;
    map.SetRenderer(&renderer);
    EXPECT_EQ(map.GetTexture(), ISceneTextureRenderer::kNoTexture); // no image yet
    map.MakeStripes(32, false, 1, 2, 3);
    EXPECT_EQ(map.GetTexture(), 1u);
    // Making one texture took the context once and gave it back once.
    EXPECT_EQ(renderer.makeCurrentCalls, 1);
    EXPECT_EQ(renderer.releaseCalls, 1);
    map.MakeStripes(16, true, 1, 2, 3); // rebuilt: the old texture goes
    EXPECT_EQ(map.GetTexture(), 2u);
    EXPECT_EQ(renderer.deleted, std::vector<std::uint32_t>{1});

    cFakeRenderer second;
    // Texture 2 has to be deleted by the renderer that made it; to the second renderer that number
    // means nothing, or another texture.
    map.SetRenderer(&second);
    EXPECT_EQ(renderer.deleted, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(map.GetTexture(), 1u); // the second renderer's first
    map.ReleaseTexture();
    EXPECT_EQ(map.GetTexture(), ISceneTextureRenderer::kNoTexture);
    EXPECT_EQ(second.deleted, std::vector<std::uint32_t>{1});
    // With the texture already gone, a second release must not delete the number again.
    map.ReleaseTexture();
    EXPECT_EQ(second.deleted.size(), 1u);

    // A file that cannot be read leaves no image and no texture, even when one existed.
    map.MakeStripes(8, false, 1, 2, 3);
    ASSERT_NE(map.GetTexture(), ISceneTextureRenderer::kNoTexture);
    EXPECT_FALSE(map.LoadFromFile(L"/no/such/file.png"));
    EXPECT_FALSE(map.GetImage().HasPixels());
    EXPECT_EQ(map.GetTexture(), ISceneTextureRenderer::kNoTexture);
    EXPECT_FALSE(cEnvironmentMapping::LoadImageFile(nullptr, L"x.bmp"));
    // The renderers are declared after the map and so are destroyed before it; detaching keeps the
    // map from holding a dangling pointer.
    map.SetRenderer(nullptr);
}

// Image files load through the image-file functions, flipped so that the file's top row is the
// image's last; the texture is made from them.
TEST(EnvironmentMappingTest, LoadsImageFiles)
{
    // GDI+ must be running before its image functions can be used.
    ASSERT_EQ(StartGdiplus(), Gdiplus::Ok);
    cScratchFolder folder;
    cImageBuffer source;
    ASSERT_TRUE(source.Allocate(3, 2, 4));
    for (std::uint32_t y = 0; y < 2; ++y)
        for (std::uint32_t x = 0; x < 3; ++x)
        {
            // The values encode the position, blue the column and green the row, so a flipped or
            // shifted image shows up in the comparison. Rows are addressed through GetRow because
            // they may be padded.
            std::uint8_t* p = source.GetRow(y) + x * 3;
            p[0] = std::uint8_t(10 * x);  // blue
            p[1] = std::uint8_t(100 + y); // green
            p[2] = 200;                   // red
        }
    // Both formats store these pixels without loss, so the bytes can be compared exactly.
    for (const char* name : {"map.png", "map.bmp"})
    {
        const std::wstring path = folder.Path(name).wstring();
        ASSERT_TRUE(SaveImageFile(source, path.c_str())) << name;
        cEnvironmentMapping map;
        cFakeRenderer renderer;
        map.SetRenderer(&renderer);
        ASSERT_TRUE(map.LoadFromFile(path.c_str())) << name;
        const cImageBuffer& image = map.GetImage();
        ASSERT_EQ(image.GetWidth(), 3u);
        ASSERT_EQ(image.GetHeight(), 2u);
        // 3 pixels of 3 bytes are 9, rounded up to the next multiple of four.
        EXPECT_EQ(image.GetStride(), 12u);
        for (std::uint32_t y = 0; y < 2; ++y)
            for (std::uint32_t x = 0; x < 3; ++x)
            {
                // With two rows the flip is 1 - y: the file's top row, green 100, is found in
                // image row 1.
                const std::uint8_t* p = image.GetRow(1 - y) + x * 3;
                EXPECT_EQ(p[0], 10 * x) << name << " " << x << "," << y;
                EXPECT_EQ(p[1], 100 + y) << name << " " << x << "," << y;
                EXPECT_EQ(p[2], 200) << name;
            }
        EXPECT_EQ(map.GetTexture(), 1u);

        cImageBuffer direct;
        ASSERT_TRUE(cEnvironmentMapping::LoadImageFile(&direct, path.c_str()));
        EXPECT_EQ(direct.GetRow(0)[1], 100) << "LoadImageFile itself keeps the file's row order";
        map.SetRenderer(nullptr);
    }
    // The name promises a PNG but the content is text, so the load has to fail on what the file
    // holds.
    const std::wstring text = folder.Write("not-an-image.png", "plain text").wstring();
    cEnvironmentMapping map;
    EXPECT_FALSE(map.LoadFromFile(text.c_str()));
    EXPECT_FALSE(map.GetImage().HasPixels());
}

} // namespace
