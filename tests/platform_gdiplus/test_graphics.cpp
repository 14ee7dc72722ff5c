// Drawing with Graphics on bitmaps of this layer: straight alpha in the bitmap whatever Cairo
// does inside, bottom-up bitmaps over caller memory, untouched pixels kept byte for byte, and
// shapes, text, images, clear, transforms and clips landing on the right pixels.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplusgraphics.h"

using namespace Gdiplus;

namespace
{

// A width x height 32bppARGB bitmap over memory of its own, rows bottom-up through a negative
// stride as the overlay keeps them: image row y is memory row height - 1 - y.
class GraphicsTest : public testing::Test
{
protected:
    static constexpr int kWidth = 24;
    static constexpr int kHeight = 16;

    void SetUp() override
    {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&m_Token, &input, nullptr), Ok);
        m_Pixels.assign(std::size_t(kWidth) * kHeight, 0);
        m_Bitmap = std::make_unique<Bitmap>(kWidth, kHeight, -4 * kWidth, PixelFormat32bppARGB,
                                            reinterpret_cast<BYTE*>(&m_Pixels[std::size_t(kHeight - 1) * kWidth]));
        ASSERT_EQ(m_Bitmap->GetLastStatus(), Ok);
        m_Graphics = std::make_unique<Graphics>(m_Bitmap.get());
        ASSERT_EQ(m_Graphics->GetLastStatus(), Ok);
    }
    void TearDown() override
    {
        m_Graphics.reset();
        m_Bitmap.reset();
        GdiplusShutdown(m_Token);
    }

    // 0xAARRGGBB of image pixel (x, y), y from the top.
    std::uint32_t At(int x, int y) const { return m_Pixels[std::size_t(kHeight - 1 - y) * kWidth + x]; }
    // The box of the pixels that are not 0: x0, y0, x1, y1 (exclusive), or all -1.
    std::array<int, 4> PaintedBox() const
    {
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(x, y) != 0)
                {
                    if (box[0] < 0)
                        box = {x, y, x + 1, y + 1};
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
                }
        return box;
    }

    ULONG_PTR m_Token = 0;
    std::vector<std::uint32_t> m_Pixels;
    std::unique_ptr<Bitmap> m_Bitmap;
    std::unique_ptr<Graphics> m_Graphics;
};

TEST_F(GraphicsTest, FilledShapesLandOnTheirPixelsOfABottomUpBitmap)
{
    const SolidBrush red(Color(255, 255, 0, 0));
    EXPECT_EQ(m_Graphics->FillRectangle(&red, 2, 1, 3, 2), Ok);
    EXPECT_EQ((PaintedBox()), (std::array<int, 4>{2, 1, 5, 3}));
    EXPECT_EQ(At(2, 1), 0xFFFF0000u);
    // Image row 1 is the second memory row from the end.
    EXPECT_EQ(m_Pixels[std::size_t(kHeight - 2) * kWidth + 2], 0xFFFF0000u);
    EXPECT_EQ(m_Pixels[std::size_t(1) * kWidth + 2], 0u);

    std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
    const PointF triangle[3] = {{10, 2}, {20, 2}, {10, 12}};
    EXPECT_EQ(m_Graphics->FillPolygon(&red, triangle, 3), Ok);
    EXPECT_EQ(At(11, 3), 0xFFFF0000u);
    EXPECT_EQ(At(19, 11), 0u);
    const auto box = PaintedBox();
    EXPECT_GE(box[0], 10);
    EXPECT_LE(box[2], 20);
    EXPECT_GE(box[1], 2);
    EXPECT_LE(box[3], 12);

    std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
    EXPECT_EQ(m_Graphics->FillEllipse(&red, 4, 4, 8, 8), Ok);
    EXPECT_EQ(At(8, 8), 0xFFFF0000u);
    EXPECT_EQ(At(4, 4), 0u);
    EXPECT_EQ((PaintedBox()), (std::array<int, 4>{4, 4, 12, 12}));
}

