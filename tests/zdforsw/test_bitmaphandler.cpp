// The bitmap handler: resources and the run-time image written as 24-bit BMP files named after
// their id in the per-user folder, composed button images cached by id, and Dispose deleting
// every file written.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratchfolder.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/image/cgdipimage.h"

namespace
{

struct stBmpHeader
{
    // Stays false unless the whole file adds up, so a test checks it before relying on the sizes.
    bool valid = false;
    std::int32_t width = 0, height = 0;
    std::uint16_t bits = 0;
};

// A file that cannot be opened gives no bytes, which ReadBmp then reports as not valid.
std::vector<std::uint8_t> Bytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header of a complete uncompressed BMP file: the sizes agree with the bytes present.
stBmpHeader ReadBmp(const std::wstring& path)
{
    const std::vector<std::uint8_t> b = Bytes(path);
    // BMP numbers are stored lowest byte first. There is no bounds check here: the caller makes
    // sure of the length.
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
               std::uint32_t(b[at + 3]) << 24;
    };
    stBmpHeader header;
    // The two headers take 14 + 40 = 54 bytes. The length is tested first, as the reads after it
    // rely on it.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || u32(2) != b.size())
        return header;
    header.width = static_cast<std::int32_t>(u32(18));
    // May be negative, which in a BMP means that the rows run from the top down; hence the abs
    // wherever it is used.
    header.height = static_cast<std::int32_t>(u32(22));
    header.bits = static_cast<std::uint16_t>(b[28] | b[29] << 8);
    // Rows are padded to a multiple of four bytes: 165 pixels of 24 bits take 495 bytes and are
    // stored in 496.
    const std::size_t row = (std::size_t(header.width) * header.bits / 8 + 3) & ~std::size_t(3);
    // No compression, and the pixel data's offset plus all the rows must come to exactly the
    // file's size, so a cut file is not valid.
    header.valid = u32(30) == 0 && u32(10) + row * std::size_t(std::abs(header.height)) == b.size();
    return header;
}

class BitmapHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string, because the text getenv returns may not survive the setenv that
        // follows.
        m_Saved = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
        ::setenv("XDG_DATA_HOME", m_Folder.Path("data").c_str(), 1);
        ASSERT_EQ(CComObject<CBitmapHandler>::CreateInstance(&m_Handler), S_OK);
        // CreateInstance hands the object out with a count of zero; this reference keeps it alive
        // until the Release in TearDown.
        m_Handler->AddRef();
    }
    void TearDown() override
    {
        m_Handler->Release();
        ::setenv("XDG_DATA_HOME", m_Saved.c_str(), 1);
    }
    // Gives an empty text if no path came back, so a test can go on to its own checks.
    std::wstring Write(unsigned long id, double scale = 1.0)
    {
        CComBSTR path;
        EXPECT_EQ(m_Handler->CreateBitmapFileFromResource(id, scale, &path), S_OK) << id;
        return path ? std::wstring(path) : std::wstring();
    }
    std::filesystem::path RuntimeFolder() const { return m_Folder.Path("data") / "ZDforSW" / "RuntimeData"; }

    cScratchFolder m_Folder;
    std::string m_Saved;
    CComObject<CBitmapHandler>* m_Handler = nullptr;
};

TEST_F(BitmapHandlerTest, ResourcesAreWrittenAt24BitsAndTheirOwnSizeWhateverTheScale)
{
    struct stCase
    {
        unsigned long id;
        std::int32_t width, height;
    };
    for (const stCase c : {stCase{208, 592, 16}, stCase{205, 888, 24}, stCase{202, 24, 24}, stCase{204, 16, 16},
                           stCase{343, 24, 24}, stCase{252, 20, 20}})
    {
        SCOPED_TRACE(c.id);
        const std::wstring path = Write(c.id, 1.5);
        EXPECT_EQ(std::filesystem::path(path), RuntimeFolder() / ("img_" + std::to_string(c.id) + ".bmp"));
        const stBmpHeader header = ReadBmp(path);
        EXPECT_TRUE(header.valid);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(std::abs(header.height), c.height);
        EXPECT_EQ(header.bits, 24);
    }
    // The bytes are read now, because the next call writes to the same path.
    const std::vector<std::uint8_t> scaled = Bytes(Write(208, 1.5));
    EXPECT_EQ(Bytes(Write(208, 1.0)), scaled);
    // The id's low 16 bits name the resource; the file keeps the whole id.
    EXPECT_EQ(ReadBmp(Write(0x10000 + 204)).width, 16);
}

