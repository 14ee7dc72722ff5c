/*
 * Writes small BMP files to disk, loads them through LoadImageW and checks the bitmap handle, the
 * description GetObjectW gives, or the error left behind. MakeBmp builds a valid image in memory,
 * whose bytes a test may damage before Write puts them in a folder of the test's own and Load
 * opens the result. Pixel bytes count up from 0, so a value read back shows which file offset it
 * came from.
 */
#include "platform/win32/bitmap.h"

#include "platform/win32/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Stores the value low byte first, as BMP headers need: 60000, or 0xEA60, becomes 60 EA 00 00. It
// overwrites and never grows the vector, so at + 4 must not pass the end.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(v >> (8 * i));
}

// An uncompressed BMP whose pixel bytes are their own offsets into the pixel data.
std::vector<std::uint8_t> MakeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits)
{
    // Rows are rounded up to a multiple of four bytes. For 3 pixels of 24 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes of which 9 are pixels.
    const std::uint32_t stride = (std::uint32_t(width) * bits + 31) / 32 * 4;
    // A negative height marks a top-down image, so the size is worked out from its magnitude while
    // the header keeps the sign.
    const std::uint32_t data = stride * std::uint32_t(height < 0 ? -height : height);
    // 54 is the 14-byte file header plus the 40-byte info header. The fields left at zero include
    // the compression at offset 30, where 0 means uncompressed.
    std::vector<std::uint8_t> bytes(54 + data, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, std::uint32_t(bytes.size()));
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, std::uint32_t(width));
    Put32(bytes, 22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = std::uint8_t(bits);
    for (std::uint32_t i = 0; i < data; ++i)
        bytes[54 + i] = std::uint8_t(i);
    return bytes;
}

class BitmapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files, and TearDown removes the whole folder.
        m_Folder = fs::temp_directory_path() / ("zyldor_bitmap_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    std::wstring Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        const fs::path path = m_Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can open the returned path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return Utf8ToWide(path.string());
    }

    static HBITMAP Load(const std::wstring& path)
    {
        // Width and height of 0 ask for the image's own size.
        return static_cast<HBITMAP>(
            LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    }

    fs::path m_Folder;
};

TEST_F(BitmapTest, BottomUpFileKeepsItsRowsInTheFilesOrderWithTheirPadding)
{
    // 3 pixels of 3 bytes: rows of 12 bytes, the last three padding.
    HBITMAP bitmap = Load(Write("good.bmp", MakeBmp(3, 2, 24)));
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof(description), &description), int(sizeof(description)));
    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmWidthBytes, 12);
    EXPECT_EQ(description.bmBitsPixel, 24);
    EXPECT_EQ(description.bmPlanes, 1);
    const auto* bits = static_cast<const std::uint8_t*>(description.bmBits);
    // As a DIB section: the file's first row, the image's bottom one, comes first, so a texture made
    // from the bits has its rows where OpenGL puts them.
    EXPECT_EQ(bits[0], 0);
    // Offset 8 is the last pixel byte of the first row and offset 12 the first byte of the second.
    // Finding 12 there shows that the three padding bytes were kept.
    EXPECT_EQ(bits[8], 8);
    EXPECT_EQ(bits[12], 12);
    // A buffer one byte too small gets 0 back and not a partial description.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description) - 1, &description), 0);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), 0);
}

