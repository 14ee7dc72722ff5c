#pragma once
// GDI line drawing on a device context: pens, the stock brushes, raster operations, saved states
// and rectangles. What the system draws this way is feedback over the 3D view, such as a rubber
// band drawn inverting so that drawing it again erases it.
//
// A device context's drawable holds its pixels in OpenGL, so these calls draw there through a
// context of the drawable's pixel format that belongs to this layer; the thread's current pair is
// the same afterwards. A drawable without a pixel format has no pixels yet: drawing on it fails.
// The raster operation combines the pen's colour with the pixel's colour channels; alpha is left.
#include "platform/wgl/wingdi.h"
#include "platform/win32/colorref.h"

struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;

// Raster operations of SetROP2 (the pen P against the destination D).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;

// The previous raster operation, 0 for an unknown device context or an operation outside 1-16.
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
// Stock objects are never deleted; null for other indexes.
HGDIOBJ GetStockObject(int index);
// A width below 1 draws one pixel wide; null for an unknown style.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// Selects a pen or brush into the device context and answers the one it replaces; null on failure.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// FALSE for a stock object or one unknown. A pen or brush deleted while selected stays in use by
// that device context until it is replaced, as GDI leaves it.
BOOL DeleteObject(HGDIOBJ object);
// Pushes the raster operation, pen and brush; the answer is the new depth (0 on failure).
// RestoreDC with a positive level goes back to that save (dropping those above); a negative one
// counts back from the newest.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);
// The outline in the pen and the inside in the brush, covering the pixels x in [left, right) and
// y in [top, bottom) from the top-left corner (the corners in either order).
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
