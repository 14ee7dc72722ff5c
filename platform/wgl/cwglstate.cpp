/*
 * Opens an EGL display without a window system, turns its configs into numbered pixel formats, and
 * binds drawables and contexts to threads. The first call of Get() runs the constructor, which
 * tries displays until OpenDisplay finds one that yields formats; with none, IsAvailable() stays
 * false. MakeCurrent later joins a device context and a rendering context, and PrepareSurface
 * makes the pbuffer only at that point. The maps and a context's currentOn are shared between
 * threads and need Mutex() held, while the current pair is per thread and shares ownership of its
 * objects.
 */
#include "platform/wgl/cwglstate.h"

#include <EGL/eglext.h>

#include <tuple>
#include <vector>

// Runs when the last owner lets go, which can be with Mutex() held, as when a map entry is erased
// or a thread ends. It takes no lock itself because the mutex is not recursive.
cDrawable::~cDrawable()
{
    if (surface != EGL_NO_SURFACE)
        eglDestroySurface(cWGLState::Get().Display(), surface);
}

HGLRC__::~HGLRC__()
{
    if (context != EGL_NO_CONTEXT)
        eglDestroyContext(cWGLState::Get().Display(), context);
}

cWGLState::stCurrent::~stCurrent()
{
    // A thread that ends leaves no context current behind it.
    if (context)
    {
        cWGLState& state = Get();
        std::lock_guard lock(state.Mutex());
        eglMakeCurrent(state.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        // Otherwise the context would still name the ended thread, and MakeCurrent would refuse it
        // on other threads.
        context->currentOn = std::thread::id();
        context.reset();
        dc.reset();
    }
    eglReleaseThread();
}

cWGLState& cWGLState::Get()
{
    static cWGLState* const state = new cWGLState();
    return *state;
}

cWGLState::stCurrent& cWGLState::Current()
{
    thread_local stCurrent current;
    return current;
}

cWGLState::cWGLState() : m_screen(std::make_shared<HDC__>())
{
    // The screen is in the map like other device contexts, so FindDC accepts its handle with no
    // special case.
    m_dcs.emplace(m_screen.get(), m_screen);
    // No window system runs here: the surfaceless platform first, then the first render device,
    // then whatever the default display is (which honours EGL_PLATFORM).
    if (OpenDisplay(eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)))
        return;
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLint deviceCount = 0;
    if (queryDevices && queryDevices(0, nullptr, &deviceCount) && deviceCount > 0)
    {
        std::vector<EGLDeviceEXT> devices(static_cast<size_t>(deviceCount));
        if (queryDevices(deviceCount, devices.data(), &deviceCount))
        {
            for (EGLint i = 0; i < deviceCount; ++i)
                if (OpenDisplay(eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr)))
                    return;
        }
    }
    OpenDisplay(eglGetDisplay(EGL_DEFAULT_DISPLAY));
}

