/*
 * Binds the renderer to a window and manages the lifetime of what that needs. CreateContext picks
 * a pixel format, makes a context and builds the resources that live in it; AttachToHostWindow
 * takes just a device context and leaves the OpenGL context to the host. Release undoes either, in
 * an order that frees OpenGL objects before their context. MakeCurrent and ReleaseCurrent bracket
 * drawing and share one saved context, so they do not stack.
 */
#include "render/cglrenderer.h"

#include "render/axisdisplaylists.h"
#include "render/bitmaptexture.h"
#include "render/cglbufferuploader.h"
#include "render/cheadlesswindow.h"
#include "render/framecache/carbcache.h"
#include "render/framecache/cswframebuffercache.h"
#include "render/glextensions.h"
#include "render/overlay/cgdigraphicslayer.h"
#include "render/overlay/coffscreencanvas.h"

namespace
{

// A quarter turn, the angle rounded to float as the renderer has always used it.
constexpr double kQuarterTurn = 1.5707963705062866;

PIXELFORMATDESCRIPTOR MakeDescriptor(int colourBits)
{
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = static_cast<BYTE>(colourBits & 0xFF);
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    pfd.iLayerType = PFD_MAIN_PLANE;
    return pfd;
}

// Looks the ARB pixel-format chooser up in a temporary context on a small probe window. The
// context current before is made current again afterwards, so a caller's drawing survives.
PFNWGLCHOOSEPIXELFORMATARBPROC ProbeARBChooser()
{
    PFNWGLCHOOSEPIXELFORMATARBPROC chooser = nullptr;
    // Windows lets a window's pixel format be set once, so probing on the real window would use up
    // its one choice. The ARB function can be looked up only while a context is current, hence the
    // temporary one.
    cHeadlessWindow probe(32, 32);
    if (!probe.GetHandle())
        return nullptr;
    HDC dc = GetDC(probe.GetHandle());
    if (!dc)
        return nullptr;
    const PIXELFORMATDESCRIPTOR pfd = MakeDescriptor(24);
    const int format = ChoosePixelFormat(dc, &pfd);
    if (format != 0 && SetPixelFormat(dc, format, &pfd))
    {
        if (HGLRC temporary = wglCreateContext(dc))
        {
            HGLRC previousRC = wglGetCurrentContext();
            HDC previousDC = wglGetCurrentDC();
            if (wglMakeCurrent(dc, temporary))
                chooser =
                    reinterpret_cast<PFNWGLCHOOSEPIXELFORMATARBPROC>(wglGetProcAddress("wglChoosePixelFormatARB"));
            // Either way the temporary context is no longer current when it is deleted.
            if (!previousRC || !wglMakeCurrent(previousDC, previousRC))
                wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(temporary);
        }
    }
    ReleaseDC(probe.GetHandle(), dc);
    return chooser;
}

} // namespace

cGLRenderer::cGLRenderer(int cacheLevelCount) : m_CacheLevelCount(cacheLevelCount)
{
    tMatrix34d base;
    // Inverting the quarter turn about x gives the turn the other way; the translation is then set
    // to exactly zero.
    base.SetRotationAxisAngle(kQuarterTurn, AxisX3d);
    base.Invert();
    base.SetTranslation(0.0, 0.0, 0.0);
    SetBaseRotation(base);
}

// During destruction the virtual call reaches this class's Release, not an override, so a derived
// class must free its own resources in its own destructor.
cGLRenderer::~cGLRenderer() { Release(); }

