// Bitmaps loaded from BMP files beside a module or named by path, kept as a DIB section keeps them
// (the file's rows in the file's order: bottom-up unless the height is negative) in memory that
// the handle owns until DeleteObject.
#include "platform/win32/bitmap.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;
// Bounds every side so that sizes computed from them stay far inside 64 bits.
constexpr std::int64_t kMaxSide = 1 << 16;

// The address of the handle member is the HBITMAP given to callers, so a loaded bitmap must stay
// at one place in memory; it therefore lives behind a unique_ptr.
struct stLoadedBitmap
{
    HBITMAP__ handle{};
    std::vector<std::uint8_t> bits;
};

// Guards LoadedBitmaps(); each function that touches the map takes this lock first.
std::mutex& BitmapsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Each key points into the value it maps to, so erasing an entry ends the handle and its pixels
// together.
std::map<HBITMAP, std::unique_ptr<stLoadedBitmap>>& LoadedBitmaps()
{
    static std::map<HBITMAP, std::unique_ptr<stLoadedBitmap>> bitmaps;
    return bitmaps;
}

// Little-endian whatever the host's byte order or the alignment: bytes 36 00 00 00 (hex) give 54.
// Nothing is bounds-checked here, so the caller must know that at + 3 lies inside the data.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The bitmap of a BMP file's bytes; null when any header value disagrees with the data.
std::unique_ptr<stLoadedBitmap> DecodeBmp(const std::vector<std::uint8_t>& file)
{
    // At least 54 bytes are needed: the fixed-offset reads below end at byte 34, and the
    // subtraction from file.size() cannot wrap.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return nullptr;
    const std::uint32_t pixelOffset = ReadU32(file, 10);
    const std::uint32_t infoSize = ReadU32(file, 14);
    // Longer info headers pass too; their extra fields are ignored.
    if (infoSize < kInfoHeaderSize || infoSize > file.size() - kFileHeaderSize)
        return nullptr;
    // The cast to 32 bits recovers the sign, and the 64-bit result lets even the lowest 32-bit
    // height be negated without overflow.
    const std::int64_t width = std::int32_t(ReadU32(file, 18));
    const std::int64_t signedHeight = std::int32_t(ReadU32(file, 22));
    const std::uint16_t planes = ReadU16(file, 26);
    const std::uint16_t bitsPerPixel = ReadU16(file, 28);
    const std::uint32_t compression = ReadU32(file, 30);
    const std::int64_t height = signedHeight > 0 ? signedHeight : -signedHeight;
    if (width <= 0 || width > kMaxSide || height == 0 || height > kMaxSide || planes != 1 ||
        (bitsPerPixel != 24 && bitsPerPixel != 32) || compression != kBiRgb)
        return nullptr;
    // Rows are padded to whole 32-bit words in the file and in memory alike.
    const std::int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    // For a width of 3 at 24 bits, 72 bits round up to a stride of 12 bytes, 3 of them padding; 2
    // rows then take 24 bytes.
    const std::int64_t pixelBytes = stride * height;
    // The offset is tested against the file size first, so the remaining length is not negative.
    // Bytes after the pixels are accepted.
    if (pixelOffset < kFileHeaderSize + infoSize || std::int64_t(pixelOffset) > std::int64_t(file.size()) ||
        pixelBytes > std::int64_t(file.size()) - std::int64_t(pixelOffset))
        return nullptr;
    auto bitmap = std::make_unique<stLoadedBitmap>();
    bitmap->bits.assign(file.begin() + pixelOffset, file.begin() + pixelOffset + std::ptrdiff_t(pixelBytes));
    // Set only once bits has its final storage, since the handle keeps a raw pointer into it. The
    // height loses its sign here, so the handle does not tell the row order.
    bitmap->handle = {std::int32_t(width), std::int32_t(height), bitsPerPixel, std::int32_t(stride),
                      bitmap->bits.data()};
    return bitmap;
}

// The file of a module's bitmap resource; empty when the module is unknown.
fs::path ResourceFile(HINSTANCE module, LPCWSTR name)
{
    wchar_t modulePath[4096] = {};
    // A result that fills the buffer means a truncated path, which is refused like a failure.
    const DWORD length = GetModuleFileNameW(module, modulePath, 4096);
    if (length == 0 || length >= 4096)
        return {};
    // Resource id 101 becomes "101.bmp".
    const std::wstring stem = IS_INTRESOURCE(name) ? std::to_wstring(reinterpret_cast<std::uintptr_t>(name)) : name;
    return fs::path(WideToUtf8(std::wstring_view(modulePath, length))).parent_path() / WideToUtf8(stem + L".bmp");
}

} // namespace

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags)
{
    const bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    // A small integer in place of a path must be refused here, as PathFromWide would get it as a
    // pointer.
    if (type != IMAGE_BITMAP || cx != 0 || cy != 0 || !name || (fromFile && IS_INTRESOURCE(name)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const fs::path path = fromFile ? PathFromWide(name) : ResourceFile(module, name);
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
    {
        SetLastError(fromFile ? ERROR_FILE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    std::unique_ptr<stLoadedBitmap> bitmap = DecodeBmp(bytes);
    if (!bitmap)
    {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Taken before the move: emplace moves the unique_ptr, not the bitmap it owns, so the address
    // stays valid. Reading and decoding are done before the lock is taken.
    HBITMAP handle = &bitmap->handle;
    std::lock_guard lock(BitmapsMutex());
    LoadedBitmaps().emplace(handle, std::move(bitmap));
    return handle;
}

int GetObjectW(HBITMAP bitmap, int size, LPVOID out)
{
    if (!out || size < int(sizeof(BITMAP)))
        return 0;
    std::lock_guard lock(BitmapsMutex());
    // The pointer is only looked up until it proves to be a live handle, so a deleted or foreign
    // one is not dereferenced. The lock, held to the end, keeps DeleteObject from freeing it
    // meanwhile.
    if (LoadedBitmaps().count(bitmap) == 0)
        return 0;
    BITMAP description{};
    description.bmWidth = bitmap->width;
    description.bmHeight = bitmap->height;
    description.bmWidthBytes = bitmap->stride;
    description.bmPlanes = 1;
    description.bmBitsPixel = WORD(bitmap->bitsPerPixel);
    description.bmBits = bitmap->bits;
    std::memcpy(out, &description, sizeof(description));
    return int(sizeof(description));
}

// Any bmBits pointer obtained through GetObjectW dangles after this. A null or already deleted
// handle is not in the map and gives FALSE.
BOOL DeleteObject(HBITMAP bitmap)
{
    std::lock_guard lock(BitmapsMutex());
    return LoadedBitmaps().erase(bitmap) > 0 ? TRUE : FALSE;
}
