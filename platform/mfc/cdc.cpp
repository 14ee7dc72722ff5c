#include "platform/mfc/cdc.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

namespace
{

std::mutex g_contextsMutex;
std::set<CDC*> g_contexts;

} // namespace

COLORREF GetSysColor(int index)
{
    switch (index)
    {
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    default:
        return 0;
    }
}

BOOL CBrush::CreateSolidBrush(COLORREF colour)
{
    m_created = true;
    m_colour = colour & 0xFFFFFF;
    return TRUE;
}

BOOL CBrush::CreateStockObject(int index)
{
    if (index != BLACK_BRUSH)
        return FALSE;
    return CreateSolidBrush(RGB(0, 0, 0));
}

CDC::CDC(int width, int height)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), RGB(255, 255, 255))
{
    m_hDC = reinterpret_cast<HDC>(this);
    std::lock_guard lock(g_contextsMutex);
    g_contexts.insert(this);
}

CDC::~CDC()
{
    std::lock_guard lock(g_contextsMutex);
    g_contexts.erase(this);
}

CDC* CDC::FromHandle(HDC handle)
{
    std::lock_guard lock(g_contextsMutex);
    const auto it = g_contexts.find(reinterpret_cast<CDC*>(handle));
    return it == g_contexts.end() ? nullptr : *it;
}

bool CDC::Clip(const RECT* rect, RECT& clipped) const
{
    if (rect == nullptr)
        return false;
    clipped = {std::max<LONG>(rect->left, 0), std::max<LONG>(rect->top, 0), std::min<LONG>(rect->right, m_width),
               std::min<LONG>(rect->bottom, m_height)};
    return clipped.left < clipped.right && clipped.top < clipped.bottom;
}

void CDC::SetPixel(int x, int y, COLORREF colour)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)] =
            colour & 0xFFFFFF;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return COLORREF(-1);
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    RECT area;
    if (!Clip(rect, area))
        return;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            SetPixel(x, y, colour);
}

void CDC::FillRect(const RECT* rect, CBrush* brush)
{
    if (brush != nullptr && brush->IsCreated())
        FillSolidRect(rect, brush->GetColor());
}

void CDC::FrameRect(const RECT* rect, CBrush* brush)
{
    if (rect == nullptr || brush == nullptr || !brush->IsCreated() || rect->left >= rect->right ||
        rect->top >= rect->bottom)
        return;
    const COLORREF colour = brush->GetColor();
    for (LONG x = rect->left; x < rect->right; ++x)
    {
        SetPixel(x, rect->top, colour);
        SetPixel(x, rect->bottom - 1, colour);
    }
    for (LONG y = rect->top; y < rect->bottom; ++y)
    {
        SetPixel(rect->left, y, colour);
        SetPixel(rect->right - 1, y, colour);
    }
}

void CDC::DrawFocusRect(const RECT* rect)
{
    if (rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom)
        return;
    // The border's pixels, each once, in order round the rectangle.
    std::vector<std::pair<LONG, LONG>> border;
    for (LONG x = rect->left; x < rect->right; ++x)
        border.emplace_back(x, rect->top);
    for (LONG y = rect->top + 1; y < rect->bottom; ++y)
        border.emplace_back(rect->right - 1, y);
    for (LONG x = rect->right - 2; x >= rect->left && rect->bottom - 1 > rect->top; --x)
        border.emplace_back(x, rect->bottom - 1);
    for (LONG y = rect->bottom - 2; y > rect->top && rect->right - 1 > rect->left; --y)
        border.emplace_back(rect->left, y);
    for (std::size_t i = 0; i < border.size(); i += 2)
    {
        const auto [x, y] = border[i];
        const COLORREF pixel = GetPixel(x, y);
        if (pixel != COLORREF(-1))
            SetPixel(x, y, ~pixel);
    }
}

BOOL CDC::Rectangle(const RECT* rect)
{
    if (rect == nullptr || rect->left >= rect->right || rect->top >= rect->bottom)
        return FALSE;
    FillRect(rect, m_brush);
    CBrush pen(RGB(0, 0, 0));
    FrameRect(rect, &pen);
    return TRUE;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* before = m_brush;
    m_brush = brush;
    return before;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* before = m_font;
    m_font = font;
    return before;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    const COLORREF before = m_textColour;
    m_textColour = colour;
    return before;
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    const COLORREF before = m_backColour;
    m_backColour = colour;
    return before;
}

int CDC::SetBkMode(int mode)
{
    const int before = m_bkMode;
    m_bkMode = mode;
    return before;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    m_texts.push_back({x, y, text.str(), m_textColour, m_backColour, m_bkMode});
    return TRUE;
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    if (rect == nullptr)
        return 0;
    const int x = (format & DT_CENTER) ? (rect->left + rect->right) / 2 : rect->left;
    const int y = (format & DT_VCENTER) ? (rect->top + rect->bottom) / 2 : rect->top;
    TextOut(x, y, text);
    return 0;
}
