/*
 * Writes the colour bar, the material and the mesh text of a deviation export.
 * WriteDeviationTexture computes one colour per column and hands the pixels to WriteBMP24;
 * WriteTexturedOBJ turns each vertex's deviation into a position on that bar through
 * DeviationTextureU. The two never call each other, so the caller must run both with the same max,
 * or the mesh shows colours of other deviations. Each file goes through a cAtomicFileWriter, and
 * its Commit is the last step.
 */
#include "primitives/colour/deviationtexture.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "primitives/colour/cinspectioncolouring.h"

namespace
{
// Index of the first character of the file name, which is 0 when the path has no separator:
// "a/b.obj" gives 2.
size_t LastSeparator(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// The part after the last separator, as UTF-8.
std::string FileNameUtf8(const wchar_t* path)
{
    const std::wstring text(path);
    return Utf8FromWide(text.substr(LastSeparator(text)).c_str());
}

// Low byte first, the order BMP fields have; bits above the sixteenth are dropped by the casts.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// to_chars ignores the locale, so the decimal mark is a point, as OBJ needs. The longest float
// takes 51 characters (sign, 39 digits, point, ten decimals) and fits the buffer; a value that did
// not fit would append nothing.
void AppendFixed(std::string& text, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 10);
    text.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

void AppendFixedLine(std::string& text, const char* keyword, const double* values, int count)
{
    text += keyword;
    for (int i = 0; i < count; ++i)
    {
        text += ' ';
        AppendFixed(text, values[i]);
    }
    text += '\n';
}

// Large exports go out in pieces rather than as one text.
constexpr size_t kFlushSize = 1 << 20;
// Called after each appended line, so the text grows past the limit by no more than one line. What
// is left below the limit at the end must be written by the caller.
void FlushIfFull(cAtomicFileWriter& file, std::string& text)
{
    if (text.size() >= kFlushSize)
    {
        file.Write(text);
        text.clear();
    }
}
} // namespace

std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension)
{
    const size_t dot = path.rfind(L'.');
    // A dot before the file name belongs to a folder: in "dir.v2/scan" the dot is at 3 and the
    // name starts at 7, so the extension is appended. The extension must bring its own dot.
    const bool hasExtension = dot != std::wstring::npos && dot >= LastSeparator(path);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// Only the upper end is limited; a negative channel stays negative.
void ScaleColourClamped(float rgb[3], float factor)
{
    for (int i = 0; i < 3; ++i)
        rgb[i] = std::min(1.0f, rgb[i] * factor);
}

// c must already lie in 0 to 1: 0.5 gives 127, while -0.5 would wrap to a huge unsigned value.
std::uint32_t ColourChannelToByte(float c) { return static_cast<std::uint32_t>(static_cast<int>(c * 255.0f)); }

stRGB LerpColourBytes(const stRGB& from, const stRGB& to, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Bytes are exact in single precision, so t = 0 and t = 1 give the end colours unchanged.
    // Between them the fraction is cut: 10 to 20 at t = 0.55 is 15.5 and gives 15.
    auto lerp = [t](std::uint8_t a, std::uint8_t b) {
        return static_cast<std::uint8_t>(static_cast<int>((float(b) - float(a)) * t + float(a)));
    };
    return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b)};
}

