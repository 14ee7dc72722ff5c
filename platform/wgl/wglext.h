#pragma once
// WGL extensions reached through wglGetProcAddress. Offered: wglChoosePixelFormatARB of
// WGL_ARB_pixel_format (with the attributes of WGL_ARB_multisample) and wglSwapIntervalEXT of
// WGL_EXT_swap_control. WGL_ARB_buffer_region is declared for its callers but not offered: Mesa has
// no such thing, so wglGetProcAddress answers null and the callers take their fall-back.
#include "platform/wgl/wingdi.h"

// WGL_ARB_pixel_format attributes understood by wglChoosePixelFormatARB.
constexpr int WGL_DRAW_TO_WINDOW_ARB = 0x2001;
constexpr int WGL_DRAW_TO_BITMAP_ARB = 0x2002;
constexpr int WGL_ACCELERATION_ARB = 0x2003;
constexpr int WGL_SUPPORT_GDI_ARB = 0x200F;
constexpr int WGL_SUPPORT_OPENGL_ARB = 0x2010;
constexpr int WGL_DOUBLE_BUFFER_ARB = 0x2011;
constexpr int WGL_PIXEL_TYPE_ARB = 0x2013;
constexpr int WGL_COLOR_BITS_ARB = 0x2014;
constexpr int WGL_ALPHA_BITS_ARB = 0x201B;
constexpr int WGL_DEPTH_BITS_ARB = 0x2022;
constexpr int WGL_STENCIL_BITS_ARB = 0x2023;
constexpr int WGL_SAMPLE_BUFFERS_ARB = 0x2041;
constexpr int WGL_SAMPLES_ARB = 0x2042;
// Values.
constexpr int WGL_NO_ACCELERATION_ARB = 0x2025;
constexpr int WGL_FULL_ACCELERATION_ARB = 0x2027;
constexpr int WGL_TYPE_RGBA_ARB = 0x202B;

using PFNWGLCHOOSEPIXELFORMATARBPROC = BOOL (*)(HDC hdc, const int* piAttribIList, const FLOAT* pfAttribFList,
                                                UINT nMaxFormats, int* piFormats, UINT* nNumFormats);
using PFNWGLSWAPINTERVALEXTPROC = BOOL (*)(int interval);

using PFNWGLCREATEBUFFERREGIONARBPROC = HANDLE (*)(HDC hDC, int iLayerPlane, UINT uType);
using PFNWGLDELETEBUFFERREGIONARBPROC = void (*)(HANDLE hRegion);
using PFNWGLSAVEBUFFERREGIONARBPROC = BOOL (*)(HANDLE hRegion, int x, int y, int width, int height);
using PFNWGLRESTOREBUFFERREGIONARBPROC = BOOL (*)(HANDLE hRegion, int x, int y, int width, int height, int xSrc,
                                                  int ySrc);
