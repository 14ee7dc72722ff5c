#pragma once
// CColorButton: an owner-drawn button that shows a colour swatch (the dialogs open the colour
// chooser when it is clicked). The swatch is painted when the background is erased: the whole
// client area filled with the colour inside a one-pixel frame of the pen, and the caption centred
// on it when the button shows its caption. Colours are COLORREF 0x00BBGGRR.
#include "platform/mfc/cdc.h"
#include "platform/mfc/controls.h"

#include <cstdint>

class CColorButton : public CButton
{
public:
    explicit CColorButton(bool showCaption = false) : m_bShowCaption(showCaption) {}
    ~CColorButton() override = default;

    // Each stores the components and repaints the button at once.
    void SetColor(COLORREF colour);
    void SetRGB(std::int32_t red, std::int32_t green, std::int32_t blue);
    // From the low byte of each component.
    COLORREF GetColor() const;

    // The swatch painted into dc; TRUE: the background is erased.
    BOOL OnEraseBkgnd(CDC* dc);
    // The swatch is the whole drawing: the item pass draws nothing.
    void DrawItem(LPDRAWITEMSTRUCT) override {}

    COLORREF m_CaptionColour = 0;

protected:
    // The headless paint pass: there is no surface to paint on.
    BOOL OnEraseBkgnd() override { return TRUE; }

private:
    void Redraw();

    bool m_bShowCaption;
    std::int32_t m_Red = 0;
    std::int32_t m_Green = 0;
    std::int32_t m_Blue = 0;
};