int cGLRenderer::CreateContext(HWND* window)
{
    // Binding again gives the old context and device context back first instead of leaking them.
    if (m_hRC || m_hDC)
        Release();
    // Cleared after Release, which reads the flag to decide whether to fire the event and give the
    // context back.
    m_AttachedToHost = false;
    if (!window)
        return -1;
    m_hWnd = *window;
    m_hDC = GetDC(m_hWnd);
    if (!m_hDC)
        return -1;
    const int colourDepth = GetDeviceCaps(m_hDC, BITSPIXEL) * GetDeviceCaps(m_hDC, PLANES);
    // On failure the device context stays in m_hDC, where the next CreateContext or Release finds
    // and frees it. On success the new context is current, as the texture and display lists below
    // require.
    if (ChooseGLPixelFormat(m_hDC, colourDepth) != 0)
        return -1;
    m_BitmapTexture = LoadBitmapTexture(&m_BitmapTextureWidth, &m_BitmapTextureHeight);
    BuildAxisDisplayLists();
    m_OrthoNear = -100000.0f;
    m_OrthoFar = 100000.0f;
    m_PerspectiveNear = 100.0f;
    m_PerspectiveFar = -100.0f;
    SetFieldAngle(23.0f);
    CreateCanvasAndOverlay();
    CreateFrameBufferCache();
    LoadGLExtensions();
    // From here on the core's point-cloud display buffers can reach OpenGL.
    InstallGLBufferUploader();
    // The pointer is null when the driver lacks the extension; an interval of 0 lets buffer swaps
    // go ahead without waiting for the vertical blank.
    if (wglSwapIntervalEXT)
        wglSwapIntervalEXT(0);
    return 0;
}

int cGLRenderer::ChooseGLPixelFormat(HDC dc, int colourDepth)
{
    const PFNWGLCHOOSEPIXELFORMATARBPROC chooser = ProbeARBChooser();
    const PIXELFORMATDESCRIPTOR pfd = MakeDescriptor(colourDepth);
    int format = 0;
    if (chooser)
    {
        // Attribute and value pairs, ended by 0. They ask for four samples per pixel, which the
        // plain descriptor cannot express.
        const int attributes[] = {WGL_DRAW_TO_WINDOW_ARB,
                                  1,
                                  WGL_SUPPORT_OPENGL_ARB,
                                  1,
                                  WGL_DOUBLE_BUFFER_ARB,
                                  1,
                                  WGL_PIXEL_TYPE_ARB,
                                  WGL_TYPE_RGBA_ARB,
                                  WGL_COLOR_BITS_ARB,
                                  colourDepth,
                                  WGL_DEPTH_BITS_ARB,
                                  24,
                                  WGL_STENCIL_BITS_ARB,
                                  8,
                                  WGL_ACCELERATION_ARB,
                                  WGL_FULL_ACCELERATION_ARB,
                                  WGL_SAMPLE_BUFFERS_ARB,
                                  1,
                                  WGL_SAMPLES_ARB,
                                  4,
                                  0};
        UINT count = 0;
        // The call can succeed and still match nothing, so the count is checked too. A format of 0
        // then leads to ChoosePixelFormat below, without the multisampling request.
        if (!chooser(dc, attributes, nullptr, 1, &format, &count) || count == 0)
            format = 0;
    }
    if (format == 0)
        format = ChoosePixelFormat(dc, &pfd);
    if (format == 0)
        return -1;
    if (!SetPixelFormat(dc, format, &pfd))
        return -1;
    m_hRC = wglCreateContext(dc);
    if (!m_hRC)
        return -1;
    // Saves the caller's context and is not paired with a ReleaseCurrent here, so the new context
    // stays current for the rest of the setup.
    MakeCurrent();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_MULTISAMPLE);
    return 0;
}

int cGLRenderer::AttachToHostWindow(HWND* window)
{
    // Set before the checks, so the renderer counts as attached even when this call fails.
    m_AttachedToHost = true;
    if (!window)
        return -1;
    m_hWnd = *window;
    m_hDC = GetDC(m_hWnd);
    if (!m_hDC)
        return -1;
    CreateCanvasAndOverlay();
    // The host's context gets a cache of its own when the view asks for one.
    m_pFrameBufferCache.reset();
    return 0;
}

void cGLRenderer::CreateCanvasAndOverlay()
{
    m_pCanvas = std::make_unique<cOffscreenCanvas>(32);
    m_pOverlay = std::make_unique<cGDIGraphicsLayer>();
    m_pCanvas->Resize(256, 256);
}

