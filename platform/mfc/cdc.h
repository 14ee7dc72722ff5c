#pragma once
// Device contexts for the controls that draw themselves: a CDC draws into a pixel surface of its
// own (0x00BBGGRR per pixel, white at first), so that what a control painted can be read back.
// There are no fonts: a text is drawn as a record of where it starts, what it says and its
// colours, kept in the order drawn.
//
// CDC::FromHandle finds the context of a handle, null for a handle that is no live context (the
// paint passes of the headless windows hand out none: there is no screen to draw on).
#include "platform/mfc/afxstr.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/cwnd.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
// The system colours of the default desktop scheme; 0 for an index without one.
COLORREF GetSysColor(int index);

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;

constexpr int BLACK_BRUSH = 4;

class CGdiObject
{
public:
    virtual ~CGdiObject() = default;
};

class CBrush : public CGdiObject
{
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    // BLACK_BRUSH; FALSE for another index.
    BOOL CreateStockObject(int index);
    bool IsCreated() const { return m_created; }
    COLORREF GetColor() const { return m_colour; }

private:
    bool m_created = false;
    COLORREF m_colour = 0;
};

class CFont : public CGdiObject
{
};

class CRect : public RECT
{
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    void DeflateRect(LONG x, LONG y)
    {
        left += x;
        top += y;
        right -= x;
        bottom -= y;
    }
    operator LPRECT() { return this; }
    operator const RECT*() const { return this; }
};

class CDC
{
public:
    struct stText
    {
        int x;
        int y;
        std::wstring text;
        COLORREF colour;
        COLORREF background; // drawn behind the text only in OPAQUE mode
        int mode;
    };

    // A surface of width by height pixels.
    CDC(int width, int height);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    static CDC* FromHandle(HDC handle);
    HDC GetSafeHdc() const { return m_hDC; }

    // Filling and framing clip to the surface; an empty rectangle draws nothing.
    void FillSolidRect(const RECT* rect, COLORREF colour);
    void FillRect(const RECT* rect, CBrush* brush);
    // A one-pixel frame just inside the rectangle.
    void FrameRect(const RECT* rect, CBrush* brush);
    // Inverts every other pixel of the rectangle's one-pixel border, so drawing it twice undoes it.
    void DrawFocusRect(const RECT* rect);
    // A frame in the pen (one black pixel) filled with the selected brush (none: no fill).
    BOOL Rectangle(const RECT* rect);

    // Each returns what was selected before (null at first).
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);

    BOOL TextOut(int x, int y, const CString& text);
    // The text at the rectangle's top left, or at its centre for DT_CENTER and DT_VCENTER (taking
    // the text as a point); answers the text's height (0 here).
    int DrawText(const CString& text, LPRECT rect, UINT format);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // -1 outside the surface.
    COLORREF GetPixel(int x, int y) const;
    const std::vector<stText>& Texts() const { return m_texts; }

private:
    // The rectangle clipped to the surface; false when nothing is left.
    bool Clip(const RECT* rect, RECT& clipped) const;
    void SetPixel(int x, int y, COLORREF colour);

    int m_width;
    int m_height;
    std::vector<COLORREF> m_pixels;
    std::vector<stText> m_texts;
    CBrush* m_brush = nullptr;
    CFont* m_font = nullptr;
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0xFFFFFF;
    int m_bkMode = OPAQUE;
};
