#pragma once
// Device contexts, pixel formats and the WGL rendering-context calls. Windows are headless here:
// a window's device context stands for an offscreen drawable of the window's size (see
// headlesssurface.h for how a window gets its size), rendered by Mesa through EGL.
#include "platform/win32/windows.h"

struct HWND__;
using HWND = HWND__*;
struct HDC__;
using HDC = HDC__*;
struct HGLRC__;
using HGLRC = HGLRC__*;
using FLOAT = float;
// Entry points come back as the generic function type and are cast to their own by the caller.
using PROC = void (*)();

struct PIXELFORMATDESCRIPTOR
{
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);

constexpr DWORD PFD_DOUBLEBUFFER = 0x00000001;
constexpr DWORD PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr DWORD PFD_DRAW_TO_BITMAP = 0x00000008;
constexpr DWORD PFD_SUPPORT_GDI = 0x00000010;
constexpr DWORD PFD_SUPPORT_OPENGL = 0x00000020;
constexpr DWORD PFD_GENERIC_FORMAT = 0x00000040;
constexpr BYTE PFD_TYPE_RGBA = 0;
constexpr BYTE PFD_MAIN_PLANE = 0;

// GetDeviceCaps indexes.
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// A window's device context (the screen's for a null window); null when the window has no surface.
// Every window has one device context of its own, as windows of class style CS_OWNDC have (the
// usual style of OpenGL windows): GetDC gives the same handle every time, and it stays valid until
// the window's surface is removed, so a renderer can compare it with the one it stored.
HDC GetDC(HWND hWnd);
// 1 for a device context of that window (which stays valid, as an own DC does), else 0.
int ReleaseDC(HWND hWnd, HDC hDC);
// BITSPIXEL (32), PLANES (1), LOGPIXELSX and LOGPIXELSY (96: pixels are square); 0 for other indexes and unknown device contexts.
int GetDeviceCaps(HDC hdc, int index);
// The logical pixels per inch that LOGPIXELSX and LOGPIXELSY answer from now on, as a change of the display's
// scaling would make it (96 until set).
void SetScreenLogicalPixelsPerInch(int pixelsPerInch);
// The screen device contexts got and not yet released.
int HeldScreenDeviceContexts();

// Pixel formats are numbered from 1. The same table serves every device context: first the
// driver's double-buffered formats (without, then with multisampling), then single-buffered
// generic formats that also support GDI, as Windows lists them. Colour bits count alpha, as the
// Windows drivers report them (32 for 8-bit RGBA, 24 for RGB).
// The format that matches the descriptor best (0 for none): the flags PFD_DRAW_TO_WINDOW,
// PFD_DRAW_TO_BITMAP, PFD_SUPPORT_GDI and PFD_SUPPORT_OPENGL asked for must be present, double
// buffering and the pixel type must be as asked; colour, alpha, depth and stencil bits are met or
// come closest. Multisampled formats are only reached through wglChoosePixelFormatARB.
int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd);
// Sets the drawable's format once; setting it again to another format fails, as on Windows.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* ppfd);
// The drawable's format, 0 when none is set.
int GetPixelFormat(HDC hdc);
// Copies at most nBytes of format iPixelFormat's descriptor (none when ppfd is null) and returns
// the number of formats; 0 for an unknown device context or format.
int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd);
// Finishes the drawing of the context current on the drawable; the drawable keeps its pixels in
// both buffers, so what was drawn can still be read back.
BOOL SwapBuffers(HDC hdc);

// A compatibility-profile OpenGL context for the device context's pixel format; null without one.
HGLRC wglCreateContext(HDC hdc);
// Fails while the context is current on another thread; makes it not current on this one first.
BOOL wglDeleteContext(HGLRC hglrc);
// Makes the context current on the drawable for the calling thread (a null context makes none
// current). The drawable must have the context's pixel format. On failure no context is current.
BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc);
// Makes the second context share the first one's objects (display lists, buffers, textures): the
// second must not be current and must hold no objects yet; both must be on the same pixel format.
BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
// Entry points of OpenGL beyond 1.1 and of the WGL extensions this layer implements, for the
// current context; null without a current context, for a name the driver does not offer, for the
// WGL extensions not implemented here (buffer regions) and for everything in a context on a
// generic (GDI) format, whose implementation offers OpenGL 1.1 only.
PROC wglGetProcAddress(LPCSTR name);
