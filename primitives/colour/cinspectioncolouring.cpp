/*
 * Maps signed deviations to colours from a table of seven, exports that table as a texture with an
 * optional mesh, and keeps it in the settings. ClassifyDeviation picks the table entry and the
 * blend weight, and GetDeviationColour turns them into bytes. The table exists as floats in
 * m_Current and as words in m_Packed; neither follows the other by itself, so saving packs first
 * and loading unpacks last.
 */
#include "primitives/colour/cinspectioncolouring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "appservices/cregistrysettings.h"
#include "primitives/colour/deviationtexture.h"

namespace
{
constexpr float kDark = 0.5176471f;
constexpr ColorRGBA kBaseColours[cInspectionColouring::kColourCount] = {
    {kDark, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, kDark, 1},
};
constexpr float kFactoryScale = 0.6f;

std::uint8_t ChannelByte(float c) { return static_cast<std::uint8_t>(ColourChannelToByte(c)); }
} // namespace

// Entries run from 0 (above max) through 3 (inside the tolerance) to 6 (below -max). Entries 2 and
// 4 are the positive and negative bands in between, where t rises from 0 at the tolerance to 1 at
// max. With tolerance 0.1 and max 0.5, d = 0.3 gives entry 2 and t = 0.5, while d = -0.05 gives
// entry 3.
int ClassifyDeviation(float d, double tolerance, double max, float& t)
{
    t = 0.0f;
    if (double(d) > max)
        return 0;
    if (double(d) < -max)
        return 6;
    const float magnitude = std::fabs(d);
    if (magnitude < tolerance)
        return 3;
    const double range = max - tolerance;
    // The range is zero here only when tolerance equals max; a deviation of exactly that size
    // takes the full weight instead of dividing by zero.
    t = range > 0.0 ? static_cast<float>((magnitude - tolerance) / range) : 1.0f;
    return d > 0.0f ? 2 : 4;
}

cInspectionColouring::cInspectionColouring()
{
    for (int i = 0; i < kColourCount; ++i)
    {
        const ColorRGBA& base = kBaseColours[i];
        m_Default[i] = {std::min(1.0f, base.r * kFactoryScale), std::min(1.0f, base.g * kFactoryScale),
                        std::min(1.0f, base.b * kFactoryScale), 1.0f};
        m_Current[i] = m_Default[i];
    }
}

void cInspectionColouring::PackColours()
{
    for (int i = 0; i < kColourCount; ++i)
    {
        const ColorRGBA& c = m_Current[i];
        // Each channel is scaled straight into its byte position (65280 is 255 * 256), and the
        // mask cuts off the fraction that spills into lower bits. Green 0.5 gives 32640 = 0x7F80,
        // masked to 0x7F00, so the byte is 127. Channels must lie in 0 to 1, since the mask wraps
        // larger values rather than limiting them.
        const auto red = static_cast<std::uint32_t>(static_cast<std::int64_t>(c.r * 255.0f)) & 0xFFu;
        const auto green = static_cast<std::uint32_t>(static_cast<std::int64_t>(c.g * 65280.0f)) & 0xFF00u;
        const auto blue = static_cast<std::uint32_t>(static_cast<std::int64_t>(c.b * 16711680.0f)) & 0xFF0000u;
        m_Packed[i] = red | green | blue;
    }
}

void cInspectionColouring::UnpackColours()
{
    for (int i = 0; i < kColourCount; ++i)
    {
        const std::uint32_t w = m_Packed[i];
        // Alpha is not taken from the word but set to opaque. Packing truncates, so a channel of
        // 0.5 comes back as 127 / 255, about 0.498.
        m_Current[i] = {float(w & 0xFF) / 255.0f, float((w >> 8) & 0xFF) / 255.0f, float((w >> 16) & 0xFF) / 255.0f,
                        1.0f};
    }
}

