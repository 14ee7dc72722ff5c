// Device contexts and pixel formats over the headless drawables, and the headless additions.
#include "platform/wgl/cwglstate.h"
#include "platform/wgl/headlesssurface.h"
#include "platform/wgl/wingdi.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{

std::atomic<int> g_ScreenPixelsPerInch{96};
// The screen's device context is shared, as Windows' common one: every GetDC of it wants its ReleaseDC.
std::atomic<int> g_HeldScreenDCs{0};

// Both sides must be 1 to MaxSurfaceSide (16384), so 0 x 100 and 16385 x 1 are refused before a
// size is stored.
bool IsValidSize(int width, int height)
{
    return width >= 1 && height >= 1 && width <= MaxSurfaceSide && height <= MaxSurfaceSide;
}

} // namespace

// A window keeps one device context until it is removed, so repeated calls return the same handle
// and count nothing. A window that SetWindowSurfaceSize has not registered is unknown here and
// gets null.
HDC GetDC(HWND hWnd)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!hWnd)
    {
        ++g_HeldScreenDCs;
        return state.ScreenDC();
    }
    auto window = state.Windows().find(hWnd);
    return window == state.Windows().end() ? nullptr : window->second.get();
}

// Releasing destroys nothing; a window's device context stays until RemoveWindowSurface. Offscreen
// ones have a null window just as the screen does, so the ownSurface test keeps them from being
// counted as a screen release.
int ReleaseDC(HWND hWnd, HDC hDC)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hDC);
    if (!dc || dc->ownSurface || dc->window != hWnd)
        return 0;
    if (!hWnd)
        --g_HeldScreenDCs;
    return 1;
}

int GetDeviceCaps(HDC hdc, int index)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!state.FindDC(hdc))
        return 0;
    switch (index)
    {
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return g_ScreenPixelsPerInch;
    default:
        return 0;
    }
}

void SetScreenLogicalPixelsPerInch(int pixelsPerInch) { g_ScreenPixelsPerInch = pixelsPerInch; }

int HeldScreenDeviceContexts() { return g_HeldScreenDCs; }

int ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!ppfd || !state.FindDC(hdc))
        return 0;
    return state.Formats().Choose(*ppfd);
}

// A drawable takes its format once: after 3, setting 3 again gives TRUE and setting 5 gives FALSE.
// Its surface is made from that format's config, and MakeCurrent compares the number with the
// context's. The descriptor argument is ignored.
BOOL SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HDC__* dc = state.FindDC(hdc);
    if (!dc || !dc->drawable || !state.Formats().Get(format))
        return FALSE;
    cDrawable& drawable = *dc->drawable;
    if (drawable.pixelFormat != 0)
        return drawable.pixelFormat == format ? TRUE : FALSE;
    drawable.pixelFormat = format;
    return TRUE;
}

int GetPixelFormat(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    return dc && dc->drawable ? dc->drawable->pixelFormat : 0;
}

// Returns the number of formats, not the index, so a null ppfd serves to ask for the count;
// iPixelFormat is then not checked.
int DescribePixelFormat(HDC hdc, int iPixelFormat, UINT nBytes, PIXELFORMATDESCRIPTOR* ppfd)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!state.FindDC(hdc))
        return 0;
    if (ppfd)
    {
        const stPixelFormat* format = state.Formats().Get(iPixelFormat);
        if (!format)
            return 0;
        // A caller with a smaller structure gets only the leading nBytes bytes; a larger nBytes is
        // cut to the real size.
        std::memcpy(ppfd, &format->descriptor, std::min<size_t>(nBytes, sizeof(PIXELFORMATDESCRIPTOR)));
    }
    return state.Formats().Count();
}

BOOL SwapBuffers(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    if (!dc || !dc->drawable || dc->drawable->pixelFormat == 0)
        return FALSE;
    // An offscreen drawable shows nothing: the front and back buffers are one, so the frame
    // stays readable from either. Finishing the drawing is all a swap has to do.
    const cWGLState::stCurrent& current = cWGLState::Current();
    // glFlush acts on the calling thread's context, so it is called only when that context draws
    // to this drawable. Otherwise the swap succeeds without doing anything.
    if (current.context && current.dc && current.dc->drawable == dc->drawable)
        glFlush();
    return TRUE;
}

