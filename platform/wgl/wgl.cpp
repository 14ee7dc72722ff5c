// Rendering contexts over EGL, and the WGL extension calls reached through wglGetProcAddress.
#include "platform/wgl/cwglstate.h"
#include "platform/wgl/wglext.h"
#include "platform/wgl/wingdi.h"

#include <dlfcn.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace
{

BOOL ChoosePixelFormatARB(HDC hdc, const int* piAttribIList, const FLOAT* pfAttribFList, UINT nMaxFormats,
                          int* piFormats, UINT* nNumFormats)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!state.FindDC(hdc) || !nNumFormats || (nMaxFormats > 0 && !piFormats))
        return FALSE;
    std::vector<int> formats;
    if (!state.Formats().ChooseARB(piAttribIList, pfAttribFList, formats))
        return FALSE;
    // The count is what was written, so that a caller looping over it stays in its array.
    const size_t written = std::min<size_t>(formats.size(), nMaxFormats);
    std::copy_n(formats.begin(), written, piFormats);
    *nNumFormats = static_cast<UINT>(written);
    return TRUE;
}

// Offscreen surfaces never wait for a retrace; the interval is accepted and has no effect.
BOOL SwapIntervalEXT(int interval) { return cWGLState::Current().context && interval >= 0 ? TRUE : FALSE; }

// Whether the GL dispatch libraries know the name. Mesa hands out a stub for any name that
// starts with "gl", so eglGetProcAddress alone cannot tell an absent entry point.
bool IsKnownGLEntryPoint(const char* name)
{
    static void* const core = dlopen("libOpenGL.so.0", RTLD_LAZY | RTLD_LOCAL);
    static void* const full = dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    return (core && dlsym(core, name)) || (full && dlsym(full, name));
}

} // namespace

HGLRC wglCreateContext(HDC hdc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    const HDC__* dc = state.FindDC(hdc);
    if (!dc || !dc->drawable)
        return nullptr;
    const stPixelFormat* format = state.Formats().Get(dc->drawable->pixelFormat);
    if (!format)
        return nullptr;
    // No version asked: Mesa then gives its newest compatibility profile, as wglCreateContext
    // gives the newest legacy context, with immediate mode and display lists beside shaders.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    eglBindAPI(EGL_OPENGL_API);
    EGLContext context = eglCreateContext(state.Display(), format->config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    auto rc = std::make_shared<HGLRC__>();
    rc->context = context;
    rc->pixelFormat = dc->drawable->pixelFormat;
    rc->generic = !format->accelerated;
    HGLRC handle = rc.get();
    state.Contexts().emplace(handle, std::move(rc));
    return handle;
}

BOOL wglDeleteContext(HGLRC hglrc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HGLRC__* rc = state.FindContext(hglrc);
    if (!rc)
        return FALSE;
    if (rc->currentOn == std::this_thread::get_id())
        state.MakeCurrent(nullptr, nullptr);
    else if (rc->currentOn != std::thread::id())
        return FALSE;
    state.Contexts().erase(hglrc);
    return TRUE;
}

BOOL wglShareLists(HGLRC hglrc1, HGLRC hglrc2)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    HGLRC__* source = state.FindContext(hglrc1);
    HGLRC__* target = state.FindContext(hglrc2);
    if (!source || !target || source == target || target->currentOn != std::thread::id() ||
        source->pixelFormat != target->pixelFormat)
        return FALSE;
    const stPixelFormat* format = state.Formats().Get(target->pixelFormat);
    if (!format)
        return FALSE;
    // EGL shares at creation only: the empty target is made again in the source's share group.
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    eglBindAPI(EGL_OPENGL_API);
    EGLContext shared = eglCreateContext(state.Display(), format->config, source->context, attributes);
    if (shared == EGL_NO_CONTEXT)
        return FALSE;
    eglDestroyContext(state.Display(), target->context);
    target->context = shared;
    return TRUE;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc)
{
    cWGLState& state = cWGLState::Get();
    std::lock_guard lock(state.Mutex());
    if (!hglrc)
        return state.MakeCurrent(nullptr, nullptr) ? TRUE : FALSE;
    auto dc = state.DeviceContexts().find(hdc);
    auto rc = state.Contexts().find(hglrc);
    if (dc == state.DeviceContexts().end() || rc == state.Contexts().end())
    {
        state.MakeCurrent(nullptr, nullptr);
        return FALSE;
    }
    return state.MakeCurrent(dc->second, rc->second) ? TRUE : FALSE;
}

HGLRC wglGetCurrentContext() { return cWGLState::Current().context.get(); }

HDC wglGetCurrentDC() { return cWGLState::Current().dc.get(); }

PROC wglGetProcAddress(LPCSTR name)
{
    const cWGLState::stCurrent& current = cWGLState::Current();
    if (!name || !current.context || current.context->generic)
        return nullptr;
    const std::string_view wanted(name);
    if (wanted == "wglChoosePixelFormatARB")
        return reinterpret_cast<PROC>(&ChoosePixelFormatARB);
    if (wanted == "wglSwapIntervalEXT")
        return reinterpret_cast<PROC>(&SwapIntervalEXT);
    if (!wanted.starts_with("gl") || !IsKnownGLEntryPoint(name))
        return nullptr;
    return reinterpret_cast<PROC>(eglGetProcAddress(name));
}
