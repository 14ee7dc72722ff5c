/*
 * Builds a private off-screen OpenGL target, reports on the format and driver it got, and copies
 * its pixels into an image. Create makes the new context current and remembers the one it
 * displaced; drawing and CopyTo then depend on the private context staying current. Release undoes
 * this in reverse and serves as the cleanup for failed steps as well as for normal use. The report
 * is optional throughout, and the helpers do nothing without one.
 */
#include "zdforsw/views/cglbitmapcanvas.h"

#include <GL/gl.h>

#include <cwchar>
#include <utility>

#include "platform/wgl/headlesssurface.h"
#include "zdforsw/image/cgdipimage.h"

namespace
{

void Append(std::wstring* report, const wchar_t* line)
{
    if (report)
        *report += line;
}

// The format the context got, as the report lists it.
void AppendPixelFormat(std::wstring* report, HDC dc, int format)
{
    // The format is read back from the device context because ChoosePixelFormat returns the
    // nearest match, which can differ from the request.
    PIXELFORMATDESCRIPTOR got{};
    if (!report || DescribePixelFormat(dc, format, sizeof got, &got) == 0)
        return;
    wchar_t line[96];
    // Patterns with one placeholder ignore the second argument, so one helper serves both kinds of
    // line.
    const auto add = [&](const wchar_t* pattern, int first, int second = 0) {
        std::swprintf(line, 96, pattern, first, second);
        *report += line;
    };
    add(L"Pixel format: %d\r\n", format);
    add(L"Pf flags: %d\r\n", int(got.dwFlags));
    add(L"Pf iPixelType: %d\r\n", got.iPixelType);
    add(L"Pf cColorBits: %d\r\n", got.cColorBits);
    add(L"Pf RedBits: %d, RedShift: %d | ", got.cRedBits, got.cRedShift);
    add(L"Pf GreenBits: %d, GreeShift: %d | ", got.cGreenBits, got.cGreenShift);
    add(L"Pf BlueBits: %d, BlueShift: %d\r\n", got.cBlueBits, got.cBlueShift);
    add(L"Pf AlphaBits: %d, AlphaShift: %d\r\n", got.cAlphaBits, got.cAlphaShift);
    add(L"Pf DepthBits: %d\r\n", got.cDepthBits);
}

// Vendor, renderer and version of the current context.
void AppendContextStrings(std::wstring* report)
{
    if (!report)
        return;
    const std::pair<const wchar_t*, GLenum> names[] = {
        {L"GL vendor: ", GL_VENDOR}, {L"GL renderer: ", GL_RENDERER}, {L"GL version: ", GL_VERSION}};
    for (const auto& [label, name] : names)
    {
        // glGetString answers only for a current context, so Create calls this after
        // wglMakeCurrent. A null answer is listed as "unknown".
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        *report += label;
        // Going through unsigned char keeps bytes above 127 from turning into negative values when
        // widened.
        for (const char* c = text ? text : "unknown"; *c; ++c)
            *report += wchar_t(static_cast<unsigned char>(*c));
        *report += L"\r\n";
    }
}

} // namespace

bool cGLBitmapCanvas::Create(int width, int height, std::wstring* report)
{
    // Releasing first puts the outer context back, so the two queries below remember that one and
    // not this canvas's own old context, which is about to be gone.
    Release();
    m_hPreviousDC = wglGetCurrentDC();
    m_hPreviousRC = wglGetCurrentContext();
    m_Width = width;
    m_Height = height;
    m_hDC = headless::CreateSurfaceDC(width, height);
    if (!m_hDC)
    {
        Append(report, L"CreateCompatibleDC failed\r\n");
        return false;
    }
    Append(report, L"Offscreen raster canvas OK\r\n");

    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 24;
    pfd.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(m_hDC, &pfd);
    if (format == 0)
    {
        Append(report, L"ChoosePixelFormat failed\r\n");
        Release();
        return false;
    }
    // The pixel format has to be set before wglCreateContext, which builds the context for the
    // format of its device context.
    if (!SetPixelFormat(m_hDC, format, &pfd))
    {
        Append(report, L"SetPixelFormat failed\r\n");
        Release();
        return false;
    }
    m_hRC = wglCreateContext(m_hDC);
    if (!m_hRC)
    {
        Append(report, L"wglCreateContext failed\r\n");
        Release();
        return false;
    }
    if (!wglMakeCurrent(m_hDC, m_hRC))
    {
        Append(report, L"wglMakeCurrent failed\r\n");
        Release();
        return false;
    }
    // Pick colours must come back exactly as drawn.
    glDisable(GL_DITHER);
    Append(report, L"Offscreen GL canvas OK\r\n");
    AppendPixelFormat(report, m_hDC, format);
    AppendContextStrings(report);
    return true;
}

bool cGLBitmapCanvas::IsCurrent() const { return m_hRC && wglGetCurrentContext() == m_hRC; }

// Reads through the current context, so it refuses to run when another one is current. Every check
// that can fail comes before the pixels are read, so a successful lock is always matched by the
// unlock at the end.
bool cGLBitmapCanvas::CopyTo(cGDIPImage& image) const
{
    if (!IsCurrent() || image.GetWidth() != m_Width || image.GetHeight() != m_Height)
        return false;
    auto* first = static_cast<std::uint8_t*>(image.LockBits(nullptr, false));
    if (!first)
        return false;
    const std::int32_t stride = image.GetStride();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // With alignment 1 and no row length or skips, OpenGL packs each row into exactly three bytes
    // per pixel. The caller's packing settings return with the pop below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // Reads from the buffer that was drawn to, whichever one that is.
    GLint drawn = GL_FRONT;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(static_cast<GLenum>(drawn));
    // A single read works only when image rows have no padding. At a width of 5, a row takes 15
    // bytes; if the stride is 16, each row is read on its own to its own start.
    if (stride == 3 * m_Width)
        glReadPixels(0, 0, m_Width, m_Height, GL_BGR, GL_UNSIGNED_BYTE, first);
    else
        for (int row = 0; row < m_Height; ++row)
            glReadPixels(0, row, m_Width, 1, GL_BGR, GL_UNSIGNED_BYTE, first + std::ptrdiff_t(row) * stride);
    glPopClientAttrib();
    image.UnlockBits();
    return true;
}

// The target is given up even when the copy fails.
bool cGLBitmapCanvas::CopyToAndRelease(cGDIPImage& image)
{
    const bool copied = CopyTo(image);
    Release();
    return copied;
}

void cGLBitmapCanvas::Release()
{
    if (m_hRC)
    {
        // The remembered context returns only if this one is still current; a context made current
        // since then is left in place.
        if (wglGetCurrentContext() == m_hRC)
            wglMakeCurrent(m_hPreviousDC, m_hPreviousRC);
        wglDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    // The drawable goes after the context that renders to it. Nulled handles turn a second call
    // into a no-op.
    if (m_hDC)
    {
        headless::DeleteSurfaceDC(m_hDC);
        m_hDC = nullptr;
    }
    m_hPreviousDC = nullptr;
    m_hPreviousRC = nullptr;
}