int cGLRenderer::CreateFrameBufferCache()
{
    if (m_pFrameBufferCache)
        return 2;
    int kind = 1;
    if (!m_UseSoftwareCache && ARBBufferRegionsAvailable())
    {
        m_pFrameBufferCache = std::make_unique<cARBCache>();
        kind = 2;
    }
    else
        m_pFrameBufferCache = std::make_unique<cSWFrameBufferCache>();
    // At least one level is requested: a count of 0 or -3 becomes 1.
    const unsigned levels = m_CacheLevelCount > 0 ? unsigned(m_CacheLevelCount) : 1u;
    // A buffer-region cache that refuses its context is no cache: the copy cache takes over.
    if (!m_pFrameBufferCache->Init(this, levels))
    {
        m_pFrameBufferCache = std::make_unique<cSWFrameBufferCache>();
        m_pFrameBufferCache->Init(this, levels);
        kind = 1;
    }
    return kind;
}

void cGLRenderer::Release()
{
    // Fired first, so that listeners still find the context, cache and canvas in place. An
    // attached renderer fires nothing.
    if (!m_AttachedToHost)
        GetEvent().Fire(this);
    // Deleting names acts on whichever context is current, so it must be the renderer's own. The
    // test of m_hRC matters because IsCurrent is also true when both handles are null.
    if (m_hRC && IsCurrent())
    {
        DeleteAxisDisplayLists();
        glDeleteTextures(1, &m_BitmapTexture);
    }
    // The texture goes with the context in any case.
    m_BitmapTexture = 0;
    // The cache goes while the context it was initialised with still exists.
    m_pFrameBufferCache.reset();
    // Puts back the context saved by MakeCurrent before the renderer's own is deleted.
    if (!m_AttachedToHost)
        ReleaseCurrent();
    if (m_hRC)
    {
        wglDeleteContext(m_hRC);
        m_hRC = nullptr;
    }
    m_pCanvas.reset();
    m_pOverlay.reset();
    if (m_hWnd && m_hDC)
        ReleaseDC(m_hWnd, m_hDC);
    // With the handles null, a second Release finds no context or device context to free, though
    // an unattached renderer fires its event again.
    m_hWnd = nullptr;
    m_hDC = nullptr;
}

// A renderer without a context of its own leaves the caller's context alone: making "its" null
// context current would take the host view's context away in the middle of its drawing.
bool cGLRenderer::MakeCurrent()
{
    HGLRC current = wglGetCurrentContext();
    // True means the context was already current and an outer caller owns the bracket; calling
    // ReleaseCurrent then would take the context away from it. False tells the caller to call
    // ReleaseCurrent when done.
    if (current == m_hRC)
        return true;
    if (!m_hRC)
        return false;
    // Saved only on an actual switch, so a nested call cannot overwrite the outer caller's context
    // with the renderer's own.
    m_hSavedRC = current;
    m_hSavedDC = wglGetCurrentDC();
    wglMakeCurrent(m_hDC, m_hRC);
    return false;
}

void cGLRenderer::ReleaseCurrent()
{
    // If another context has become current meanwhile, it is left alone and the saved handles are
    // just dropped.
    if (m_hRC && wglGetCurrentContext() == m_hRC)
    {
        // When nothing was current before, the saved handles are null and this leaves no context
        // current. The second call covers a saved context that can no longer be made current.
        if (!wglMakeCurrent(m_hSavedDC, m_hSavedRC))
            wglMakeCurrent(nullptr, nullptr);
    }
    m_hSavedRC = nullptr;
    m_hSavedDC = nullptr;
}

bool cGLRenderer::IsCurrent() { return wglGetCurrentContext() == m_hRC; }

// Stores the planes without touching OpenGL, so no context need be current.
void cGLRenderer::SetOrthoDepthRange(float nearPlane, float farPlane)
{
    m_OrthoNear = nearPlane;
    m_OrthoFar = farPlane;
}

void cGLRenderer::SetPerspectiveDepthRange(float nearPlane, float farPlane)
{
    m_PerspectiveNear = nearPlane;
    m_PerspectiveFar = farPlane;
}
