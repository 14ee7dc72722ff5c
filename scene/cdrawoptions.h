#pragma once
// How one scene object is drawn: six colours, draw styles, display flags, a placement, point size,
// two line widths and the flag that asks the renderer to rebuild its cached drawing.
#include <cfloat>
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/colorrgba.h"
#include "appservices/gditypes.h"

// A packed Windows colour 0x00BBGGRR as four floats, alpha 1.
constexpr ColorRGBA ColorRGBAFromCOLORREF(COLORREF c)
{
    return ColorRGBA(float(GetRValue(c)) / 255.0f, float(GetGValue(c)) / 255.0f, float(GetBValue(c)) / 255.0f, 1.0f);
}
constexpr void SetFromCOLORREF(ColorRGBA& colour, COLORREF c) { colour = ColorRGBAFromCOLORREF(c); }

class cDrawOptions
{
public:
    // Draw styles; a mesh may combine them.
    static constexpr std::uint32_t StylePoints = 0x2;
    static constexpr std::uint32_t StyleWireframe = 0x4;
    static constexpr std::uint32_t StyleFlat = 0x8;
    static constexpr std::uint32_t StyleSmooth = 0x10;

    // Display flags.
    static constexpr std::uint32_t FlagBoundingBox = 0x1;
    static constexpr std::uint32_t FlagVertexColors = 0x2;
    static constexpr std::uint32_t FlagEdgeOverlay = 0x4;
    static constexpr std::uint32_t FlagTransparent = 0x8;
    static constexpr std::uint32_t FlagBackFaces = 0x10;

    // Set-bits: which optional values were given.
    static constexpr std::uint32_t SetSixthColour = 0x2;
    static constexpr std::uint32_t SetLineWidthGiven = 0x8;

    cDrawOptions() = default;
    cDrawOptions(const cDrawOptions&) = default;
    cDrawOptions& operator=(const cDrawOptions&) = default;
    virtual ~cDrawOptions() = default;

    ColorRGBA* GetFrontColor() { return &m_Front; }
    ColorRGBA* GetBackColor() { return &m_Back; }
    ColorRGBA* GetSelectionColor() { return &m_Selection; }
    ColorRGBA* GetLineColor() { return &m_Line; }
    ColorRGBA* GetFifthColor() { return &m_Fifth; }
    ColorRGBA* GetSixthColor() { return &m_Sixth; }
    const ColorRGBA* GetFrontColor() const { return &m_Front; }
    const ColorRGBA* GetBackColor() const { return &m_Back; }
    const ColorRGBA* GetSelectionColor() const { return &m_Selection; }
    const ColorRGBA* GetLineColor() const { return &m_Line; }
    const ColorRGBA* GetFifthColor() const { return &m_Fifth; }
    const ColorRGBA* GetSixthColor() const { return &m_Sixth; }

    // Null stands for (0, 0, 0, 0), as when restoring from storage.
    void SetFrontColor(const ColorRGBA* c) { m_Front = OrZero(c); }
    void SetBackColor(const ColorRGBA* c) { m_Back = OrZero(c); }
    void SetSelectionColor(const ColorRGBA* c) { m_Selection = OrZero(c); }
    void SetLineColor(const ColorRGBA* c) { m_Line = OrZero(c); }
    void SetFifthColor(const ColorRGBA* c) { m_Fifth = OrZero(c); }
    // The colours geometry starts with: grey front, orange back, near-black lines.
    void SetGeometryColors()
    {
        m_Front = ColorRGBAFromCOLORREF(RGB(121, 122, 130));
        m_Back = ColorRGBAFromCOLORREF(RGB(255, 128, 0));
        m_Line = ColorRGBAFromCOLORREF(RGB(20, 20, 20));
    }
    void SetSixthColor(const ColorRGBA* c)
    {
        m_SetBits |= SetSixthColour;
        m_Sixth = OrZero(c);
    }

    std::uint32_t GetDrawMode() const { return m_DrawStyles; }
    void SetDrawMode(std::uint32_t styles) { m_DrawStyles = styles; }
    std::uint32_t GetFlags() const { return m_DisplayFlags; }
    bool HasFlags(std::uint32_t bits) const { return (m_DisplayFlags & bits) == bits; }
    // Sets or clears the given display-flag bits; the others stay.
    void SetFlags(std::uint32_t bits, bool on)
    {
        m_DisplayFlags = on ? (m_DisplayFlags | bits) : (m_DisplayFlags & ~bits);
    }
    void SetBackFacesShown(bool on) { SetFlags(FlagBackFaces, on); }
    void SetVertexColors(bool on) { SetFlags(FlagVertexColors, on); }
    bool IsTransparent() const { return HasFlags(FlagTransparent); }
    void SetTransparent(bool on) { SetFlags(FlagTransparent, on); }

    const tMatrix34d& GetPlacement() const { return m_Placement; }
    void SetPlacement(const tMatrix34d& m) { m_Placement = m; }

    std::uint32_t GetSetBits() const { return m_SetBits; }
    void RaiseSetBits(std::uint32_t bits) { m_SetBits |= bits; }

    float GetPointSize() const { return m_PointSize; }
    void SetPointSize(float size) { m_PointSize = size; }
    float GetLineWidth() const { return m_LineWidth; }
    void SetLineWidth(float width)
    {
        m_SetBits |= SetLineWidthGiven;
        m_LineWidth = width;
    }
    float GetEdgeLineWidth() const { return m_EdgeLineWidth; }
    void SetEdgeLineWidth(float width) { m_EdgeLineWidth = width; }

    std::uint32_t GetRebuild() const { return m_Rebuild; }
    void SetRebuild(std::uint32_t rebuild) { m_Rebuild = rebuild; }

    // Words for the renderer's own use.
    std::uint32_t m_RendererWords[3] = {0, 0, 0};
    std::uint32_t m_RendererWord = 0;
    std::uint8_t m_RendererByte = 0;

private:
    static ColorRGBA OrZero(const ColorRGBA* c) { return c ? *c : ColorRGBA(0, 0, 0, 0); }

    ColorRGBA m_Front{0.95f, 0.95f, 0.95f, 1.0f};
    ColorRGBA m_Back{0.95f, 0.95f, 0.95f, 1.0f};
    ColorRGBA m_Selection{0, 0, 0, 1.0f}; // filled by the scene from its colour items
    ColorRGBA m_Line{0, 0, 0, 1.0f};
    ColorRGBA m_Fifth{0, 0, 0, 1.0f}; // filled by the scene from its colour items
    ColorRGBA m_Sixth{0, 0, 0, 1.0f};
    std::uint32_t m_DrawStyles = 0;
    std::uint32_t m_DisplayFlags = 0;
    tMatrix34d m_Placement;
    std::uint32_t m_SetBits = 0;
    float m_PointSize = -FLT_MAX; // not set
    std::uint32_t m_Rebuild = 1;
    float m_LineWidth = 1.0f;
    float m_EdgeLineWidth = 1.0f;
};
