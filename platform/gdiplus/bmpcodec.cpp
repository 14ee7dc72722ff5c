// Windows bitmap files: uncompressed 1, 4, 8, 24 and 32 bits a pixel (32 also with bit fields)
// are read; 24-bit files are written, and 32-bit files with an alpha mask for bitmaps with alpha.
#include <array>
#include <cstring>
#include <vector>

#include "platform/gdiplus/gpbitmap.h"
#include "platform/gdiplus/imagecodecs.h"

namespace Gdiplus
{

namespace
{

constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV4HeaderSize = 108;

// The last byte is widened first because 0x80 << 24 would not fit a signed int.
std::uint32_t Read32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// A channel's value from a masked pixel word, scaled to 8 bits.
struct stChannel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t maximum = 0;

    // Mask 0x3FF00000 gives shift 20 and maximum 1023. A zero mask has to return early, as the
    // search for its lowest set bit would find none to stop at.
    explicit stChannel(std::uint32_t m) : mask(m)
    {
        if (mask == 0)
            return;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        maximum = mask >> shift;
    }
    std::uint8_t Get(std::uint32_t word, std::uint8_t fallback) const
    {
        if (maximum == 0)
            return fallback;
        // Half of maximum is added to round to nearest: 512 of 1023 becomes (130560 + 511) / 1023
        // = 128. The product needs 64 bits, as a mask may cover the whole word.
        return static_cast<std::uint8_t>((std::uint64_t((word & mask) >> shift) * 255 + maximum / 2) / maximum);
    }
};

bool ReadExactly(std::FILE* file, void* data, std::size_t n) { return std::fread(data, 1, n, file) == n; }

} // namespace

// Expects the file to be positioned at its start. out is set only in the last step, so a failure
// leaves it as it was.
Status DecodeBmp(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out)
{
    std::uint8_t head[kFileHeaderSize + kV4HeaderSize] = {};
    // 14 + 12 bytes is the shortest pair of headers; the first read takes 18 bytes, just enough to
    // learn the length of the second header.
    if (fileSize < kFileHeaderSize + 12 || !ReadExactly(file, head, kFileHeaderSize + 4))
        return InvalidParameter;
    const std::uint32_t dataOffset = Read32(head + 10);
    const std::uint32_t infoSize = Read32(head + kFileHeaderSize);
    if (infoSize != 12 && infoSize < kInfoHeaderSize)
        return UnknownImageFormat;
    // A longer header is read only as far as the buffer goes; later seeks use infoSize or
    // dataOffset, so the rest is skipped.
    const std::uint32_t stored = infoSize < kV4HeaderSize ? infoSize : kV4HeaderSize;
    if (!ReadExactly(file, head + kFileHeaderSize + 4, stored - 4))
        return InvalidParameter;
    const std::uint8_t* info = head + kFileHeaderSize;

    std::int64_t width, height;
    std::uint32_t bits, compression = kRgb;
    if (infoSize == 12)
    {
        width = Read16(info + 4);
        height = Read16(info + 6);
        bits = Read16(info + 10);
    }
    else
    {
        width = static_cast<std::int32_t>(Read32(info + 4));
        height = static_cast<std::int32_t>(Read32(info + 8));
        bits = Read16(info + 14);
        compression = Read32(info + 16);
    }
    // A negative height means that the top row comes first. In 64 bits, even -2147483648 can be
    // negated.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (!GpBitmap::IsAcceptableSize(width, height))
        return width <= 0 || height <= 0 ? InvalidParameter : OutOfMemory;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!(paletted || bits == 24 || bits == 32) || !(compression == kRgb || (compression == kBitFields && bits == 32)))
        return UnknownImageFormat;

    // Masks: in the header from version 3 on, else in the three words after a 40-byte header.
    std::uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
    if (compression == kBitFields)
    {
        std::uint8_t extra[12];
        // With a 40-byte header the file now stands at byte 54, right at the masks, so this must
        // come before any seek.
        if (infoSize >= 52)
            std::memcpy(extra, info + 40, 12);
        else if (!ReadExactly(file, extra, 12))
            return InvalidParameter;
        for (int i = 0; i < 3; ++i)
            masks[i] = Read32(extra + 4 * i);
        // Otherwise masks[3] stays 0 and the result is a 24-bit bitmap.
        if (infoSize >= 56)
            masks[3] = Read32(info + 52);
    }

    // Zeroed and sized for 8-bit indices, so an index beyond the stored colours reads black
    // instead of leaving the array.
    std::array<std::uint8_t, 4 * 256> palette{};
    if (paletted)
    {
        const std::uint32_t entrySize = infoSize == 12 ? 3 : 4;
        std::uint32_t colours = infoSize == 12 ? 0 : Read32(info + 32);
        // A count of 0 stands for the full table, 16 entries at 4 bits; a larger count is cut to
        // that, which keeps the copy inside palette.
        if (colours == 0 || colours > (1u << bits))
            colours = 1u << bits;
        const long long paletteStart = kFileHeaderSize + infoSize;
        if (paletteStart + std::int64_t(colours) * entrySize > fileSize ||
            std::fseek(file, static_cast<long>(paletteStart), SEEK_SET) != 0)
            return InvalidParameter;
        std::vector<std::uint8_t> entries(std::size_t(colours) * entrySize);
        if (!ReadExactly(file, entries.data(), entries.size()))
            return InvalidParameter;
        for (std::uint32_t i = 0; i < colours; ++i)
            std::memcpy(&palette[4 * i], &entries[std::size_t(i) * entrySize], 3);
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    const std::uint64_t rowBytes = ((std::uint64_t(width) * bits + 31) / 32) * 4;
    // Checked before the bitmap is allocated, so a header that claims more pixels than the file
    // holds costs no bitmap memory.
    if (dataOffset < kFileHeaderSize + 12 ||
        std::uint64_t(dataOffset) + rowBytes * std::uint64_t(height) > std::uint64_t(fileSize))
        return InvalidParameter;
    if (std::fseek(file, static_cast<long>(dataOffset), SEEK_SET) != 0)
        return InvalidParameter;

    const bool alpha = bits == 32 && masks[3] != 0;
    const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    auto bitmap = std::make_unique<GpBitmap>(std::uint32_t(width), std::uint32_t(height), format);
    const stChannel red(masks[0]), green(masks[1]), blue(masks[2]), opacity(masks[3]);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int64_t y = 0; y < height; ++y)
    {
        if (!ReadExactly(file, row.data(), row.size()))
            return InvalidParameter;
        std::uint8_t* target = bitmap->GetRow(std::uint32_t(topDown ? y : height - 1 - y));
        for (std::int64_t x = 0; x < width; ++x)
        {
            std::uint8_t b, g, r, a = 0xFF;
            if (paletted)
            {
                const std::uint64_t bit = std::uint64_t(x) * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x
                // = 1 by 0.
                const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                b = palette[4 * index];
                g = palette[4 * index + 1];
                r = palette[4 * index + 2];
            }
            else if (bits == 24)
            {
                b = row[3 * x];
                g = row[3 * x + 1];
                r = row[3 * x + 2];
            }
            else
            {
                const std::uint32_t word = Read32(&row[4 * x]);
                r = red.Get(word, 0);
                g = green.Get(word, 0);
                b = blue.Get(word, 0);
                a = opacity.Get(word, 0xFF);
            }
            std::uint8_t* p = target + x * GetPixelFormatBytes(format);
            p[0] = b;
            p[1] = g;
            p[2] = r;
            // A 24-bit target has 3 bytes a pixel, so a fourth would hit the next pixel or run
            // past the last one.
            if (alpha)
                p[3] = a;
        }
    }
    out = std::move(bitmap);
    return Ok;
}

