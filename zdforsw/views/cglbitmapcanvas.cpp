#include "zdforsw/views/cglbitmapcanvas.h"

#include <GL/gl.h>

#include "platform/wgl/headlesssurface.h"
#include "zdforsw/image/cgdipimage.h"

namespace
{

void Append(std::wstring* report, const wchar_t* line)
{
    if (report)
        *report += line;
}

} // namespace

bool cGLBitmapCanvas::Create(int width, int height, std::wstring* report)
{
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
    return true;
}

bool cGLBitmapCanvas::IsCurrent() const { return m_hRC && wglGetCurrentContext() == m_hRC; }

bool cGLBitmapCanvas::CopyTo(cGDIPImage& image) const
{
    if (!IsCurrent() || image.GetWidth() != m_Width || image.GetHeight() != m_Height)
        return false;
    auto* first = static_cast<std::uint8_t*>(image.LockBits(nullptr, false));
    if (!first)
        return false;
    const std::int32_t stride = image.GetStride();
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    GLint drawn = GL_FRONT;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(static_cast<GLenum>(drawn));
    if (stride == 3 * m_Width)
        glReadPixels(0, 0, m_Width, m_Height, GL_BGR, GL_UNSIGNED_BYTE, first);
    else
        for (int row = 0; row < m_Height; ++row)
            glReadPixels(0, row, m_Width, 1, GL_BGR, GL_UNSIGNED_BYTE, first + std::ptrdiff_t(row) * stride);
    glPopClientAttrib();
    image.UnlockBits();
    return true;
}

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
        if (wglGetCurrentContext() == m_hRC)
            wglMakeCurrent(m_hPreviousDC, m_hPreviousRC);
        wglDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    if (m_hDC)
    {
        headless::DeleteSurfaceDC(m_hDC);
        m_hDC = nullptr;
    }
    m_hPreviousDC = nullptr;
    m_hPreviousRC = nullptr;
}