void cInspectionColouring::GetDeviationColour(float d, double tolerance, double max, std::uint8_t& red,
                                              std::uint8_t& green, std::uint8_t& blue) const
{
    // An equal tolerance and maximum would leave the blend without a range.
    if (tolerance >= max)
        tolerance = 0.999 * max;
    float t = 0.0f;
    const int index = ClassifyDeviation(d, tolerance, max, t);
    if (index != 2 && index != 4)
    {
        const ColorRGBA& c = m_Current[index];
        red = ChannelByte(c.r);
        green = ChannelByte(c.g);
        blue = ChannelByte(c.b);
        return;
    }
    const ColorRGBA& from = m_Current[index];
    // Entries 1 and 5 never come out of ClassifyDeviation; they serve as the colours reached at
    // the maximum.
    const ColorRGBA& to = m_Current[index == 2 ? 1 : 5];
    const float s = 1.0f - t;
    auto blend = [&](float a, float b, float within) {
        // With the default colours and t = 0.25 in the positive band, green is 0.75 * 0.6 * 255 =
        // 114.75, which truncates to 114.
        const float c = (s * a + 0.0f * within + t * b) * 255.0f / (s + 0.0f + t);
        return static_cast<std::uint8_t>(static_cast<int>(std::min(255.0f, c)));
    };
    red = blend(from.r, to.r, m_Current[3].r);
    green = blend(from.g, to.g, m_Current[3].g);
    blue = blend(from.b, to.b, m_Current[3].b);
}

bool cInspectionColouring::ExportDeviationOBJ(cMesh* mesh, double tolerance, double max, const wchar_t* objPath) const
{
    // Written as a negated comparison so that a NaN maximum is refused as well.
    if (!objPath || !(max > 0.0))
        return false;
    const std::wstring mtlPath = ReplaceExtension(objPath, L".mtl");
    const std::wstring bmpPath = ReplaceExtension(objPath, L".bmp");
    stRGB table[kColourCount];
    for (int i = 0; i < kColourCount; ++i)
        table[i] = {ChannelByte(m_Current[i].r), ChannelByte(m_Current[i].g), ChannelByte(m_Current[i].b)};
    if (!WriteDeviationTexture(bmpPath.c_str(), tolerance, max, table, 1.4f))
        return false;
    // Without a mesh the texture alone counts as success. With one, the texture is already on disk
    // when the object file that refers to it is written.
    return !mesh || WriteTexturedOBJ(objPath, mtlPath.c_str(), bmpPath.c_str(), *mesh, max);
}

bool cInspectionColouring::LoadFromSettings(const cRegistrySettings& settings)
{
    std::uint32_t record[kColourCount] = {};
    DWORD length = sizeof record;
    // Anything but exactly 28 bytes is refused before m_Packed is touched, so the colours in use
    // survive a missing or odd-sized value.
    if (!settings.GetBinary(kSettingsSection, kSettingsValue, record, &length) || length != sizeof record)
        return false;
    for (int i = 0; i < kColourCount; ++i)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record[i]);
        // Assembling the word byte by byte, lowest first, mirrors SaveToSettings and does not
        // depend on the machine's byte order.
        m_Packed[i] = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                      std::uint32_t(bytes[3]) << 24;
    }
    UnpackColours();
    return true;
}

bool cInspectionColouring::SaveToSettings(const cRegistrySettings& settings)
{
    // Without this step the record would hold whatever was packed last, not the colours in use. A
    // red of 0.6 packs to 0x00000099 and is stored as the bytes 99 00 00 00.
    PackColours();
    std::uint8_t record[kColourCount * 4];
    for (int i = 0; i < kColourCount; ++i)
        for (int k = 0; k < 4; ++k)
            record[i * 4 + k] = static_cast<std::uint8_t>(m_Packed[i] >> (8 * k));
    return settings.SetBinary(kSettingsSection, kSettingsValue, record, sizeof record);
}