bool WriteBMP24(const wchar_t* path, int width, const std::vector<stRGB>& pixels)
{
    // The size test also protects the pixel indexing below, which has no check of its own.
    if (!path || width <= 0 || pixels.size() != size_t(width) * kBMPHeight)
        return false;
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and gets 18 &
    // ~3 = 16; 1024 needs 3072 and gets no padding.
    const std::uint32_t rowSize = (std::uint32_t(width + 1) * 3) & ~3u;
    const std::uint32_t imageSize = rowSize * kBMPHeight;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(54 + imageSize);
    bytes.push_back('B');
    bytes.push_back('M');
    // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header.
    PutU32(bytes, 54 + imageSize);
    PutU32(bytes, 0);
    PutU32(bytes, 54);
    PutU32(bytes, 40);
    PutU32(bytes, std::uint32_t(width));
    PutU32(bytes, kBMPHeight);
    PutU16(bytes, 1);
    PutU16(bytes, 24);
    PutU32(bytes, 0);
    PutU32(bytes, imageSize);
    for (int i = 0; i < 4; ++i)
        PutU32(bytes, 0);
    // A positive height in the header means that the bottom row is stored first, so the rows are
    // written in reverse; each pixel goes out as blue, green, red.
    for (int row = kBMPHeight - 1; row >= 0; --row)
    {
        const size_t start = bytes.size();
        for (int x = 0; x < width; ++x)
        {
            const stRGB& p = pixels[size_t(row) * width + x];
            bytes.push_back(p.b);
            bytes.push_back(p.g);
            bytes.push_back(p.r);
        }
        bytes.resize(start + rowSize, 0);
    }
    cAtomicFileWriter file;
    return file.Open(path) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

bool WriteDeviationTexture(const wchar_t* path, double tolerance, double max, const stRGB table[7], float factor)
{
    tolerance = std::max(tolerance, 0.0);
    // Keeps max - tolerance, the divisor of the blend, above zero for a positive max.
    if (tolerance >= max)
        tolerance = 0.999 * max;
    const stRGB grey = {50, 50, 50};
    std::vector<stRGB> pixels(size_t(kDeviationTextureWidth) * kBMPHeight);
    for (int i = 0; i < kDeviationTextureWidth; ++i)
    {
        stRGB colour = grey;
        if (i >= 9 && i <= kDeviationTextureWidth - 10)
        {
            const double u = std::min(1.0, double(i) / double(kDeviationTextureWidth - 1));
            // With max 1 and tolerance 0.1, column 767 stands for d = 0.4995, which is index 2
            // with t = 0.444: a little under halfway from colour 2 to colour 1.
            const float d = static_cast<float>(2.0 * max * u - max);
            float t = 0.0f;
            const int index = ClassifyDeviation(d, tolerance, max, t);
            colour =
                (index == 2 || index == 4) ? LerpColourBytes(table[index], table[index == 2 ? 1 : 5], t) : table[index];
        }
        auto brighten = [factor](std::uint8_t c) {
            // Adding a half before the cut rounds to nearest: with factor 1.5, 50 becomes 75 and
            // 200 is held at 255.
            return static_cast<std::uint8_t>(std::clamp(static_cast<int>(float(c) * factor + 0.5f), 0, 255));
        };
        colour = {brighten(colour.r), brighten(colour.g), brighten(colour.b)};
        for (int row = 0; row < kBMPHeight; ++row)
            pixels[size_t(row) * kDeviationTextureWidth + i] = colour;
    }
    return WriteBMP24(path, kDeviationTextureWidth, pixels);
}

// max must be positive, as it is the divisor and orders the clamp bounds. With max 2, a deviation
// of 1 gives 3 / 4 = 0.75. The outer clamp keeps u off the image edges, so deviations at or beyond
// max fall in the grey end columns.
double DeviationTextureU(double deviation, double max)
{
    const double e = std::clamp(deviation, -max, max);
    return std::clamp((e + max) / (2.0 * max), 0.001, 0.999);
}

bool WriteTexturedOBJ(const wchar_t* objPath, const wchar_t* mtlPath, const wchar_t* bmpPath, cMesh& mesh, double max)
{
    // Written as a negated comparison so that a NaN max is refused too.
    if (!objPath || !mtlPath || !bmpPath || !(max > 0.0))
        return false;
    cAtomicFileWriter mtl;
    if (!mtl.Open(mtlPath))
        return false;
    // The material names the bitmap without its folder, and the OBJ names the material likewise,
    // so the three files must stay together. The bitmap itself is not written here.
    mtl.Write("newmtl InspectionMaterial\nKa 1.000000 1.000000 1.000000\nKd 1.000000 1.000000 1.000000\n"
              "Ks 0.000000 0.000000 0.000000\nd 1.000000\nillum 1\nmap_Kd " +
              FileNameUtf8(bmpPath) + "\n");
    cAtomicFileWriter obj;
    if (!obj.Open(objPath))
        return false;
    // Faces are written through the vertices' index words, which edits may have left stale.
    mesh.IndexVertices();
    std::string text = "mtllib " + FileNameUtf8(mtlPath) + "\nusemtl InspectionMaterial\n\n";
    const unsigned vertexCount = mesh.GetVertexCount();
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const double p[3] = {v.x, v.y, v.z};
        AppendFixedLine(text, "v", p, 3);
        FlushIfFull(obj, text);
    }
    text += '\n';
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const double n[3] = {v.nx, v.ny, v.nz};
        AppendFixedLine(text, "vn", n, 3);
        FlushIfFull(obj, text);
    }
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const double uv[2] = {DeviationTextureU(mesh.GetVertex(i)->deviation, max), 0.5};
        AppendFixedLine(text, "vt", uv, 2);
        FlushIfFull(obj, text);
    }
    text += '\n';
    const unsigned triangleCount = mesh.GetTriangleCount();
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle* t = mesh.GetTriangle(i);
        text += 'f';
        for (const tVertex<float>* corner : t->corners)
        {
            // OBJ counts from 1, so vertex 0 is "1/1/1"; widening first keeps the addition from
            // wrapping. One number serves position, texture and normal because the three lists
            // above run in the same vertex order.
            const std::string k = std::to_string(std::uint64_t(corner->index) + 1);
            text += ' ' + k + '/' + k + '/' + k;
        }
        text += '\n';
        FlushIfFull(obj, text);
    }
    obj.Write(text);
    // The OBJ is committed first; if that fails, the MTL is not committed either.
    return obj.Commit() && mtl.Commit();
}