TEST_F(GraphicsTest, AlphaStaysStraightAndBlendsOverWhatIsThere)
{
    // Half-transparent red on transparent pixels is stored as it was given, not premultiplied.
    const SolidBrush halfRed(Color(128, 255, 0, 0));
    m_Graphics->FillRectangle(&halfRed, 0, 0, 4, 4);
    EXPECT_EQ(At(1, 1), 0x80FF0000u);

    // Over opaque blue it blends source over destination.
    const SolidBrush blue(Color(255, 0, 0, 255));
    m_Graphics->FillRectangle(&blue, 8, 0, 4, 4);
    m_Graphics->FillRectangle(&halfRed, 8, 0, 4, 4);
    const std::uint32_t p = At(9, 1);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((p >> 8) & 0xFF, 0u);
    EXPECT_NEAR(int(p & 0xFF), 127, 1);
}

TEST_F(GraphicsTest, PixelsTheDrawingMissesKeepTheirBytes)
{
    // Transparent pixels with colour bytes and faint pixels would not survive a trip through
    // premultiplied form; only what the drawing changes is written back.
    for (std::uint32_t& p : m_Pixels)
        p = 0x00123456u;
    m_Pixels[std::size_t(kHeight - 1 - 5) * kWidth + 6] = 0x03FFFFFFu;
    const SolidBrush green(Color(255, 0, 255, 0));
    m_Graphics->FillRectangle(&green, 7, 5, 3, 3);
    EXPECT_EQ(At(6, 5), 0x03FFFFFFu);
    EXPECT_EQ(At(10, 5), 0x00123456u);
    EXPECT_EQ(At(7, 5), 0xFF00FF00u);
}

TEST_F(GraphicsTest, ClearReplacesInsideTheClipOnly)
{
    const SolidBrush red(Color(255, 255, 0, 0));
    m_Graphics->FillRectangle(&red, 0, 0, kWidth, kHeight);
    m_Graphics->SetClip(RectF(4, 4, 6, 5));
    EXPECT_EQ(m_Graphics->Clear(Color(0x40102030u)), Ok);
    EXPECT_EQ(At(4, 4), 0x40102030u);
    EXPECT_EQ(At(9, 8), 0x40102030u);
    EXPECT_EQ(At(10, 8), 0xFFFF0000u);
    EXPECT_EQ(At(3, 4), 0xFFFF0000u);
    // The clip also bounds shapes, until reset.
    const SolidBrush blue(Color(255, 0, 0, 255));
    m_Graphics->FillRectangle(&blue, 0, 0, kWidth, kHeight);
    EXPECT_EQ(At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(At(2, 2), 0xFFFF0000u);
    m_Graphics->ResetClip();
    m_Graphics->Clear(Color(0u));
    EXPECT_TRUE(std::all_of(m_Pixels.begin(), m_Pixels.end(), [](std::uint32_t p) { return p == 0; }));
}

TEST_F(GraphicsTest, TransformsMoveWhatIsDrawnAfterThem)
{
    const SolidBrush red(Color(255, 255, 0, 0));
    struct stCase
    {
        const char* name;
        void (*transform)(Graphics&);
        std::array<int, 4> box;
    };
    const stCase cases[] = {
        {"translate", [](Graphics& g) { g.TranslateTransform(5, 3); }, {5, 3, 7, 5}},
        // Prepended scale acts first: the square grows, then moves.
        {"translate then prepended scale",
         [](Graphics& g) {
             g.TranslateTransform(5, 3);
             g.ScaleTransform(2, 2);
         },
         {5, 3, 9, 7}},
        // Appended scale acts last: the move grows too.
        {"translate then appended scale",
         [](Graphics& g) {
             g.TranslateTransform(5, 3);
             g.ScaleTransform(2, 2, MatrixOrderAppend);
         },
         {10, 6, 14, 10}},
        {"quarter turn about the origin, moved back into view",
         [](Graphics& g) {
             g.TranslateTransform(10, 0);
             g.RotateTransform(90);
         },
         {8, 0, 10, 2}},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
        m_Graphics->ResetTransform();
        c.transform(*m_Graphics);
        m_Graphics->FillRectangle(&red, 0, 0, 2, 2);
        EXPECT_EQ(PaintedBox(), c.box);
    }
}

TEST_F(GraphicsTest, LinesPaintTheRowsTheyRunAlong)
{
    const Pen pen(Color(255, 0, 0, 255), 1.0f);
    EXPECT_EQ(m_Graphics->DrawLine(&pen, 2, 5, 12, 5), Ok);
    for (int x = 3; x <= 11; ++x)
        EXPECT_EQ(At(x, 5), 0xFF0000FFu) << x;
    const auto box = PaintedBox();
    EXPECT_EQ(box[1], 5);
    EXPECT_EQ(box[3], 6);
    EXPECT_GE(box[0], 2);
    EXPECT_LE(box[2], 13);

    std::fill(m_Pixels.begin(), m_Pixels.end(), 0);
    m_Graphics->DrawRectangle(&pen, 4, 4, 6, 6);
    EXPECT_EQ(At(4, 7), 0xFF0000FFu);
    EXPECT_EQ(At(10, 7), 0xFF0000FFu);
    EXPECT_EQ(At(7, 7), 0u);
}

TEST_F(GraphicsTest, TextLandsBelowAndRightOfItsOrigin)
{
    const Font font(L"DejaVu Sans", 12.0f, FontStyleBold, UnitPixel);
    const SolidBrush white(Color(255, 255, 255, 255));
    EXPECT_EQ(m_Graphics->DrawString(L"HI", -1, &font, PointF(3, 2), &white), Ok);
    const auto box = PaintedBox();
    ASSERT_GE(box[0], 0) << "nothing drawn";
    EXPECT_GE(box[0], 3);
    EXPECT_GE(box[1], 2);
    EXPECT_LE(box[3], 2 + 13);
    EXPECT_GT(box[2] - box[0], 8);
    // The strokes of the H are covered whole: white, opaque, straight.
    int opaque = 0;
    for (std::uint32_t p : m_Pixels)
    {
        opaque += p == 0xFFFFFFFFu;
        if (p != 0)
        {
            EXPECT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu) << std::hex << p;
        }
    }
    EXPECT_GT(opaque, 10);
}

