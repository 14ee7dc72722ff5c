#include "platform/host/views/cviewimage.h"

#include "platform/gdiplus/gdiplusbitmap.h"
#include "platform/gdiplus/gdiplusflat.h"
#include "platform/wgl/headlesssurface.h"

#include <GL/gl.h>
#include <cwchar>
#include <vector>

namespace
{

bool PngEncoder(CLSID& clsid)
{
    UINT count = 0, size = 0;
    if (Gdiplus::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0)
        return false;
    std::vector<std::uint8_t> block(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    if (Gdiplus::GdipGetImageEncoders(count, size, encoders) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(encoders[i].MimeType, L"image/png") == 0)
        {
            clsid = encoders[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

bool WriteViewImage(cModelView& view, const std::wstring& path, std::string& error)
{
    HWND window = view.Window();
    if (!window)
        return error = "no OpenGL display is available for the view", false;
    HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    if (!dc || (GetPixelFormat(dc) == 0 && !SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)))
        return error = "the view's drawable takes no pixel format", false;
    HGLRC context = wglCreateContext(dc);
    if (!context || !wglMakeCurrent(dc, context))
    {
        if (context)
            wglDeleteContext(context);
        ReleaseDC(window, dc);
        return error = "cannot create an OpenGL context for the view", false;
    }
    // The host's background, then whatever the add-ins draw in the paint events.
    glViewport(0, 0, view.Width(), view.Height());
    glClearColor(0.78f, 0.82f, 0.88f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    view.Repaint();
    wglMakeCurrent(dc, context);
    glFinish();
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    const bool read = headless::ReadSurfacePixels(dc, rgba, width, height);
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context);
    ReleaseDC(window, dc);
    if (!read)
        return error = "cannot read the view's pixels", false;
    // GDI+ keeps 32-bit pixels blue first.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        std::swap(rgba[i], rgba[i + 2]);
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return error = "the image writer did not start", false;
    bool written = false;
    {
        Gdiplus::Bitmap bitmap(width, height, width * 4, Gdiplus::PixelFormat32bppARGB, rgba.data());
        CLSID png{};
        written = PngEncoder(png) && bitmap.Save(path.c_str(), &png) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return written ? true : (error = "cannot write the image file", false);
}
