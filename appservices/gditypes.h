#pragma once
// The GDI value types that settings and display colours are kept in: the packed colour, the
// rectangle and the logical font, laid out as on Windows.
#include "platform/win32/windows.h"

#ifndef ZYLDOR_WIN32_COLORREF_DEFINED
#define ZYLDOR_WIN32_COLORREF_DEFINED
// 0x00BBGGRR: red in the low byte.
using COLORREF = DWORD;
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return COLORREF(red) | (COLORREF(green) << 8) | (COLORREF(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }
#endif

#ifndef ZYLDOR_WIN32_RECT_DEFINED
#define ZYLDOR_WIN32_RECT_DEFINED
struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
#endif

#ifndef ZYLDOR_WIN32_LOGFONTW_DEFINED
#define ZYLDOR_WIN32_LOGFONTW_DEFINED
constexpr int LF_FACESIZE = 32;
struct LOGFONTW
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
#endif
