// The renderer's 2D layers: the overlay's area merging, its composing over a real frame with
// straight alpha, and the offscreen canvas's sizes and bottom-up rows.
#include "glrenderertest.h"

#include <array>
#include <vector>

#include "render/overlay/cgdigraphicslayer.h"
#include "render/overlay/coffscreencanvas.h"

namespace
{

using namespace Gdiplus;

// Returns a fresh copy on each call, so a test can ask again after another AddArea or a Clear and
// see the new state.
std::vector<stOverlayArea> Active(const cAreaCollector& collector)
{
    std::vector<stOverlayArea> out;
    collector.GetActiveAreas(out);
    return out;
}

// RECT is a plain C struct without a comparison operator, so the four edges are compared one by
// one.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each case adds its rectangles in the order given and compares the result by index, so both the
// order of adding and the order of the surviving records are part of what is checked.
TEST(AreaCollectorTest, OverlappingAreasMergeAndDistantOnesStay)
{
    struct stCase
    {
        const char* name;
        std::vector<RECT> added;
        std::vector<RECT> expected;
    };
    // A merge yields the bounding rectangle of both areas, not their exact union: {0,0,10,10} and
    // {5,5,15,15} become {0,0,15,15}. In the bridge case the first record grows to {0,0,22,10},
    // which now overlaps the one starting at x = 20 and so grows on to {0,0,30,10}.
    const stCase cases[] = {
        {"overlapping squares", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}},
        {"far apart", {{0, 0, 10, 10}, {50, 50, 60, 60}}, {{0, 0, 10, 10}, {50, 50, 60, 60}}},
        {"edge to edge stays apart", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"inside another", {{0, 0, 20, 20}, {5, 5, 8, 8}}, {{0, 0, 20, 20}}},
        // The bridge joins the first record, which then swallows the second.
        {"a bridge joins two", {{0, 0, 10, 10}, {20, 0, 30, 10}, {8, 2, 22, 8}}, {{0, 0, 30, 10}}},
        {"overlap in one direction only", {{0, 0, 10, 10}, {5, 20, 15, 30}}, {{0, 0, 10, 10}, {5, 20, 15, 30}}},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cAreaCollector collector;
        for (const RECT& r : c.added)
            collector.AddArea(r, 200);
        const auto active = Active(collector);
        // Fatal on purpose, since the loop below indexes the expected list by the position in the
        // active one.
        ASSERT_EQ(active.size(), c.expected.size());
        for (std::size_t i = 0; i < active.size(); ++i)
        {
            // The area must follow the merged rectangle: 15 * 15 = 225 for the overlapping
            // squares, although together they cover 175 pixels.
            EXPECT_TRUE(Same(active[i].rect, c.expected[i])) << i;
            EXPECT_EQ(active[i].area,
                      (c.expected[i].right - c.expected[i].left) * (c.expected[i].bottom - c.expected[i].top));
        }
    }
    // A merge keeps the opacity of the record that absorbs.
    cAreaCollector collector;
    // The second area is the more opaque one, so taking the larger alpha or the latest one would
    // give 255 instead of 90.
    collector.AddArea({0, 0, 10, 10}, 90);
    collector.AddArea({5, 5, 15, 15}, 255);
    ASSERT_EQ(Active(collector).size(), 1u);
    EXPECT_EQ(Active(collector)[0].alpha, 90);
    collector.Clear();
    EXPECT_TRUE(Active(collector).empty());
}

// Starts each test with an opaque blue frame and an empty overlay layer of the same size. A frame
// pixel that the layer does not touch therefore reads {0, 0, 255, 255}, which is how the tests
// recognise that nothing was composed there.
class OverlayTest : public GLRendererTest
{
protected:
    void SetUp() override
    {
        GLRendererTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // here before the first GL call and the first use of m_Renderer.
        if (IsSkipped())
            return;
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // The cast gives null if the renderer hands back another kind of layer. The fatal checks
        // that follow keep the test bodies from running with a null or invalid layer.
        m_Layer = dynamic_cast<cGDIGraphicsLayer*>(m_Renderer->ResizeOverlay(kWidth, kHeight));
        ASSERT_NE(m_Layer, nullptr);
        ASSERT_TRUE(m_Layer->IsValid());
        m_Layer->Clear();
    }

    // The frame pixel under layer pixel (x, y), y from the top.
    static std::array<std::uint8_t, 4> FrameAt(int x, int y) { return Pixel(x, kHeight - 1 - y); }

    // Borrowed from m_Renderer and not deleted here. It stays usable across ResizeOverlay, which
    // hands back the same object even for a size of zero.
    cGDIGraphicsLayer* m_Layer = nullptr;
};

