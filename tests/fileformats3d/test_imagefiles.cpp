#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

// An image whose pixel (x, y) is blue x, green y, red x + y.
void FillPattern(cImageBuffer& image, std::uint32_t w, std::uint32_t h)
{
    ASSERT_TRUE(image.Allocate(w, h, 4));
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
        {
            std::uint8_t* p = image.GetRow(y) + 3 * x;
            p[0] = std::uint8_t(x * 20);
            p[1] = std::uint8_t(y * 20);
            p[2] = std::uint8_t(x + y);
        }
}

bool SamePixels(const cImageBuffer& a, const cImageBuffer& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (std::uint32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetRow(y), b.GetRow(y), std::size_t(a.GetWidth()) * 3) != 0)
            return false;
    return true;
}

class ImageFiles : public testing::Test
{
protected:
    cGdiPlusGuard m_Gdiplus;
    cScratchFolder m_Folder;

    std::wstring Path(const std::string& name) const { return m_Folder.Path(name).wstring(); }
};

} // namespace

TEST_F(ImageFiles, SavedImagesLoadBackWithRowsAlignedToFour)
{
    for (std::uint32_t width : {4u, 5u})
        for (const char* name : {"a.png", "a.BMP", "a.bmp"})
        {
            SCOPED_TRACE(name);
            cImageBuffer image;
            FillPattern(image, width, 3);
            ASSERT_TRUE(SaveImageFile(image, Path(name).c_str()));
            cImageBuffer loaded;
            ASSERT_TRUE(LoadImageFile(loaded, Path(name).c_str()));
            EXPECT_EQ(loaded.GetStride(), width == 5 ? 16u : 12u);
            EXPECT_TRUE(SamePixels(image, loaded));
        }
}

TEST_F(ImageFiles, TheLastExtensionChoosesTheEncoder)
{
    cImageBuffer image;
    FillPattern(image, 8, 8);
    const struct
    {
        const char* name;
        bool saved;
    } cases[] = {
        {"a.JPEG", true},   {"a.jpg", true},  {"a.tiff", false}, {"noextension", false},
        {"a.bmp.x", false}, {"a.gif", false}, {"a.tif", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveImageFile(image, Path(c.name).c_str()), c.saved);
        EXPECT_EQ(std::filesystem::exists(m_Folder.Path(c.name)), c.saved);
    }
    cImageBuffer empty;
    EXPECT_FALSE(SaveImageFile(empty, Path("empty.png").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path("empty.png")));

    CLSID clsid;
    EXPECT_TRUE(GetEncoderClsid(L"image/png", &clsid));
    EXPECT_FALSE(GetEncoderClsid(L"image/PNG", &clsid)) << "MIME types compare exactly";
    std::set<std::string> extensions;
    GetImageEncoderExtensions(extensions);
    EXPECT_TRUE(extensions.count("*.BMP") && extensions.count("*.PNG") && extensions.count("*.JPEG"));
    EXPECT_FALSE(extensions.count("*.GIF"));
}

TEST_F(ImageFiles, AMissingOrBrokenFileLeavesTheImageEmpty)
{
    cImageBuffer image;
    FillPattern(image, 3, 3);
    EXPECT_FALSE(LoadImageFile(image, Path("missing.png").c_str()));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_EQ(image.GetWidth(), 0u);
    m_Folder.Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    EXPECT_FALSE(LoadImageFile(image, Path("broken.png").c_str()));
    Gdiplus::Bitmap* bitmap = reinterpret_cast<Gdiplus::Bitmap*>(1);
    EXPECT_FALSE(LoadBitmapFile(Path("broken.png").c_str(), &bitmap));
    EXPECT_EQ(bitmap, nullptr);
}

TEST_F(ImageFiles, ConvertCopiesSameFormatsAndReencodesOthers)
{
    cImageBuffer image;
    FillPattern(image, 6, 4);
    ASSERT_TRUE(SaveImageFile(image, Path("a.PNG").c_str()));
    // Bytes a decoder would not care about show that the copy did not decode.
    std::string bytes = ReadAll(m_Folder.Path("a.PNG")) + "trailing";
    m_Folder.Write("a.PNG", bytes);
    m_Folder.Write("b.png", "old content");
    ASSERT_TRUE(ConvertImageFile(Path("a.PNG").c_str(), Path("b.png").c_str()));
    EXPECT_EQ(ReadAll(m_Folder.Path("b.png")), bytes);

    ASSERT_TRUE(ConvertImageFile(Path("a.PNG").c_str(), Path("c.bmp").c_str()));
    cImageBuffer converted;
    ASSERT_TRUE(LoadImageFile(converted, Path("c.bmp").c_str()));
    EXPECT_TRUE(SamePixels(image, converted));
    EXPECT_FALSE(ConvertImageFile(Path("a.PNG").c_str(), Path("noextension").c_str()));
    EXPECT_FALSE(ConvertImageFile(Path("missing.png").c_str(), Path("d.bmp").c_str()));
}

TEST_F(ImageFiles, BitmapHandlesSaveByExtension)
{
    std::uint8_t bits[2 * 4 * 2] = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0, 1, 2, 3, 0};
    HBITMAP__ dib{2, 2, 32, 8, bits};
    ASSERT_TRUE(SaveHBITMAPToFile(&dib, nullptr, Path("dib.bmp").c_str()));
    cImageBuffer loaded;
    ASSERT_TRUE(LoadImageFile(loaded, Path("dib.bmp").c_str()));
    EXPECT_EQ(loaded.GetRow(1)[0], 70);
    EXPECT_EQ(loaded.GetRow(0)[5], 60);
    EXPECT_FALSE(SaveHBITMAPToFile(nullptr, nullptr, Path("none.bmp").c_str()));
}

TEST_F(ImageFiles, FlipExchangesRows)
{
    cImageBuffer image;
    FillPattern(image, 2, 3);
    const std::uint8_t top = image.GetRow(0)[1], bottom = image.GetRow(2)[1], middle = image.GetRow(1)[1];
    FlipImageRows(image);
    EXPECT_EQ(image.GetRow(0)[1], bottom);
    EXPECT_EQ(image.GetRow(2)[1], top);
    EXPECT_EQ(image.GetRow(1)[1], middle);
}
