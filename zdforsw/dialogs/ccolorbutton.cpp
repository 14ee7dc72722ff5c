/*
 * Keeps the colour as three integers and repaints synchronously whenever it is set.
 */
#include "zdforsw/dialogs/ccolorbutton.h"

void CColorButton::SetColor(COLORREF colour) { SetRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }

void CColorButton::SetRGB(std::int32_t red, std::int32_t green, std::int32_t blue)
{
    m_Red = red;
    m_Green = green;
    m_Blue = blue;
    Redraw();
}

COLORREF CColorButton::GetColor() const
{
    // Masking wraps instead of clamping: a component of 300 reads back as 44.
    return RGB(static_cast<BYTE>(m_Red & 0xFF), static_cast<BYTE>(m_Green & 0xFF), static_cast<BYTE>(m_Blue & 0xFF));
}

void CColorButton::Redraw()
{
    // Invalidate only marks the area; UpdateWindow makes the paint happen before the setter
    // returns.
    Invalidate(TRUE);
    UpdateWindow();
}

BOOL CColorButton::OnEraseBkgnd(CDC* dc)
{
    if (dc == nullptr)
        return TRUE;
    CBrush brush(GetColor());
    CBrush* before = dc->SelectObject(&brush);
    CRect client;
    GetClientRect(client);
    dc->Rectangle(client);
    if (m_bShowCaption)
    {
        CString caption;
        GetWindowText(caption);
        dc->SetTextColor(m_CaptionColour);
        dc->SetBkColor(GetColor());
        dc->DrawText(caption, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The local brush must be out of the device context before its destructor deletes it.
    dc->SelectObject(before);
    return TRUE;
}