bool cWGLState::OpenDisplay(EGLDisplay display)
{
    if (display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return false;
    if (!eglBindAPI(EGL_OPENGL_API))
    {
        eglTerminate(display);
        return false;
    }
    // BuildFormats reads m_display, so it is set before the display is known to be usable and
    // taken back below when no format results.
    m_display = display;
    BuildFormats();
    if (m_formats.Count() > 0)
        return true;
    eglTerminate(display);
    m_display = EGL_NO_DISPLAY;
    return false;
}

void cWGLState::BuildFormats()
{
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_COLOR_BUFFER_TYPE,
                             EGL_RGB_BUFFER,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(m_display, wanted, nullptr, 0, &count) || count <= 0)
        return;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!eglChooseConfig(m_display, wanted, configs.data(), count, &count))
        return;
    configs.resize(static_cast<size_t>(count));

    struct stKind
    {
        EGLint alpha, depth, stencil, samples;
        EGLConfig config;
    };
    std::vector<stKind> kinds;
    for (EGLConfig config : configs)
    {
        auto attribute = [&](EGLint name) {
            EGLint value = 0;
            eglGetConfigAttrib(m_display, config, name, &value);
            return value;
        };
        // EGL treats the requested sizes as minimums, so a config with 10-bit channels matches
        // too; only exactly 8 bits fits what MakeFormat describes.
        if (attribute(EGL_RED_SIZE) != 8 || attribute(EGL_GREEN_SIZE) != 8 || attribute(EGL_BLUE_SIZE) != 8 ||
            attribute(EGL_CONFIG_CAVEAT) != EGL_NONE)
            continue;
        const stKind kind{attribute(EGL_ALPHA_SIZE), attribute(EGL_DEPTH_SIZE), attribute(EGL_STENCIL_SIZE),
                          attribute(EGL_SAMPLE_BUFFERS) ? attribute(EGL_SAMPLES) : 0, config};
        if ((kind.alpha != 0 && kind.alpha != 8) || kind.depth > 32 || kind.stencil > 8)
            continue;
        bool seen = false;
        // EGL can list several configs that differ only in attributes not kept here. The first of
        // each alpha, depth, stencil and samples combination wins, so no two driver formats look
        // alike.
        for (const stKind& other : kinds)
            seen = seen || std::tie(other.alpha, other.depth, other.stencil, other.samples) ==
                               std::tie(kind.alpha, kind.depth, kind.stencil, kind.samples);
        if (!seen)
            kinds.push_back(kind);
    }
    // Driver formats without multisampling, then with it, then the generic ones.
    for (const stKind& kind : kinds)
        if (kind.samples == 0)
            m_formats.Add(cPixelFormatTable::MakeFormat(kind.alpha, kind.depth, kind.stencil, 0, false, kind.config));
    // The order of adding fixes the format numbers. With kinds (8, 24, 8, 0 samples) and (8, 24,
    // 8, 4 samples), format 1 is the plain driver one, 2 the multisampled one and 3 the generic
    // one, which reuses the config of format 1.
    for (const stKind& kind : kinds)
        if (kind.samples != 0)
            m_formats.Add(
                cPixelFormatTable::MakeFormat(kind.alpha, kind.depth, kind.stencil, kind.samples, false, kind.config));
    for (const stKind& kind : kinds)
        if (kind.samples == 0)
            m_formats.Add(cPixelFormatTable::MakeFormat(kind.alpha, kind.depth, kind.stencil, 0, true, kind.config));
}

HDC__* cWGLState::FindDC(HDC hdc)
{
    auto found = m_dcs.find(hdc);
    return found == m_dcs.end() ? nullptr : found->second.get();
}

HGLRC__* cWGLState::FindContext(HGLRC hglrc)
{
    auto found = m_contexts.find(hglrc);
    return found == m_contexts.end() ? nullptr : found->second.get();
}

bool cWGLState::PrepareSurface(cDrawable& drawable)
{
    const stPixelFormat* format = m_formats.Get(drawable.pixelFormat);
    if (!format)
        return false;
    if (drawable.surface != EGL_NO_SURFACE && !drawable.resized)
        return true;
    const EGLint size[] = {EGL_WIDTH, drawable.width, EGL_HEIGHT, drawable.height, EGL_NONE};
    // The new surface is made before the old one is given up, so a refusal by EGL leaves the
    // drawable as it was, still marked resized.
    EGLSurface surface = eglCreatePbufferSurface(m_display, format->config, size);
    if (surface == EGL_NO_SURFACE)
        return false;
    // EGL defers the destruction of a surface that is still current somewhere.
    if (drawable.surface != EGL_NO_SURFACE)
        eglDestroySurface(m_display, drawable.surface);
    drawable.surface = surface;
    drawable.resized = false;
    return true;
}

bool cWGLState::MakeCurrent(const std::shared_ptr<HDC__>& dc, const std::shared_ptr<HGLRC__>& context)
{
    stCurrent& current = Current();
    auto releaseCurrent = [&] {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (current.context)
            current.context->currentOn = std::thread::id();
        current.context.reset();
        current.dc.reset();
    };
    if (!context)
    {
        releaseCurrent();
        return true;
    }
    const std::thread::id self = std::this_thread::get_id();
    // A context can be current on one thread at a time. Binding it again on its own thread is
    // allowed, which is how a resized window gets its new surface.
    const bool busyElsewhere = context->currentOn != std::thread::id() && context->currentOn != self;
    if (busyElsewhere || !dc || !dc->drawable || dc->drawable->pixelFormat != context->pixelFormat ||
        !PrepareSurface(*dc->drawable))
    {
        releaseCurrent();
        return false;
    }
    // The bound API is per thread in EGL and starts as OpenGL ES, so the call in OpenDisplay
    // covers only the thread that ran it.
    eglBindAPI(EGL_OPENGL_API);
    if (!eglMakeCurrent(m_display, dc->drawable->surface, dc->drawable->surface, context->context))
    {
        releaseCurrent();
        return false;
    }
    if (current.context && current.context != context)
        current.context->currentOn = std::thread::id();
    context->currentOn = self;
    current.context = context;
    current.dc = dc;
    return true;
}