namespace headless
{

bool IsAvailable() { return cWGLState::Get().IsAvailable(); }

bool SetWindowSurfaceSize(HWND hWnd, int width, int height)
{
    if (!hWnd || !IsValidSize(width, height))
        return false;
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    // operator[] adds a null entry for a new window, which the block below fills. The device
    // context goes into both maps: Windows() for GetDC, and DeviceContexts() so that FindDC
    // accepts its handle.
    std::shared_ptr<HDC__>& dc = state.Windows()[hWnd];
    if (!dc)
    {
        dc = std::make_shared<HDC__>();
        dc->window = hWnd;
        dc->drawable = std::make_shared<cDrawable>();
        state.DeviceContexts().emplace(dc.get(), dc);
    }
    cDrawable& drawable = *dc->drawable;
    if (drawable.width == width && drawable.height == height)
        return true;
    drawable.width = width;
    drawable.height = height;
    drawable.resized = drawable.surface != EGL_NO_SURFACE;
    // Drawing on this thread goes on in a surface of the new size at once; another thread
    // that has it current gets the new surface at its next wglMakeCurrent.
    const cWGLState::stCurrent& current = cWGLState::Current();
    if (current.context && current.dc == dc)
        state.MakeCurrent(current.dc, current.context);
    return true;
}

void RemoveWindowSurface(HWND hWnd)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    auto window = state.Windows().find(hWnd);
    if (window == state.Windows().end())
        return;
    // The Windows() entry owns the object too, so it outlives this erase; in the other order the
    // iterator would already be invalid here. A thread that has the device context current keeps
    // it alive through its stCurrent.
    state.DeviceContexts().erase(window->second.get());
    state.Windows().erase(window);
}

// The handle is the object's address, and the map owns the object. No EGL surface exists yet: a
// pixel format has to be set first, then the first MakeCurrent creates it.
HDC CreateSurfaceDC(int width, int height)
{
    if (!IsValidSize(width, height))
        return nullptr;
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    auto dc = std::make_shared<HDC__>();
    dc->drawable = std::make_shared<cDrawable>();
    dc->drawable->width = width;
    dc->drawable->height = height;
    dc->ownSurface = true;
    state.DeviceContexts().emplace(dc.get(), dc);
    return dc.get();
}

bool DeleteSurfaceDC(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    if (!dc || !dc->ownSurface)
        return false;
    state.DeviceContexts().erase(hdc);
    return true;
}

bool GetSurfaceSize(HDC hdc, int& width, int& height)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    if (!dc || !dc->drawable)
        return false;
    width = dc->drawable->width;
    height = dc->drawable->height;
    return true;
}

// Fills rgba with width x height x 4 bytes, top row first, from the drawable current on the
// calling thread; when it returns false the outputs are untouched. A 640 x 480 surface gives rows
// of 2560 bytes and 1228800 bytes in all.
bool ReadSurfacePixels(HDC hdc, std::vector<std::uint8_t>& rgba, int& width, int& height)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    const cWGLState::stCurrent& current = cWGLState::Current();
    if (!dc || !dc->drawable || !current.context || !current.dc || current.dc->drawable != dc->drawable)
        return false;
    width = dc->drawable->width;
    height = dc->drawable->height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    rgba.resize(rowBytes * static_cast<size_t>(height));

    // Plain client-memory transfer whatever the caller left set: no pack buffer, tight rows,
    // identity scale and bias.
    static const auto bindBuffer = reinterpret_cast<PFNGLBINDBUFFERPROC>(eglGetProcAddress("glBindBuffer"));
    GLint packBuffer = 0;
    // Generic contexts count as OpenGL 1.1, which has no buffer objects. With a pack buffer bound,
    // glReadPixels would take the data pointer as an offset into that buffer.
    if (bindBuffer && !current.context->generic)
    {
        glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
        bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // GL_PIXEL_MODE_BIT covers the transfer settings and the read buffer, so glPopAttrib undoes
    // the glReadBuffer below as well.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
        glPixelTransferf(bias, 0.0f);
    const stPixelFormat* format = state.Formats().Get(dc->drawable->pixelFormat);
    glReadBuffer(format && (format->descriptor.dwFlags & PFD_DOUBLEBUFFER) ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPopAttrib();
    glPopClientAttrib();
    if (bindBuffer && packBuffer != 0)
        bindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));

    // OpenGL's rows run bottom-up; images run top-down.
    std::vector<std::uint8_t> row(rowBytes);
    // Swaps rows from the outside in: with a height of 5, rows 0 and 4, then 1 and 3, while row 2
    // stays. A height of 1 needs no swap.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    {
        std::uint8_t* a = rgba.data() + rowBytes * static_cast<size_t>(top);
        std::uint8_t* b = rgba.data() + rowBytes * static_cast<size_t>(bottom);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
    return true;
}

} // namespace headless
