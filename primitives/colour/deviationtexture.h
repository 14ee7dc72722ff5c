#pragma once
// The files of a deviation-coloured mesh export: a 1024 x 16 colour-bar bitmap of the deviation
// scale, and an OBJ whose texture coordinate u places each vertex's deviation on that bar (v is
// 0.5), with an MTL material "InspectionMaterial" that maps the bar. Files are written under a
// temporary name and renamed when complete, so a failed write leaves what was there.

#include <cstdint>
#include <string>
#include <vector>

class cMesh;

struct stRGB
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    constexpr bool operator==(const stRGB&) const = default;
};

constexpr int kDeviationTextureWidth = 1024;
constexpr int kBMPHeight = 16;

// The path with everything from its last '.' after its last separator ('\' or '/') replaced by the
// extension; with no such '.', the extension appended.
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension);
// Each channel min(1, c f).
void ScaleColourClamped(float rgb[3], float factor);
// trunc(c 255).
std::uint32_t ColourChannelToByte(float c);
// Each channel trunc((b - a) t + a) with t clamped to [0, 1], in single precision.
stRGB LerpColourBytes(const stRGB& from, const stRGB& to, float t);

// A 24-bit bottom-up BMP of width x 16 pixels given top row first; false when the buffer does
// not hold exactly width x 16 pixels or the file cannot be written.
bool WriteBMP24(const wchar_t* path, int width, const std::vector<stRGB>& pixels);
// The colour bar: column i in 9..1014 shows the deviation 2 max i / 1023 - max by the scale of
// the byte table (a tolerance at or above max taken as 0.999 max, a negative one as 0), the nine
// columns at each end grey 50; every channel brightened by the factor and rounded, at most 255.
bool WriteDeviationTexture(const wchar_t* path, double tolerance, double max, const stRGB table[7], float factor);
// The MTL file and the OBJ ("v", "vn", "vt" per vertex with ten decimals, "f a/a/a b/b/b c/c/c"
// per triangle); the vertices are renumbered first so that the face indices are current.
// False when max <= 0 or a file cannot be written.
bool WriteTexturedOBJ(const wchar_t* objPath, const wchar_t* mtlPath, const wchar_t* bmpPath, cMesh& mesh, double max);
// The texture coordinate u of a deviation: clamp((clamp(e, -max, max) + max) / 2 max, 0.001, 0.999).
double DeviationTextureU(double deviation, double max);
