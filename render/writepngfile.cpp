/*
 * Encodes RGBA pixels with libpng into a temporary file, then renames it over the target.
 * WritePNGFile checks the arguments, opens and closes the file and removes the temporary after a
 * failure, while WriteRows only encodes into the open stream. Both report failure by returning
 * false; Fail also stores the reason.
 */
#include "render/writepngfile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace
{

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// libpng reports errors by longjmp; everything it touches is plain data, so nothing is skipped.
bool WriteRows(std::FILE* file, const std::uint8_t* rgba, int width, int height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp so that a jump back does not skip its destructor. Each entry points into
    // the caller's pixels, width * 4 bytes after the one before, with no copy made.
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r)
        rows[static_cast<std::size_t>(r)] = rgba + std::size_t(r) * std::size_t(width) * 4;
    // A libpng error in the calls below comes back here with a nonzero value, and both structures
    // are released before failing.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePNGFile(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string* error)
{
    if (!rgba || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return Fail(error, "invalid image size");
    if (path.empty())
        return Fail(error, "no file name");
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return Fail(error, std::string("cannot create file: ") + std::strerror(errno));
    const bool written = WriteRows(file, rgba, width, height);
    // Closed even after a failed encode, and the result counts, because buffered data may only be
    // written out here.
    const bool closed = std::fclose(file) == 0;
    std::error_code ec;
    if (!written || !closed)
    {
        std::filesystem::remove(temporary, ec);
        return Fail(error, "cannot write file");
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec)
    {
        std::filesystem::remove(temporary, ec);
        return Fail(error, "cannot replace file: " + ec.message());
    }
    return true;
}
