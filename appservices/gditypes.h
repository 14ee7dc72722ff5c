#pragma once
// The GDI value types that settings and display colours are kept in: the packed colour, the
// rectangle and the logical font, laid out as on Windows.
#include "platform/win32/colorref.h"
#include "platform/win32/windows.h"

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