TEST_F(BitmapTest, TopDownFileKeepsItsRows)
{
    HBITMAP bitmap = Load(Write("topdown.bmp", MakeBmp(2, -2, 32)));
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    ASSERT_NE(GetObjectW(bitmap, sizeof(description), &description), 0);
    // The height is reported as positive, so the sign in the file is not visible here. Rows are 2
    // * 4 = 8 bytes, and offset 8 holding 8 shows that the second row of the file is still second.
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmBitsPixel, 32);
    EXPECT_EQ(static_cast<const std::uint8_t*>(description.bmBits)[8], 8);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(BitmapTest, ModuleResourceIsTheFileBesideTheModule)
{
    HMODULE program = nullptr;
    // With this flag the second argument is an address inside the wanted module and not a name. A
    // function of this test serves, which gives the test program itself.
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&MakeBmp), &program));
    wchar_t path[4096] = {};
    ASSERT_GT(GetModuleFileNameW(program, path, 4096), 0u);
    const fs::path beside = fs::path(WideToUtf8(path)).parent_path() / (std::to_string(::getpid()) + ".bmp");
    std::vector<std::uint8_t> bytes = MakeBmp(4, 4, 24);
    std::ofstream(beside, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::wstring name = Utf8ToWide(std::to_string(::getpid()));
    HANDLE named = LoadImageW(program, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    // Removed before the assertion, since a failing ASSERT leaves the test at once and this file
    // lies outside the folder TearDown cleans up.
    fs::remove(beside);
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(DeleteObject(static_cast<HBITMAP>(named)));
    // MAKEINTRESOURCEW packs a number into the pointer argument, so it must not be read as a
    // string.
    EXPECT_EQ(LoadImageW(program, MAKEINTRESOURCEW(65535), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

struct stBadFile
{
    // Shown when a case fails; spoil then damages a valid image in place, so a case differs from a
    // loadable file only in what it changes.
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

// Each fails cleanly: no crash, no allocation of the size the header claims.
TEST_F(BitmapTest, BadFilesFailWithInvalidData)
{
    // The starting image has 4 rows of 12 bytes, 54 + 48 = 102 in all, so losing one byte already
    // leaves the pixels incomplete. Several values aim at 32-bit arithmetic: sides of 60000 need
    // 180000 * 60000 bytes, past 4 GiB; a height of 0x80000000 has no positive counterpart; and a
    // pixel offset of 0xFFFFFFF0 plus 48 wraps round to 32, which would seem to lie within the
    // file.
    const stBadFile cases[] = {
        {"truncated pixels", [](std::vector<std::uint8_t>& b) { b.resize(b.size() - 1); }},
        {"truncated header", [](std::vector<std::uint8_t>& b) { b.resize(40); }},
        {"huge sides", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 60000), Put32(b, 22, 60000); }},
        {"sides past the limit", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0x7FFFFFFF), Put32(b, 22, 1); }},
        {"most negative height", [](std::vector<std::uint8_t>& b) { Put32(b, 22, 0x80000000u); }},
        {"zero width", [](std::vector<std::uint8_t>& b) { Put32(b, 18, 0); }},
        {"pixels past the end", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"pixels inside the header", [](std::vector<std::uint8_t>& b) { Put32(b, 10, 20); }},
        {"huge info header", [](std::vector<std::uint8_t>& b) { Put32(b, 14, 0xFFFFFFFFu); }},
        {"not a BMP", [](std::vector<std::uint8_t>& b) { b[0] = 'X'; }},
        {"16 bits", [](std::vector<std::uint8_t>& b) { b[28] = 16; }},
        {"run-length coded", [](std::vector<std::uint8_t>& b) { b[30] = 1; }},
    };
    for (const stBadFile& c : cases)
    {
        std::vector<std::uint8_t> bytes = MakeBmp(4, 4, 24);
        c.spoil(bytes);
        // Cleared for each case, so the error code left by the previous one cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(Load(Write("bad.bmp", bytes)), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA) << c.name;
    }
}

TEST_F(BitmapTest, MissingFileAndUnsupportedRequests)
{
    EXPECT_EQ(Load(Utf8ToWide((m_Folder / "none.bmp").string())), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    const std::wstring good = Write("good.bmp", MakeBmp(2, 2, 24));
    EXPECT_EQ(LoadImageW(nullptr, good.c_str(), 1 /* IMAGE_ICON */, 0, 0, LR_LOADFROMFILE), nullptr);
    // The file is 2 x 2, so this asks for scaling, which is refused and not ignored.
    EXPECT_EQ(LoadImageW(nullptr, good.c_str(), IMAGE_BITMAP, 16, 16, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(DeleteObject(static_cast<HBITMAP>(nullptr)));
}

} // namespace
