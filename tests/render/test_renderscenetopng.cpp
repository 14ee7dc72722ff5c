/*
 * Renders generated meshes to RGBA images in memory or to a PNG file and judges the pixels, since
 * exact images would depend on the GL driver. Most tests fill a stMeshImageOptions with size, view
 * and renderer, call RenderMeshImage and then compare regions of the result with each other, with
 * a second renderer or with the image of an empty mesh. The pixel data is top-down, row by row,
 * four bytes per pixel. Tests share no mesh or image; the fixture only skips them when no display
 * can be opened.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/wgl/headlesssurface.h"
#include "render/renderscenetopng.h"
#include "render/writepngfile.h"
#include "testmeshes.h"

namespace
{

class RenderImageTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so the tests need no check of their own.
    // No context is made here; the render functions are called without one.
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
    }

    // Reports a failure with EXPECT_TRUE because the ASSERT macros return without a value and
    // cannot be used in a function that returns one. A caller may therefore get an unfilled vector
    // back.
    static std::vector<std::uint8_t> Render(cMesh& mesh, eMeshRendererKind kind, eStandardView view, int size)
    {
        stMeshImageOptions options;
        options.width = options.height = size;
        options.view = view;
        options.renderer = kind;
        std::vector<std::uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(RenderMeshImage(mesh, options, rgba, &error)) << error;
        return rgba;
    }

    // The size is the row length in pixels, so this fits square images only. For size 256, pixel
    // (2, 1) starts at byte (256 + 2) * 4 = 1032. Neither coordinate is range-checked, and the
    // pointer lives only as long as the vector.
    static const std::uint8_t* At(const std::vector<std::uint8_t>& rgba, int size, int x, int y)
    {
        return &rgba[(std::size_t(y) * size + x) * 4];
    }
};

TEST_F(RenderImageTest, HardwareAndImmediateRenderersDrawTheSameImage)
{
    // About 100 k triangles.
    auto mesh = MakeSphere(316, 160);
    ASSERT_GT(mesh->GetTriangleCount(), 100000u);
    // Selecting every third triangle spreads colour changes over the whole surface, so both
    // renderers must agree on the selection as well as on the shape.
    for (unsigned i = 0; i < mesh->GetTriangleCount(); i += 3)
        mesh->GetTriangle(i)->Select();
    constexpr int size = 256;
    const auto hardware = Render(*mesh, eMeshRendererKind::Hardware, eStandardView::Iso, size);
    const auto immediate = Render(*mesh, eMeshRendererKind::Immediate, eStandardView::Iso, size);
    ASSERT_EQ(hardware.size(), std::size_t(size) * size * 4);
    ASSERT_EQ(immediate.size(), hardware.size());
    // The buffers are shaded smooth and immediate mode flat, so the two differ by a level or two
    // inside triangles and a little more on a few edge pixels where the selection changes.
    std::size_t far = 0;
    // Two limits work together: the mean catches a slight shift of the whole image, the count
    // catches few but large errors. The image has 256 * 256 * 4 = 262144 bytes, so fewer than 262
    // may differ by more than 10 levels.
    long total = 0;
    for (std::size_t i = 0; i < hardware.size(); ++i)
    {
        const int d = std::abs(int(hardware[i]) - int(immediate[i]));
        total += d;
        far += d > 10;
    }
    EXPECT_LT(double(total) / double(hardware.size()), 0.5);
    EXPECT_LT(far, hardware.size() / 1000);
    // The sphere covers the middle of the image and not the corners.
    const std::uint8_t* centre = At(hardware, size, size / 2, size / 2);
    const std::uint8_t* corner = At(hardware, size, 2, 2);
    EXPECT_GT(std::abs(int(centre[0]) - corner[0]) + std::abs(int(centre[1]) - corner[1]) +
                  std::abs(int(centre[2]) - corner[2]),
              100);
}

TEST_F(RenderImageTest, SelectedTrianglesShowInTheSelectionColour)
{
    auto mesh = MakeSphere(96, 48);
    for (unsigned i = 0; i < mesh->GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh->GetTriangle(i);
        // The sum of the corners' x has the same sign as the centroid's x, so triangles across the
        // seam go to the side holding most of their extent: -0.1, 0.2 and 0.3 sum to 0.4 and are
        // selected.
        if (t->corners[0]->x + t->corners[1]->x + t->corners[2]->x > 0.0f)
            t->Select();
    }
    constexpr int size = 128;
    for (eMeshRendererKind kind : {eMeshRendererKind::Hardware, eMeshRendererKind::Immediate})
    {
        SCOPED_TRACE(kind == eMeshRendererKind::Hardware ? "hardware" : "immediate");
        // Front view: +x is to the right, rows of the image run top-down.
        const auto rgba = Render(*mesh, kind, eStandardView::Front, size);
        ASSERT_FALSE(rgba.empty());
        // Columns 84 and 44 of 128, 20 pixels to either side of the middle, keep clear of the
        // ragged seam between selected and unselected triangles.
        const std::uint8_t* right = At(rgba, size, size / 2 + 20, size / 2);
        const std::uint8_t* left = At(rgba, size, size / 2 - 20, size / 2);
        EXPECT_GT(int(right[0]), int(right[1]) + 60) << "selected side is red";
        EXPECT_LT(std::abs(int(left[0]) - int(left[1])), 12) << "unselected side is grey";
        // Black would pass the grey check above as well, so the brightness is tested separately.
        EXPECT_GT(int(left[0]), 100);
    }
}

TEST_F(RenderImageTest, ViewsSeeTheMeshFromTheirSide)
{
    // A flat grid in z = 0 is a square from the front (Y up: looking along -z) and an edge
    // from the top and the right.
    auto mesh = MakeGrid(8);
    constexpr int size = 64;
    auto covered = [&](eStandardView view) {
        const auto rgba = Render(*mesh, eMeshRendererKind::Immediate, view, size);
        int count = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // The background is a vertical gradient: compare with the row's first pixel.
                const std::uint8_t* corner = At(rgba, size, 0, y);
                const std::uint8_t* p = At(rgba, size, x, y);
                // Only red and green are summed; differences of 15 and 10 make 25 and count as
                // covered. Taking column 0 as the reference relies on the mesh staying clear of
                // the left border.
                count += std::abs(int(p[0]) - corner[0]) + std::abs(int(p[1]) - corner[1]) > 24;
            }
        return count;
    };
    // Of 4096 pixels the square must cover more than 1365, while an edge-on view may cover fewer
    // than 256, the area of four full rows. The wide gap leaves room for rasterisation
    // differences.
    EXPECT_GT(covered(eStandardView::Front), size * size / 3);
    EXPECT_LT(covered(eStandardView::Top), size * 4);
    EXPECT_LT(covered(eStandardView::Right), size * 4);
    EXPECT_GT(covered(eStandardView::Iso), size * 4);
}

TEST_F(RenderImageTest, PNGFileHoldsTheImage)
{
    auto mesh = MakeSphere(32, 16);
    stMeshImageOptions options;
    options.width = 40;
    options.height = 30;
    // The process id keeps test processes running side by side from writing the same file.
    const auto path = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(RenderMeshToPNG(*mesh, path.string(), options, &error)) << error;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Enough for the 8-byte signature, the IHDR chunk's length and type (4 bytes each), the width
    // in bytes 16 to 19 and the height in bytes 20 to 23. Both sizes are below 256, so their last
    // bytes suffice.
    png_byte header[24] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof(header), file), sizeof(header));
    std::fclose(file);
    EXPECT_EQ(png_sig_cmp(header, 0, 8), 0);
    EXPECT_EQ(header[19], 40); // IHDR width, big-endian
    EXPECT_EQ(header[23], 30); // IHDR height
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    std::filesystem::remove(path);
}

TEST_F(RenderImageTest, BadRequestsFailCleanly)
{
    auto mesh = MakeSphere(8, 4);
    stMeshImageOptions options;
    std::string error;
    std::vector<std::uint8_t> rgba;
    // An empty, a negative and an oversized dimension, each paired with a valid one so that it
    // alone must cause the refusal.
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{20000, 10}})
    {
        options.width = w;
        options.height = h;
        EXPECT_FALSE(RenderMeshImage(*mesh, options, rgba, &error));
        EXPECT_FALSE(error.empty());
    }
    // The loop leaves a width of 20000 behind; a valid size is needed so that the missing folder
    // is what makes the next call fail.
    options.width = options.height = 8;
    EXPECT_FALSE(RenderMeshToPNG(*mesh, "/nonexistent-folder/x.png", options, &error));
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    EXPECT_FALSE(WritePNGFile("x.png", pixel, 0, 1, &error));
    eStandardView view{};
    EXPECT_TRUE(ParseStandardView("top", view));
    EXPECT_EQ(view, eStandardView::Top);
    // View names are matched by case.
    EXPECT_FALSE(ParseStandardView("Top", view));
}

TEST_F(RenderImageTest, EmptyMeshGivesTheBackgroundOnly)
{
    // With no vertices there is no extent to fit the view to, yet the call must succeed; the
    // margin test below relies on this for its background images.
    cMesh mesh;
    stMeshImageOptions options;
    options.width = options.height = 16;
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(RenderMeshImage(mesh, options, rgba, &error)) << error;
    EXPECT_EQ(rgba.size(), 16u * 16u * 4u);
}

// The whole model fits with a margin in every view and image shape: the image border is the
// background (the image of an empty mesh) all round, and the sphere still spans over half of the short
// side.
TEST_F(RenderImageTest, TheWholeModelFitsWithAMargin)
{
    auto sphere = MakeSphere(64, 32, 1.0f, 3.0f);
    cMesh empty;
    for (const auto& [width, height] : {std::pair{96, 48}, std::pair{48, 96}, std::pair{64, 64}})
        for (const eStandardView view : {eStandardView::Iso, eStandardView::Front, eStandardView::Top})
        {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " view " + std::to_string(int(view)));
            stMeshImageOptions options;
            options.width = width;
            options.height = height;
            options.view = view;
            std::vector<std::uint8_t> image, background;
            std::string error;
            ASSERT_TRUE(RenderMeshImage(*sphere, options, image, &error)) << error;
            ASSERT_TRUE(RenderMeshImage(empty, options, background, &error)) << error;
            // A tolerance of two levels per colour channel ignores rounding noise; alpha is not
            // compared.
            const auto differs = [&](int x, int y) {
                const std::size_t i = (std::size_t(y) * width + x) * 4;
                for (int c = 0; c < 3; ++c)
                    if (std::abs(int(image[i + c]) - int(background[i + c])) > 2)
                        return true;
                return false;
            };
            // The box starts inside out, so the first differing pixel sets all four sides. If none
            // differs, bottom stays -1 and the assertion below stops the test before the border
            // checks.
            int top = height, bottom = -1, left = width, right = -1;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    if (differs(x, y))
                    {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            ASSERT_GE(bottom, 0) << "the sphere is drawn";
            EXPECT_GT(top, 0);
            EXPECT_GT(left, 0);
            EXPECT_LT(bottom, height - 1);
            EXPECT_LT(right, width - 1);
            const int side = std::min(width, height);
            // The sides are inclusive, hence the + 1. For a 96 x 48 image the smaller extent has
            // to exceed 24 pixels.
            EXPECT_GT(std::min(bottom - top, right - left) + 1, side / 2) << "fitted, not lost in the image";
        }
}

} // namespace
