// JPEG through libjpeg. Its errors arrive by longjmp, so the state that must survive one lives in
// a record reached through a pointer that is set before setjmp and never changed after it.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/gdiplus/gpbitmap.h"
#include "platform/gdiplus/imagecodecs.h"

// After the platform headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace Gdiplus
{

namespace
{

struct stJpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Warnings (corrupt or truncated data that libjpeg would paper over) fail the decode.
    int warnings;
};

void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<stJpegErrors*>(info->err)->jump, 1); }

void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        ++reinterpret_cast<stJpegErrors*>(info->err)->warnings;
}

struct stJpegDecode
{
    jpeg_decompress_struct info;
    stJpegErrors errors;
    std::vector<std::uint8_t> pixels;
    std::uint32_t stride = 0;
    Status failure = InvalidParameter;
};

struct stJpegEncode
{
    jpeg_compress_struct info;
    stJpegErrors errors;
};

void InstallErrors(stJpegErrors& errors)
{
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    errors.warnings = 0;
}

// Runs the decode; false after an error or warning. Only the record changes after setjmp.
bool RunDecode(stJpegDecode* const state, std::FILE* file, long long fileSize)
{
    jpeg_decompress_struct& info = state->info;
    if (setjmp(state->errors.jump))
        return false;
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
    {
        state->failure = UnknownImageFormat;
        return false;
    }
    // Every 8 x 8 block of the first component costs at least one bit with Huffman coding, which
    // bounds the pixels a file of this size can really hold; arithmetic coding gets more room.
    const std::uint64_t pixelsPerByte = info.arith_code ? 65536 : 1024;
    if (!GpBitmap::IsAcceptableSize(info.image_width, info.image_height) || fileSize <= 0 ||
        std::uint64_t(info.image_width) * info.image_height > std::uint64_t(fileSize) * pixelsPerByte + (1u << 20))
    {
        state->failure = OutOfMemory;
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
        return false;
    state->stride = (info.output_width * 3 + 3) & ~3u;
    state->pixels.assign(std::size_t(state->stride) * info.output_height, 0);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = state->pixels.data() + std::size_t(state->stride) * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&info);
    return state->errors.warnings == 0;
}

bool RunEncode(stJpegEncode* const state, std::FILE* file, const BitmapData& data)
{
    jpeg_compress_struct& info = state->info;
    if (setjmp(state->errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = data.Width;
    info.image_height = data.Height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = static_cast<std::uint8_t*>(data.Scan0) + std::intptr_t(data.Stride) * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

Status DecodeJpeg(std::FILE* file, long long fileSize, std::unique_ptr<GpBitmap>& out)
{
    auto state = std::make_unique<stJpegDecode>();
    state->info.err = &state->errors.manager;
    InstallErrors(state->errors);
    const bool decoded = RunDecode(state.get(), file, fileSize);
    jpeg_destroy_decompress(&state->info);
    if (!decoded)
        return state->failure;
    auto bitmap = std::make_unique<GpBitmap>(state->info.output_width, state->info.output_height, PixelFormat24bppRGB);
    for (std::uint32_t y = 0; y < bitmap->GetHeight(); ++y)
        std::copy_n(state->pixels.data() + std::size_t(state->stride) * y, std::size_t(bitmap->GetWidth()) * 3,
                    bitmap->GetRow(y));
    out = std::move(bitmap);
    return Ok;
}

bool EncodeJpeg(std::FILE* file, GpBitmap& bitmap)
{
    BitmapData data;
    if (bitmap.Lock(nullptr, ImageLockModeRead, PixelFormat24bppRGB, data) != Ok)
        return false;
    auto state = std::make_unique<stJpegEncode>();
    state->info.err = &state->errors.manager;
    InstallErrors(state->errors);
    const bool written = RunEncode(state.get(), file, data) && state->errors.warnings == 0;
    jpeg_destroy_compress(&state->info);
    bitmap.Unlock(data);
    return written;
}

} // namespace Gdiplus