TEST_F(GraphicsTest, ImagesAreCopiedAndStretched)
{
    Bitmap source(2, 2, PixelFormat32bppARGB);
    BitmapData data;
    ASSERT_EQ(source.LockBits(nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    auto* p = static_cast<std::uint32_t*>(data.Scan0);
    p[0] = 0xFFFF0000u;
    p[1] = 0xFF00FF00u;
    std::uint32_t* second = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(data.Scan0) + data.Stride);
    second[0] = 0xFF0000FFu;
    second[1] = 0x80FFFFFFu;
    ASSERT_EQ(source.UnlockBits(&data), Ok);

    m_Graphics->SetInterpolationMode(InterpolationModeNearestNeighbor);
    EXPECT_EQ(m_Graphics->DrawImage(&source, 3, 4), Ok);
    EXPECT_EQ(At(3, 4), 0xFFFF0000u);
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    EXPECT_EQ(At(3, 5), 0xFF0000FFu);
    EXPECT_EQ(At(4, 5), 0x80FFFFFFu);
    EXPECT_EQ((PaintedBox()), (std::array<int, 4>{3, 4, 5, 6}));

    EXPECT_EQ(m_Graphics->DrawImage(&source, RectF(10, 8, 4, 4), 0, 0, 2, 2, UnitPixel), Ok);
    EXPECT_EQ(At(11, 9), 0xFFFF0000u);
    EXPECT_EQ(At(12, 10), 0x80FFFFFFu);
}

TEST_F(GraphicsTest, BusyAndUnstartedStatesAreReported)
{
    BitmapData data;
    ASSERT_EQ(m_Bitmap->LockBits(nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    const SolidBrush red(Color(255, 255, 0, 0));
    EXPECT_EQ(m_Graphics->FillRectangle(&red, 0, 0, 4, 4), ObjectBusy);
    EXPECT_EQ(m_Graphics->GetLastStatus(), ObjectBusy);
    EXPECT_EQ(m_Graphics->GetLastStatus(), Ok);
    ASSERT_EQ(m_Bitmap->UnlockBits(&data), Ok);
    EXPECT_EQ(At(1, 1), 0u);

    Graphics none(nullptr);
    EXPECT_EQ(none.GetLastStatus(), InvalidParameter);
    EXPECT_NE(none.FillRectangle(&red, 0, 0, 1, 1), Ok);
}

} // namespace
