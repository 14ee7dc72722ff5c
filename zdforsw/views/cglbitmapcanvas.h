#pragma once
// The off-screen target of a view's picking renders: a drawable of its own of width x height with
// a private OpenGL context on it, made current by Create and given back by Release, which makes
// the context that was current before current again.
//
// Here the memory bitmap is a headless pbuffer of the WGL layer (EGL): a generic, single-buffered
// format of 24 colour and 24 depth bits without multisampling, as a 24-bit bitmap target gives,
// so pick colours come back exactly. Rows run bottom-up as in a DIB of positive height.

#include <string>

#include "platform/wgl/wingdi.h"

class cGDIPImage;

class cGLBitmapCanvas
{
public:
    cGLBitmapCanvas() = default;
    ~cGLBitmapCanvas() { Release(); }
    cGLBitmapCanvas(const cGLBitmapCanvas&) = delete;
    cGLBitmapCanvas& operator=(const cGLBitmapCanvas&) = delete;

    // Releases the old target, remembers the current device and rendering contexts, builds the
    // drawable and its context and makes them current. Each step appends its line to report when
    // one is passed ("Offscreen raster canvas OK\r\n", "Offscreen GL canvas OK\r\n", or the step
    // that failed). False after the first failed step, with nothing current that was not before.
    bool Create(int width, int height, std::wstring* report = nullptr);
    // The canvas's pixels into the 24-bit image of the same size: canvas row r (from the bottom)
    // becomes image row r (from the top), bytes blue, green, red. False when the sizes differ or
    // the image cannot be locked.
    bool CopyTo(cGDIPImage& image) const;
    bool CopyToAndRelease(cGDIPImage& image);
    // When a context exists: the remembered contexts current again and the context deleted; the
    // drawable goes too. Safe to call twice.
    void Release();

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool IsCurrent() const;

private:
    HGLRC m_hRC = nullptr;
    HDC m_hDC = nullptr;
    int m_Width = -1;
    int m_Height = -1;
    HDC m_hPreviousDC = nullptr;
    HGLRC m_hPreviousRC = nullptr;
};
