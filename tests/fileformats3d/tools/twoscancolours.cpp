// fileformats3d_twoscancolours write FILE.e57 | count FILE.png
//
// write: an E57 file of two scans made with the system's E57 writer: 10,000 red points on a 100 x 100
// grid in the plane Y = 0 (upright once imported, its Z up), then 10 points without colour or
// intensity on a line below it.
// count: the red pixels ("red: N") and the grey ones ("grey: N", red, green and blue within 8 of
// each other and above 64) of a PNG image.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "platform/e57/e57exception.h"
#include "platform/e57/e57writer.h"

namespace
{

constexpr int kGrid = 100;
constexpr int kPlainPoints = 10;

// The limits matter for integer fields; the coordinate fields leave them at 0.
e57::E57WriterField Field(const char* name, e57::E57WriterField::Kind kind, std::int64_t minimum = 0,
                          std::int64_t maximum = 0)
{
    e57::E57WriterField f;
    f.name = name;
    f.kind = kind;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

int Write(const std::string& path)
{
    using Kind = e57::E57WriterField::Kind;
    e57::E57WriterScan red;
    red.guid = "{red-scan}";
    red.name = "red";
    red.recordCount = kGrid * kGrid;
    red.fields = {Field("cartesianX", Kind::Double),          Field("cartesianY", Kind::Double),
                  Field("cartesianZ", Kind::Double),          Field("colorRed", Kind::Integer, 0, 255),
                  Field("colorGreen", Kind::Integer, 0, 255), Field("colorBlue", Kind::Integer, 0, 255)};
    red.hasColorLimits = true;
    red.colorLimits.colorRedMaximum = red.colorLimits.colorGreenMaximum = red.colorLimits.colorBlueMaximum = 255;
    // Fills one field for a run of records. "field" is the position in red.fields, so the order of
    // that list and these branches must change together. Coordinates go to floats and colours to
    // integers.
    red.values = [](size_t field, std::uint64_t first, size_t count, double* floats, std::int64_t* integers) {
        for (size_t k = 0; k < count; ++k)
        {
            // The record number within the whole scan, not within this run: record 250 is x = 50,
            // z = 2 whatever the run length.
            const std::uint64_t i = first + k;
            if (field == 0)
                floats[k] = double(i % kGrid);
            else if (field == 1)
                floats[k] = 0.0;
            else if (field == 2)
                floats[k] = double(i / kGrid);
            else
                integers[k] = field == 3 ? 255 : 0;
        }
    };
    e57::E57WriterScan plain;
    plain.guid = "{plain-scan}";
    plain.name = "plain";
    plain.recordCount = kPlainPoints;
    plain.fields = {Field("cartesianX", Kind::Double), Field("cartesianY", Kind::Double),
                    Field("cartesianZ", Kind::Double)};
    // Ten points at x = 0, 10 and so on to 90, at z = -5, below the grid's lowest row at 0. There
    // are no integer fields, so the last parameter stays unused.
    plain.values = [](size_t field, std::uint64_t first, size_t count, double* floats, std::int64_t*) {
        for (size_t k = 0; k < count; ++k)
            floats[k] = field == 0 ? 10.0 * double(first + k) : field == 1 ? 0.0 : -5.0;
    };
    try
    {
        e57::E57Writer writer(path);
        writer.addScan(red);
        writer.addScan(plain);
        // Closed inside the try, so that an error while finishing the file is also reported and
        // gives exit code 1.
        writer.close();
    }
    catch (const e57::E57Exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
        return 1;
    }
    return 0;
}

int Count(const std::string& path)
{
    // Declared before the image, so it is destroyed after it.
    const cGdiPlusGuard gdiplus;
    cImageBuffer image;
    if (!LoadImageFile(image, WideFromUtf8(path.c_str()).c_str()))
    {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return 1;
    }
    std::uint64_t red = 0, grey = 0;
    for (std::uint32_t y = 0; y < image.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < image.GetWidth(); ++x)
        {
            const std::uint8_t* p = image.GetRow(y) + std::size_t(x) * cImageBuffer::GetBytesPerPixel();
            // The bytes of a pixel lie in the order blue, green, red.
            const int b = p[0], g = p[1], r = p[2];
            if (r > 200 && g < 60 && b < 60)
                ++red;
            else if (r > 64 && std::abs(r - g) <= 8 && std::abs(r - b) <= 8 && std::abs(g - b) <= 8)
                ++grey;
        }
    std::printf("red: %llu\ngrey: %llu\n", static_cast<unsigned long long>(red), static_cast<unsigned long long>(grey));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A wrong number of arguments or an unknown command falls through to the usage text and exit
    // code 1, the same code as a failed write or read.
    if (argc == 3 && std::string(argv[1]) == "write")
        return Write(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "count")
        return Count(argv[2]);
    std::fprintf(stderr, "usage: fileformats3d_twoscancolours write FILE.e57 | count FILE.png\n");
    return 1;
}
