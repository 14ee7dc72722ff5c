/*
 * Tests bitmaps through the flat Gdip functions and the Bitmap class: start-up, encoder list,
 * saving and loading, pixel locks, and the refusal of damaged files. The fixture starts the
 * library and gives each of its tests an empty folder; helpers build patterned bitmaps or raw file
 * bytes that travel through that folder and back. Pixels are compared through 32-bit locks,
 * whatever format the bitmap itself has. A bitmap takes one lock at a time, so each successful
 * lock must be undone before the next. The start-up test stays outside the fixture because it
 * needs a library that isn't running.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdiplus/gdiplusbitmap.h"

using namespace Gdiplus;

namespace
{

// Pairs one start of the library with one shutdown around each test, which keeps the start count
// at zero between tests.
class GdiplusTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GdiplusStartupInput input;
        // A fatal failure here makes the framework skip the test body, so no test runs without a
        // started library.
        ASSERT_EQ(GdiplusStartup(&m_Token, &input, nullptr), Ok);
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name are part of the folder name, so tests that run at the same time in
        // separate processes don't touch each other's files.
        m_Folder = std::filesystem::temp_directory_path() /
                   (std::string("zyldor_gdiplus_") + info->test_suite_name() + "_" + info->name());
        // Clears what a run that broke off before TearDown may have left.
        // SaveToAnUnknownEncoderOrFolderFailsWithoutAFile needs the folder to be empty.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        GdiplusShutdown(m_Token);
        std::filesystem::remove_all(m_Folder);
    }

    std::wstring Path(const std::string& name) const { return (m_Folder / name).wstring(); }
    std::wstring Write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary that closes at the end of this statement, so the content is on
        // disk before the path is handed out.
        std::ofstream(m_Folder / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return Path(name);
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(m_Folder / name, std::ios::binary);
        // A file that can't be opened gives an empty string, not an error.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ULONG_PTR m_Token = 0;
    std::filesystem::path m_Folder;
};

CLSID EncoderFor(const wchar_t* mime)
{
    UINT count = 0, size = 0;
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    // size counts bytes and covers the texts as well as the array of records, so the block can't
    // be sized from count alone.
    std::vector<std::uint8_t> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    EXPECT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
    // The MimeType pointers lead into block and die with it, but the Clsid is returned by value.
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(codecs[i].MimeType, mime) == 0)
            return codecs[i].Clsid;
    ADD_FAILURE() << "no encoder";
    return CLSID{};
}

// A bitmap of the format with a gradient pattern (alpha varying for the alpha format).
GpBitmap* MakePattern(INT w, INT h, PixelFormat format)
{
    // The caller owns the bitmap and must release it with GdipDisposeImage.
    GpBitmap* bitmap = nullptr;
    // Stride 0 and a null pixel pointer make the library allocate the memory itself.
    EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, 0, format, nullptr, &bitmap), Ok);
    BitmapData data;
    // Asking for 32 bits whatever the bitmap's own format lets one loop fill them all; the unlock
    // converts the pixels back.
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
    for (INT y = 0; y < h; ++y)
        for (INT x = 0; x < w; ++x)
        {
            // The bytes of a pixel lie in the order blue, green, red, alpha. Rows are reached
            // through Stride, not through the width.
            auto* p = static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride + 4 * x;
            // The casts keep the low 8 bits, so wide patterns wrap: x = 6 gives 240, but x = 15
            // gives 600 - 512 = 88.
            p[0] = std::uint8_t(x * 40);
            p[1] = std::uint8_t(y * 30);
            p[2] = std::uint8_t(x * y * 7 + 5);
            p[3] = std::uint8_t(255 - x * 10);
        }
    // The written pixels reach the bitmap with the unlock, so it must come before the bitmap is
    // used.
    EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
    return bitmap;
}

std::vector<std::uint8_t> Pixels(GpBitmap* bitmap)
{
    UINT w = 0, h = 0;
    GdipGetImageWidth(bitmap, &w);
    GdipGetImageHeight(bitmap, &h);
    BitmapData data;
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data), Ok);
    std::vector<std::uint8_t> out;
    for (UINT y = 0; y < h; ++y)
    {
        const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride;
        // Copies the 4 * w bytes that hold pixels and leaves out any padding, so that bitmaps with
        // different strides can still be compared.
        out.insert(out.end(), row, row + 4 * w);
    }
    GdipBitmapUnlockBits(bitmap, &data);
    return out;
}

// Writes v with its lowest byte first, as BMP needs it: 40 becomes 28 00 00 00 in hex. The string
// must already reach to at + 3.
void Put32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(v >> (8 * i));
}

// A BMP file header and 40-byte info header for the given fields (no pixel data).
std::string BmpHeader(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t offset)
{
    // 14 bytes of file header plus 40 of info header. Fields not set below stay zero, which for
    // the compression field means plain pixels.
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 10, offset);
    Put32(s, 14, 40);
    Put32(s, 18, std::uint32_t(w));
    // The cast keeps the bit pattern of a negative height: -2 is stored as FE FF FF FF, the mark
    // of an image whose top row comes first.
    Put32(s, 22, std::uint32_t(h));
    s[26] = 1;
    // One byte is enough for the bit depths used here (8, 24 and 32); the high byte of the field
    // stays zero.
    s[28] = char(bits);
    return s;
}

// The CRC-32 that PNG uses for its chunks, worked out bit by bit from the lowest bit up.
std::uint32_t Crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    // The unsigned type matters: as a negative char, A0 would be widened to FFFFFFA0 and spoil the
    // upper bits.
    for (unsigned char b : bytes)
    {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG with its header claiming another size, checksum repaired.
std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height)
{
    // PNG stores numbers with the highest byte first: 30000 is 0x7530 and becomes 00 00 75 30.
    for (int i = 0; i < 4; ++i)
    {
        png[16 + i] = char(width >> (24 - 8 * i));
        png[20 + i] = char(height >> (24 - 8 * i));
    }
    // The checksum covers the four letters of the chunk type and the 13 data bytes, from 12 to 28,
    // and is stored right behind them at 29. Without the repair a reader could refuse the file for
    // its checksum and never get to judge the size.
    const std::uint32_t crc = Crc32(png.substr(12, 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

} // namespace

TEST(GdiplusStartupTest, CountsStartsAndRefusesOtherVersions)
{
    GpBitmap* bitmap = nullptr;
    // This must be the first call, made while no start is in effect.
    EXPECT_EQ(GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat24bppRGB, nullptr, &bitmap), GdiplusNotInitialized);
    GdiplusStartupInput input;
    input.GdiplusVersion = 2;
    ULONG_PTR token = 0;
    EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
    input.GdiplusVersion = 1;
    ULONG_PTR first = 0, second = 0;
    ASSERT_EQ(GdiplusStartup(&first, &input, nullptr), Ok);
    ASSERT_EQ(GdiplusStartup(&second, &input, nullptr), Ok);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    // Two starts are open, so the first shutdown leaves the library running and the second one
    // stops it.
    GdiplusShutdown(first);
    EXPECT_TRUE(IsGdiplusStarted());
    GdiplusShutdown(second);
    EXPECT_FALSE(IsGdiplusStarted());
}

TEST_F(GdiplusTest, ListsOnlyTheEncodersItCanWrite)
{
    UINT count = 0, size = 0;
    ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    ASSERT_EQ(count, 3u);
    std::vector<std::uint8_t> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    // One byte less than the reported size must already be refused.
    EXPECT_EQ(GdipGetImageEncoders(count, size - 1, codecs), InsufficientBuffer);
    ASSERT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
    std::vector<std::wstring> mimes;
    for (UINT i = 0; i < count; ++i)
    {
        mimes.emplace_back(codecs[i].MimeType);
        // The texts lie inside the block.
        EXPECT_GE(reinterpret_cast<const std::uint8_t*>(codecs[i].MimeType), block.data());
        EXPECT_LT(reinterpret_cast<const std::uint8_t*>(codecs[i].MimeType), block.data() + size);
    }
    // The comparison includes the order of the list, not just its members.
    EXPECT_EQ(mimes, (std::vector<std::wstring>{L"image/bmp", L"image/jpeg", L"image/png"}));
}

TEST_F(GdiplusTest, PngAndBmpRoundTripExactlyWithAndWithoutAlpha)
{
    for (PixelFormat format : {PixelFormat24bppRGB, PixelFormat32bppARGB})
        for (const wchar_t* mime : {L"image/png", L"image/bmp"})
        {
            SCOPED_TRACE(testing::Message() << format << " " << std::string(mime, mime + std::wcslen(mime)));
            // At 7 pixels a 24-bit row has 21 bytes and is padded to 24, so a mistake in handling
            // the padding would show.
            GpBitmap* bitmap = MakePattern(7, 5, format);
            const CLSID clsid = EncoderFor(mime);
            // The ending says nothing about the format, so the load must tell PNG from BMP by the
            // content. All four rounds overwrite this one file.
            const std::wstring path = Path("image.out");
            ASSERT_EQ(GdipSaveImageToFile(bitmap, path.c_str(), &clsid, nullptr), Ok);
            GpBitmap* loaded = nullptr;
            ASSERT_EQ(GdipCreateBitmapFromFile(path.c_str(), &loaded), Ok);
            PixelFormat loadedFormat = 0;
            GdipGetImagePixelFormat(loaded, &loadedFormat);
            // The format must survive as well: a 24-bit image may not come back with an alpha
            // channel, nor lose one it had.
            EXPECT_EQ(loadedFormat, format);
            EXPECT_EQ(Pixels(loaded), Pixels(bitmap));
            GdipDisposeImage(loaded);
            GdipDisposeImage(bitmap);
        }
}

TEST_F(GdiplusTest, JpegRoundTripsClosely)
{
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(32, 24, 0, PixelFormat24bppRGB, nullptr, &bitmap), Ok);
    BitmapData data;
    ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    // The values rise to 31 * 8 = 248 and 23 * 10 = 230 and never wrap. JPEG blurs hard jumps,
    // such as those MakePattern makes in larger images, and the limit below would then be too
    // tight.
    for (INT y = 0; y < 24; ++y)
        for (INT x = 0; x < 32; ++x)
        {
            auto* p = static_cast<std::uint8_t*>(data.Scan0) + y * data.Stride + 3 * x;
            p[0] = std::uint8_t(x * 8);
            p[1] = std::uint8_t(y * 10);
            p[2] = 200;
        }
    GdipBitmapUnlockBits(bitmap, &data);
    const CLSID clsid = EncoderFor(L"image/jpeg");
    const std::wstring path = Path("image.jpg");
    ASSERT_EQ(GdipSaveImageToFile(bitmap, path.c_str(), &clsid, nullptr), Ok);
    GpBitmap* loaded = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(path.c_str(), &loaded), Ok);
    const std::vector<std::uint8_t> a = Pixels(bitmap), b = Pixels(loaded);
    ASSERT_EQ(a.size(), b.size());
    double difference = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference += std::abs(int(a[i]) - int(b[i]));
    // The mean runs over 32 * 24 * 4 = 3072 bytes. A quarter of them are alpha, opaque in both
    // images, and add nothing to the difference.
    EXPECT_LT(difference / double(a.size()), 3.0);
    GdipDisposeImage(loaded);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusTest, LockConvertsFormatsAndChecksItsArguments)
{
    GpBitmap* bitmap = MakePattern(4, 3, PixelFormat24bppRGB);
    BitmapData data;
    // It starts at x = 2 and is 3 wide, so it ends at 5 in a bitmap 4 pixels wide.
    const Rect outside(2, 1, 3, 1);
    EXPECT_EQ(GdipBitmapLockBits(bitmap, &outside, ImageLockModeRead, PixelFormat24bppRGB, &data), InvalidParameter);
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, 0x12345, &data), InvalidParameter);

    const Rect inner(1, 1, 2, 2);
    // This also shows that the two refused calls above left no lock behind.
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &inner, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data),
              Ok);
    BitmapData second;
    EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat24bppRGB, &second), WrongState);
    auto* p = static_cast<std::uint8_t*>(data.Scan0);
    EXPECT_EQ(p[3], 0xFF) << "a format without alpha reads as opaque";
    // The locked area starts at (1, 1), so its first pixel is that pixel of the bitmap.
    p[0] = 1;
    p[1] = 2;
    p[2] = 3;
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);

    ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    // 4 pixels of 3 bytes make 12, already a multiple of 4, so no padding is added.
    EXPECT_EQ(data.Stride, 12);
    // One row down and one pixel of 3 bytes to the right is (1, 1), the pixel changed through the
    // first lock.
    const auto* q = static_cast<const std::uint8_t*>(data.Scan0) + data.Stride + 3;
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[1], 2);
    EXPECT_EQ(q[2], 3);
    GdipBitmapUnlockBits(bitmap, &data);
    GdipDisposeImage(bitmap);
}

TEST_F(GdiplusTest, BitmapOverCallersMemoryWritesThrough)
{
    // Two rows of 8 bytes, matching the stride passed below. The memory is declared before the
    // bitmap and so outlives it.
    std::vector<std::uint8_t> memory(8 * 2, 0);
    Bitmap bitmap(2, 2, 8, PixelFormat32bppARGB, memory.data());
    BitmapData data;
    ASSERT_EQ(bitmap.LockBits(nullptr, ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
    std::memset(data.Scan0, 0x40, 3);
    ASSERT_EQ(bitmap.UnlockBits(&data), Ok);
    EXPECT_EQ(memory[0], 0x40);
    EXPECT_EQ(memory[2], 0x40);
    // The lock had no alpha, so the unlock writes the pixel as opaque although the memory held 0
    // there.
    EXPECT_EQ(memory[3], 0xFF);
    EXPECT_EQ(bitmap.GetWidth(), 2u);
}

TEST_F(GdiplusTest, ReadsPalettedAndTopDownBitmaps)
{
    // 3 x 2, 8 bits, two palette entries; rows padded to 4 bytes; stored bottom-up.
    std::string file = BmpHeader(3, 2, 8, 54 + 8);
    Put32(file, 46, 2);
    // The length is given because the text contains zero bytes, which would otherwise end it
    // early.
    file += std::string("\x10\x20\x30\x00\xA0\xB0\xC0\x00", 8);
    file += std::string("\x00\x01\x00\x00", 4); // bottom row
    file += std::string("\x01\x01\x01\x00", 4); // top row
    Bitmap paletted(Write("p.bmp", file).c_str());
    ASSERT_EQ(paletted.GetLastStatus(), Ok);
    BitmapData data;
    ASSERT_EQ(paletted.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    const auto* top = static_cast<const std::uint8_t*>(data.Scan0);
    const auto* bottom = top + data.Stride;
    // The top row is stored last and holds index 1 throughout, so it shows the second entry, A0.
    // The bottom row starts with index 0, 10, followed by index 1 at byte 3.
    EXPECT_EQ(top[0], 0xA0);
    EXPECT_EQ(bottom[0], 0x10);
    EXPECT_EQ(bottom[3], 0xA0);
    paletted.UnlockBits(&data);

    // With the negative height the first stored row is the top one. One pixel takes 3 bytes plus
    // one of padding.
    std::string topDown = BmpHeader(1, -2, 24, 54);
    topDown += std::string("\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    Bitmap second(Write("t.bmp", topDown).c_str());
    ASSERT_EQ(second.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(static_cast<const std::uint8_t*>(data.Scan0)[0], 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(data.Scan0)[data.Stride], 4);
    second.UnlockBits(&data);
}

TEST_F(GdiplusTest, DamagedAndHostileFilesFailClearly)
{
    GpBitmap* good = MakePattern(16, 16, PixelFormat24bppRGB);
    const CLSID png = EncoderFor(L"image/png");
    ASSERT_EQ(GdipSaveImageToFile(good, Path("good.png").c_str(), &png, nullptr), Ok);
    GdipDisposeImage(good);
    const std::string bytes = Read("good.png");
    GpBitmap* photo = MakePattern(16, 16, PixelFormat24bppRGB);
    const CLSID jpeg = EncoderFor(L"image/jpeg");
    ASSERT_EQ(GdipSaveImageToFile(photo, Path("good.jpg").c_str(), &jpeg, nullptr), Ok);
    GdipDisposeImage(photo);
    // The frame header claims 8000 x 8000 pixels, far more than a file of this size can code.
    std::string hugeJpeg = Read("good.jpg");
    // FF C0 starts the JPEG frame header. Two bytes of length and one of precision follow the
    // marker, which puts the height at 5 and 6 and the width at 7 and 8.
    const std::size_t frame = hugeJpeg.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    hugeJpeg[frame + 5] = hugeJpeg[frame + 7] = char(8000 >> 8);
    hugeJpeg[frame + 6] = hugeJpeg[frame + 8] = char(8000 & 0xFF);

    // A huge declared size in the PNG header (IHDR width and height at bytes 16..23); its
    // checksum no longer matches either, so any failure will do.
    std::string huge = bytes;
    // The two low bytes keep the real 16, so the claimed width and height are both 0x007F0010,
    // over 8 million.
    huge[16] = huge[20] = 0x00;
    huge[17] = huge[21] = 0x7F;

    // 60000 * 3 bytes per row times 60000 rows is 10.8 billion, more than 32 bits can hold. In the
    // next header a single row of 0x7FFFFFFF * 4 bytes is already too large.
    std::string hugeBmp = BmpHeader(60000, 60000, 24, 54);
    std::string overflowBmp = BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 32, 54);
    // The header calls for 100 rows of 300 bytes, 30000 in all, but just 100 bytes follow.
    std::string shortBmp = BmpHeader(100, 100, 24, 54) + std::string(100, '\0');
    // The codes tell the causes apart: OutOfMemory for sizes that are too large, InvalidParameter
    // for data that breaks off, UnknownImageFormat for content that matches no format.
    const struct
    {
        const char* name;
        std::string content;
        Status status; // Ok: any failure
    } cases[] = {
        {"truncated.png", bytes.substr(0, bytes.size() / 2), InvalidParameter},
        {"huge.png", huge, Ok},
        {"huge.bmp", hugeBmp, OutOfMemory},
        {"huge.jpg", hugeJpeg, OutOfMemory},
        {"beyond_limits.png", WithPngSize(bytes, 30000, 30000), OutOfMemory},
        {"beyond_file.png", WithPngSize(bytes, 8000, 8000), OutOfMemory},
        {"overflow.bmp", overflowBmp, OutOfMemory},
        {"short.bmp", shortBmp, InvalidParameter},
        {"text.png", "just some text", UnknownImageFormat},
        {"empty.bmp", "", UnknownImageFormat},
        {"truncated.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), InvalidParameter},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as a non-null dummy so that the last check in the loop proves the failing call
        // itself set the pointer to null.
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
        const Status status = GdipCreateBitmapFromFile(Write(c.name, c.content).c_str(), &bitmap);
        EXPECT_NE(status, Ok);
        if (c.status != Ok)
        {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_EQ(bitmap, nullptr);
    }
    GpBitmap* missing = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromFile(Path("missing.png").c_str(), &missing), FileNotFound);

    // A constructor can't return a status, so the object keeps it for GetLastStatus. The failed
    // lock below must not replace it: the first cause, FileNotFound, is still reported.
    Bitmap failed(Path("missing.png").c_str());
    EXPECT_EQ(failed.GetWidth(), 0u);
    BitmapData data;
    EXPECT_NE(failed.LockBits(nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
    EXPECT_EQ(failed.GetLastStatus(), FileNotFound);
}

TEST_F(GdiplusTest, SaveToAnUnknownEncoderOrFolderFailsWithoutAFile)
{
    GpBitmap* bitmap = MakePattern(2, 2, PixelFormat24bppRGB);
    const CLSID unknown = {0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    EXPECT_NE(GdipSaveImageToFile(bitmap, Path("x.gif").c_str(), &unknown, nullptr), Ok);
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "x.gif"));
    const CLSID png = EncoderFor(L"image/png");
    EXPECT_EQ(GdipSaveImageToFile(bitmap, Path("no/such/folder.png").c_str(), &png, nullptr), Win32Error);
    // Neither failed save may leave anything behind, be it a partial file or the folders of the
    // second path.
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder));
    GdipDisposeImage(bitmap);
}