TEST_F(OverlayTest, HalfOpaqueRedAreaComposesHalfwayToTheBlueFrame)
{
    cOverlayGraphics& g = *m_Layer->GetGraphics();
    const SolidBrush red(Color(255, 255, 0, 0));
    // The last two arguments are width and height, while RECT holds right and bottom: this fills x
    // 10 to 29 and y 10 to 19.
    g.FillRectangle(&red, 10, 10, 20, 10);
    g.FillRectangle(&red, 50, 30, 5, 5);
    // The area is larger than what was painted; the second rectangle is painted but not reported.
    g.AddArea(RECT{5, 5, 40, 30}, 128);
    m_Renderer->MakeCurrent();
    m_Layer->Compose(m_Renderer.get(), true);
    glFinish();
    const auto mixed = FrameAt(15, 15);
    // Straight alpha of 128 over blue gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 /
    // 255 = 127. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_EQ(mixed[1], 0);
    EXPECT_NEAR(mixed[2], 127, 1);
    // The stamp went into the painted pixels only; untouched ones stay invisible.
    EXPECT_EQ(m_Layer->GetPixel(15, 15), 0x80FF0000u);
    EXPECT_EQ(m_Layer->GetPixel(6, 6), 0u);
    EXPECT_EQ((FrameAt(6, 6)), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    // This pixel is opaque red in the layer but lies outside the reported area, so the frame keeps
    // its blue.
    EXPECT_EQ((FrameAt(52, 32)), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(OverlayTest, TextComposesInItsOwnStraightColour)
{
    cOverlayGraphics& g = *m_Layer->GetGraphics();
    const Font font(L"DejaVu Sans", 14.0f, FontStyleBold, UnitPixel);
    const SolidBrush yellow(Color(255, 255, 255, 0));
    ASSERT_EQ(g.DrawString(L"Hx", -1, &font, PointF(8, 6), &yellow), Ok);
    g.AddArea(RECT{0, 0, 40, 30}, 255);
    m_Layer->Compose(m_Renderer.get(), true);
    glFinish();
    int solid = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            const std::uint32_t layer = m_Layer->GetPixel(x, y);
            const auto frame = FrameAt(x, y);
            // A wholly empty layer pixel must leave the frame exactly as it was, even inside the
            // reported area.
            if (layer == 0)
                EXPECT_EQ((frame), (std::array<std::uint8_t, 4>{0, 0, 255, 255})) << x << ", " << y;
            else
            {
                EXPECT_TRUE(x >= 8 && y >= 6 && y < 6 + 15) << x << ", " << y;
                // Smoothed glyph edges may vary in alpha only. Their colour bits stay pure yellow,
                // with no darkening towards the transparent background.
                EXPECT_EQ(layer & 0x00FFFFFFu, 0x00FFFF00u);
            }
            // Only fully opaque pixels have a frame colour that can be compared exactly; partly
            // covered ones are checked in the layer alone.
            if (layer == 0xFFFFFF00u)
            {
                ++solid;
                EXPECT_EQ((frame), (std::array<std::uint8_t, 4>{255, 255, 0, 255})) << x << ", " << y;
            }
        }
    // Without this count the loops above would also pass if no text had been drawn at all.
    EXPECT_GT(solid, 10);
}

TEST_F(OverlayTest, NothingToComposeLeavesFrameAndBlendAlone)
{
    const SolidBrush red(Color(255, 255, 0, 0));
    // Painted but not reported with AddArea, so Compose has no area to work on and the red must
    // not reach the frame.
    m_Layer->GetGraphics()->FillRectangle(&red, 0, 0, 10, 10);
    // Runs with blending off and then on, so that a Compose which forces either state on its way
    // out is noticed.
    for (const bool blendOn : {false, true})
    {
        if (blendOn)
            glEnable(GL_BLEND);
        m_Layer->Compose(m_Renderer.get(), true);
        EXPECT_EQ(glIsEnabled(GL_BLEND), blendOn);
        EXPECT_EQ((FrameAt(2, 2)), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    }
}

TEST_F(OverlayTest, ResizeAndClear)
{
    // Both the opacity and the area list are set to something else first, so the checks show that
    // Clear resets the one to 255 and empties the other.
    m_Layer->SetAlpha(40);
    m_Layer->GetGraphics()->AddArea(RECT{0, 0, 4, 4}, 255);
    m_Layer->Clear();
    EXPECT_EQ(m_Layer->GetAlpha(), 255);
    m_Layer->Compose(m_Renderer.get(), true);
    EXPECT_EQ((FrameAt(1, 1)), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));

    EXPECT_EQ(m_Renderer->ResizeOverlay(0, 0), m_Layer);
    EXPECT_FALSE(m_Layer->IsValid());
    EXPECT_EQ(m_Layer->GetGraphics(), nullptr);
    // Has no expectation of its own: composing a layer without a surface merely has to return.
    m_Layer->Compose(m_Renderer.get(), true);
    EXPECT_TRUE(m_Layer->Resize(30, 20));
    EXPECT_TRUE(m_Layer->IsValid());

    // Pixels beyond what a surface may hold leave the layer invalid, and asking again fails again.
    EXPECT_FALSE(m_Layer->Resize(100000, 100000));
    EXPECT_FALSE(m_Layer->IsValid());
    // The repeat matters because a layer that remembered the failed size could take the request
    // for unchanged and report success.
    EXPECT_FALSE(m_Layer->Resize(100000, 100000));
    m_Layer->Compose(m_Renderer.get(), true);
    m_Layer->Clear();
    EXPECT_TRUE(m_Layer->Resize(30, 20));
    EXPECT_TRUE(m_Layer->IsValid());
    EXPECT_EQ(m_Layer->GetWidth(), 30);
    EXPECT_EQ(m_Layer->GetHeight(), 20);
}

TEST(OffscreenCanvasTest, SizesAreRoundedToTheStep)
{
    cOffscreenCanvas canvas(32);
    EXPECT_EQ(canvas.GetBitmap(), nullptr);
    ASSERT_TRUE(canvas.Resize(100, 50));
    // With a step of 32, 100 rounds up to 128 and 50 to 64. The stride is in bytes: 128 pixels of
    // 4 bytes make 512.
    EXPECT_EQ(canvas.GetWidth(), 128u);
    EXPECT_EQ(canvas.GetHeight(), 64u);
    EXPECT_EQ(canvas.GetStride(), 512u);
    const std::uint32_t* pixels = canvas.GetPixels();
    Gdiplus::Bitmap* bitmap = canvas.GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    // 120 x 60 rounds to the same 128 x 64, so the bitmap and the pixel block must be kept rather
    // than allocated anew.
    ASSERT_TRUE(canvas.Resize(120, 60));
    EXPECT_EQ(canvas.GetBitmap(), bitmap);
    EXPECT_EQ(canvas.GetPixels(), pixels);

    ASSERT_TRUE(canvas.Resize(0, 0));
    EXPECT_EQ(canvas.GetStride(), 0u);
    EXPECT_EQ(canvas.GetBitmap(), nullptr);
    EXPECT_EQ(canvas.GetGraphics(), nullptr);

    // A failed allocation leaves no bitmap over freed memory, and the same request fails again.
    ASSERT_TRUE(canvas.Resize(64, 64));
    // 65536 * 65536 is 2^32 pixels, a count that wraps to 0 in 32-bit arithmetic, so a size check
    // done that way would miss it.
    EXPECT_FALSE(canvas.Resize(65536, 65536));
    EXPECT_EQ(canvas.GetBitmap(), nullptr);
    EXPECT_EQ(canvas.GetGraphics(), nullptr);
    EXPECT_FALSE(canvas.Resize(65536, 65536));
    EXPECT_TRUE(canvas.Resize(64, 64));
    EXPECT_NE(canvas.GetGraphics(), nullptr);

    // A step of 0 behaves like a step of 1: sizes are taken as asked, without a division by zero
    // in the rounding.
    cOffscreenCanvas unit(0);
    ASSERT_TRUE(unit.Resize(3, 5));
    EXPECT_EQ(unit.GetWidth(), 3u);
    EXPECT_EQ(unit.GetHeight(), 5u);
}

TEST(OffscreenCanvasTest, TopLeftOfTheImageIsInTheLastRowOfTheBlock)
{
    cOffscreenCanvas canvas(32);
    ASSERT_TRUE(canvas.Resize(64, 32));
    // The block is zeroed first so that the single painted pixel is the only one that can differ
    // from 0.
    std::fill_n(const_cast<std::uint32_t*>(canvas.GetPixels()), 64 * 32, 0u);
    const SolidBrush green(Color(200, 0, 255, 0));
    ASSERT_EQ(canvas.GetGraphics()->FillRectangle(&green, 0, 0, 1, 1), Ok);
    // The image has 32 rows of 64 pixels, stored bottom-up, so its top row starts 31 * 64 pixels
    // into the block. The first pixel in memory is the bottom left one, which stays 0.
    EXPECT_EQ(canvas.GetFirstScanLine(), canvas.GetPixels() + 31 * 64);
    EXPECT_EQ(canvas.GetFirstScanLine()[0], 0xC800FF00u);
    EXPECT_EQ(canvas.GetPixels()[0], 0u);
    EXPECT_EQ(canvas.GetSurface()->format, std::uint32_t(GL_BGRA));
}

TEST_F(OverlayTest, RendererGrowsItsCanvasOrSizesItExactly)
{
    cOffscreenCanvas* canvas = m_Renderer->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetWidth(), 256u);
    // With false as the last argument the canvas only grows: 100 fits into the present 256, so
    // nothing changes. Asking for a height of 300 then raises the height to 320 and keeps the
    // width, while true shrinks both to 100 rounded up, 128.
    EXPECT_EQ(m_Renderer->ResizeCanvas(100, 100, false), canvas);
    EXPECT_EQ(canvas->GetWidth(), 256u);
    m_Renderer->ResizeCanvas(100, 300, false);
    EXPECT_EQ(canvas->GetWidth(), 256u);
    EXPECT_EQ(canvas->GetHeight(), 320u);
    m_Renderer->ResizeCanvas(100, 100, true);
    EXPECT_EQ(canvas->GetWidth(), 128u);
    EXPECT_EQ(canvas->GetHeight(), 128u);
}

} // namespace