bool EncodeBmp(std::FILE* file, GpBitmap& bitmap)
{
    const bool alpha = bitmap.GetFormat() == PixelFormat32bppARGB;
    const PixelFormat format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    const std::uint32_t bytes = GetPixelFormatBytes(format);
    BitmapData data;
    // From here to Unlock there must be no early return; a failed write ends the loop through
    // written instead.
    if (bitmap.Lock(nullptr, ImageLockModeRead, format, data) != Ok)
        return false;
    const std::uint32_t infoSize = alpha ? kV4HeaderSize : kInfoHeaderSize;
    const std::uint32_t rowBytes = (data.Width * bytes + 3) & ~3u;
    const std::uint32_t offset = kFileHeaderSize + infoSize;
    const std::uint64_t total = offset + std::uint64_t(rowBytes) * data.Height;
    std::uint8_t head[kFileHeaderSize + kV4HeaderSize] = {};
    head[0] = 'B';
    head[1] = 'M';
    // The field has 32 bits; a file of 4 GiB or more gets 0.
    Put32(head + 2, total > UINT32_MAX ? 0 : std::uint32_t(total));
    Put32(head + 10, offset);
    std::uint8_t* info = head + kFileHeaderSize;
    Put32(info, infoSize);
    Put32(info + 4, data.Width);
    Put32(info + 8, data.Height);
    Put16(info + 12, 1);
    Put16(info + 14, static_cast<std::uint16_t>(bytes * 8));
    Put32(info + 16, alpha ? kBitFields : kRgb);
    Put32(info + 20, rowBytes * data.Height);
    Put32(info + 24, 3780); // 96 dots per inch
    Put32(info + 28, 3780);
    // Words are stored low byte first, so these masks match the byte order blue, green, red,
    // alpha.
    if (alpha)
    {
        Put32(info + 40, 0x00FF0000);
        Put32(info + 44, 0x0000FF00);
        Put32(info + 48, 0x000000FF);
        Put32(info + 52, 0xFF000000);
        Put32(info + 56, 0x73524742); // 'sRGB'
    }
    bool written = std::fwrite(head, 1, offset, file) == offset;
    // Starts as zeros and only its first Width * bytes are overwritten, so the padding is written
    // as zeros.
    std::vector<std::uint8_t> row(rowBytes, 0);
    // Goes from the last row to the first, as a positive height asks. The decrement sits in the
    // condition because y is unsigned, and a test for y >= 0 would never end the loop.
    for (std::uint32_t y = data.Height; written && y-- > 0;)
    {
        std::memcpy(row.data(), static_cast<const std::uint8_t*>(data.Scan0) + std::intptr_t(y) * data.Stride,
                    std::size_t(data.Width) * bytes);
        written = std::fwrite(row.data(), 1, rowBytes, file) == rowBytes;
    }
    bitmap.Unlock(data);
    return written;
}

} // namespace Gdiplus