TEST_F(BitmapHandlerTest, AnUnknownResourceOrAFolderThatCannotBeMadeFailsAndListsNothing)
{
    // An out value is overwritten, never freed: the text stays the caller's.
    const CComBSTR left(L"left");
    // Shares its memory with the text above: if the handler freed it, that text would be freed
    // twice.
    BSTR path = left.m_str;
    EXPECT_EQ(m_Handler->CreateBitmapFileFromResource(7, 1.0, &path), E_FAIL);
    EXPECT_EQ(path, nullptr);
    EXPECT_TRUE(m_Handler->ComposeButtonBitmap(7, 22).empty());

    // A file where the product folder belongs.
    std::filesystem::create_directories(m_Folder.Path("data"));
    // No folder can be made under a name that a plain file already has, so every write below must
    // fail.
    m_Folder.Write("data/ZDforSW", "not a folder");
    EXPECT_TRUE(CBitmapHandler::GetBitmapFilePath(208).empty());
    EXPECT_EQ(m_Handler->CreateBitmapFileFromResource(208, 1.0, &path), E_FAIL);
    EXPECT_EQ(path, nullptr);
    EXPECT_TRUE(m_Handler->ComposeButtonBitmap(252, 22).empty());
    cGDIPImage image;
    // A proper image, so that only the folder can be the reason for the failure.
    ASSERT_TRUE(image.Create(4, 4, 1, 0x00FFFFFF, false));
    EXPECT_EQ(m_Handler->CreateBitmapFileFromImage(&image, &path), E_FAIL);
    EXPECT_TRUE(m_Handler->GetCreatedFiles().empty());
}

TEST_F(BitmapHandlerTest, AComposedButtonIsWrittenOncePerIdAndOverwritesTheResourcesFile)
{
    const std::wstring resource = Write(252);
    const std::wstring button = m_Handler->ComposeButtonBitmap(252, 22);
    EXPECT_EQ(button, resource);
    // The image is 20 pixels wide as a resource, so a width of 22 shows that the file was
    // replaced.
    EXPECT_EQ(ReadBmp(button).width, 22);
    EXPECT_EQ(ReadBmp(button).bits, 24);
    // Asked again at another size: the first file, not written again.
    std::filesystem::remove(button);
    // The cache looks at the id alone: neither the new size nor the missing file makes it compose
    // again.
    EXPECT_EQ(m_Handler->ComposeButtonBitmap(252, 44), button);
    EXPECT_FALSE(std::filesystem::exists(button));
    // One entry for the resource and one for the button, although both name the same file; the
    // cached answer adds none.
    EXPECT_EQ(m_Handler->GetCreatedFiles().size(), 2u);
}

TEST_F(BitmapHandlerTest, TheRunTimeImageIsWrittenOverOpaqueBlack)
{
    cGDIPImage image;
    ASSERT_TRUE(image.Create(165, 16, 2, 0x000000FF, false));
    CComBSTR path;
    ASSERT_EQ(m_Handler->CreateBitmapFileFromImage(&image, &path), S_OK);
    EXPECT_EQ(std::filesystem::path(path.m_str), RuntimeFolder() / "img_99999.bmp");
    const stBmpHeader header = ReadBmp(path.m_str);
    EXPECT_TRUE(header.valid);
    EXPECT_EQ(header.width, 165);
    EXPECT_EQ(header.bits, 24);
    // The call overwrites its out value without freeing it, so the earlier path is released first.
    path.Empty();
    cGDIPImage empty;
    EXPECT_EQ(m_Handler->CreateBitmapFileFromImage(&empty, &path), E_FAIL);
    EXPECT_EQ(m_Handler->CreateBitmapFileFromImage(nullptr, &path), E_FAIL);
}

TEST_F(BitmapHandlerTest, DisposeDeletesEveryFileWrittenOnceAndKeepsTheButtonCache)
{
    EXPECT_EQ(m_Handler->Dispose(), S_OK); // nothing written yet
    const std::wstring strip = Write(208);
    Write(208); // the same file listed twice: its second deletion fails silently
    const std::wstring button = m_Handler->ComposeButtonBitmap(256, 22);
    // Two writes of 208 and one button make three entries for two files.
    ASSERT_EQ(m_Handler->GetCreatedFiles().size(), 3u);
    EXPECT_EQ(m_Handler->Dispose(), S_OK);
    EXPECT_TRUE(m_Handler->GetCreatedFiles().empty());
    EXPECT_FALSE(std::filesystem::exists(strip));
    EXPECT_FALSE(std::filesystem::exists(button));
    EXPECT_EQ(m_Handler->Dispose(), S_OK);
    // The path is still answered from the cache although its file has been deleted.
    EXPECT_EQ(m_Handler->ComposeButtonBitmap(256, 22), button);
}

} // namespace
