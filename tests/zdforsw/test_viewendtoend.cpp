// A scan drawn by the add-in into the host's view end to end: a middle-button drag turns the
// view, the release refines, and the view image written as PNG shows the scan inside the
// projection of its bounding box and the host's background outside it.
#include "tests/zdforsw/viewtest.h"

#include "platform/gdiplus/gdiplusbitmap.h"
#include "platform/gdiplus/gdiplusflat.h"
#include "platform/host/views/cviewimage.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/render/testmeshes.h"

namespace
{

using ViewEndToEndTest = cViewTest;

// The sphere, the zoom box and the projected corners share one set of numbers: centre (0.01, 0, 0)
// and radius 0.02 give x from -0.01 to 0.03, and y and z from -0.02 to 0.02. A change to one must
// be made in the others, or the inside and outside counts lose their meaning.
TEST_F(ViewEndToEndTest, AMiddleDragTurnsTheScanAndTheImageShowsItInsideItsProjectedBox)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    m_Addin->GetMouseListeners().resize(CZDForSW::kPageCount);
    cModelView& view = m_Part->View();
    view.SetSize(160, 120);
    auto* scan = new cMeshObject(ProcessorCount);
    // SetData takes the released mesh and hands back a pointer that the caller deletes; for null
    // the delete does nothing.
    delete scan->SetData(MakeSphere(48, 24, 0.02f, 0.01f, 0.0f, 0.0f).release());
    scan->SetTitle(L"Scan");
    ASSERT_TRUE(m_Document->GetScene().AddObject(scan));
    m_Document->GetScene().ApplySceneDrawOptions(scan);
    view.ZoomToFit({-0.01, -0.02, -0.02, 0.03, 0.02, 0.02});
    // Copied by value, since the drag changes the transformation that is compared with it later.
    const std::array<double, 16> unturned = m_View->GetTransformation().Values();
    view.Mouse(eMouseAction::MiddleDown, 60, 60);
    EXPECT_TRUE(m_Addin->IsMouseEventHandled()) << "the redraw is deferred while the button is held";
    // Eight moves with y at half the x travel, in whole numbers: x = 65 gives y = 62, and x = 100
    // gives y = 80, which is where the button is released.
    for (int x = 65; x <= 100; x += 5)
    {
        view.Mouse(eMouseAction::MiddleDragMove, x, 60 + (x - 60) / 2);
        view.Repaint();
    }
    view.Mouse(eMouseAction::MiddleUp, 100, 80);
    EXPECT_NE(m_View->GetTransformation().Values(), unturned) << "the view object followed the turn";
    EXPECT_FALSE(m_Addin->IsMouseEventHandled());
    EXPECT_TRUE(m_View->IsCoarseCloudFrame()) << "the release restarts the progressive drawing";

    const std::wstring path = PathOf("view.png");
    std::string error;
    ASSERT_TRUE(WriteViewImage(view, path, error)) << error;
    // The box's projection after the turn: every corner's window pixel.
    const cZDWTransformation& transformation = m_View->GetTransformation();
    // The limits start inverted, so the first corner replaces all four.
    std::int32_t left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (int corner = 0; corner < 8; ++corner)
    {
        // Bits 0, 1 and 2 of the corner number choose the high or low x, y and z: corner 5 is
        // (0.03, -0.02, 0.02).
        const tVector3d p(corner & 1 ? 0.03 : -0.01, corner & 2 ? 0.02 : -0.02, corner & 4 ? 0.02 : -0.02);
        std::int32_t x = 0, y = 0;
        transformation.WorldToScreen(p, x, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    ASSERT_GT(right - left, 20);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
    {
        // The bitmap lives in a block of its own because GDI+ objects must be gone before
        // GdiplusShutdown.
        Gdiplus::Bitmap image(path.c_str());
        ASSERT_EQ(image.GetWidth(), 160u);
        ASSERT_EQ(image.GetHeight(), 120u);
        Gdiplus::Rect all(0, 0, 160, 120);
        Gdiplus::BitmapData data;
        ASSERT_EQ(image.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
        // The 32bppARGB format lies in memory as blue, green, red, alpha, so the bytes are read
        // backwards to return red, green, blue. Rows are stepped by Stride, which is signed and
        // counted in bytes.
        auto pixel = [&](int x, int y) {
            const auto* p = static_cast<const std::uint8_t*>(data.Scan0) + std::ptrdiff_t(y) * data.Stride + 4 * x;
            return std::array<int, 3>{p[2], p[1], p[0]};
        };
        // The corner pixel stands for the whole background; the exact comparison below needs a
        // background of one colour and a scan that leaves this corner free.
        const std::array<int, 3> background = pixel(0, 0);
        int inside = 0, scanInside = 0, scanOutside = 0, darkest = 255, brightest = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
            {
                const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
                const bool scanned = pixel(x, y) != background;
                inside += inBox;
                scanInside += inBox && scanned;
                scanOutside += !inBox && scanned;
                if (scanned)
                {
                    // Green alone serves as the measure of brightness, for background and other
                    // channels play no part in the shading check.
                    darkest = std::min(darkest, pixel(x, y)[1]);
                    brightest = std::max(brightest, pixel(x, y)[1]);
                }
            }
        image.UnlockBits(&data);
        EXPECT_EQ(scanOutside, 0);
        // The sphere's disc covers a good part of the rectangle around its turned box's corners.
        EXPECT_GT(scanInside, inside / 5);
        EXPECT_GE(background[2], 190) << "the host's light background";
        EXPECT_GT(brightest - darkest, 60) << "shaded, not flat";
    }
    Gdiplus::GdiplusShutdown(token);
}

// Clouds make their display buffers through the renderer's uploader, which the view installs for
// the host's context: the cloud shows in the view image.
TEST_F(ViewEndToEndTest, APointCloudShowsInTheHostsView)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    cModelView& view = m_Part->View();
    view.SetSize(96, 64);
    auto* cloud = new cVectorPointCloud();
    // A 20 by 20 grid in the plane z = 0: point 45 lies at (5, 2, 0).
    for (int i = 0; i < 400; ++i)
        cloud->AddPoint(float(i % 20), float(i / 20), 0.0f);
    cloud->InvalidateBoundingBox();
    auto* object = new cVectorPointCloudObject(ProcessorCount, 100000);
    delete object->SetData(cloud);
    ASSERT_TRUE(m_Document->GetScene().AddObject(object));
    view.ShowNamedView(L"*Front");
    view.ZoomToFit({0, 0, 0, 19, 19, 0});
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    view.Repaint();
    ASSERT_TRUE(view.ReadFramePixels(rgba, width, height));
    int covered = 0;
    // Alpha is left out of the comparison with the first pixel, and i + 3 keeps the last read
    // inside the buffer.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        covered += rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2];
    EXPECT_GT(covered, 100);
}

} // namespace
