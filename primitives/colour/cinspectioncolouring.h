#pragma once
// The deviation colour scale of the whole application: seven colours (above +max, +max, just above
// +tolerance, within tolerance, just below -tolerance, -max, below -max) that every deviation
// display turns a signed distance into. The current colours are stored in the settings as the
// 28-byte binary value "CompareColours" under "Preferences": seven little-endian words 0x00BBGGRR,
// index 0 first. The scale can also export a deviation-coloured mesh as a textured OBJ.

#include <cstdint>

#include "appkernel/core/records/colorrgba.h"

class cMesh;
class cRegistrySettings;

// Where a deviation falls on the scale: colour 0 above +max, 6 below -max, 3 within the tolerance
// (|d| < tolerance), otherwise 2 for a positive d blending towards 1 and 4 for d <= 0 blending
// towards 5, by t = (|d| - tolerance) / (max - tolerance) (narrowed to float; 1 when the range is
// empty). Answers the colour index (2 or 4 for the blends).
int ClassifyDeviation(float d, double tolerance, double max, float& t);

class cInspectionColouring
{
public:
    static constexpr int kColourCount = 7;
    static constexpr const wchar_t* kSettingsSection = L"Preferences";
    static constexpr const wchar_t* kSettingsValue = L"CompareColours";

    // Factory colours: the base colours times 0.6, copied into the current ones.
    cInspectionColouring();
    virtual ~cInspectionColouring() = default;

    // The current colours packed into the registry record's words (single-precision products).
    void PackColours();
    // The current colours from the packed words.
    void UnpackColours();
    // The colour of a signed deviation for the tolerance and the maximum. A tolerance at or above
    // the maximum is taken as 0.999 max, as the colour bar does.
    void GetDeviationColour(float d, double tolerance, double max, std::uint8_t& red, std::uint8_t& green,
                            std::uint8_t& blue) const;
    // Writes the OBJ file, its ".mtl" material and its ".bmp" colour bar beside it. Nothing is
    // written for max <= 0 and no OBJ when the bar cannot be written; false then, or when a file
    // cannot be written. A null mesh writes the bar only.
    bool ExportDeviationOBJ(cMesh* mesh, double tolerance, double max, const wchar_t* objPath) const;

    // The record from the settings when it is there, binary and exactly 28 bytes (then unpacked);
    // false leaves the colours as they were.
    bool LoadFromSettings(const cRegistrySettings& settings);
    // Packs and writes the record.
    bool SaveToSettings(const cRegistrySettings& settings);

    const ColorRGBA& GetColour(int index) const { return m_Current[index]; }
    void SetColour(int index, const ColorRGBA& colour) { m_Current[index] = colour; }
    const ColorRGBA& GetDefaultColour(int index) const { return m_Default[index]; }
    const std::uint32_t* GetPackedColours() const { return m_Packed; }
    void SetPackedColour(int index, std::uint32_t word) { m_Packed[index] = word; }

private:
    ColorRGBA m_Current[kColourCount];
    ColorRGBA m_Default[kColourCount];
    std::uint32_t m_Packed[kColourCount] = {};
};
