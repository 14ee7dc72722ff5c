#pragma once
// The headless WGL layer's own state (not part of its interface): the EGL display, the pixel
// formats, the live windows, device contexts and rendering contexts, and each thread's current pair.
// Handles given to the Windows calls are checked against these maps, so a stale or foreign handle
// fails the call instead of being followed.
#include "platform/wgl/cpixelformattable.h"
#include "platform/wgl/gdidrawing.h"

#include <EGL/egl.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The pixels behind a window or an offscreen device context.
struct cDrawable
{
    int width = 0;
    int height = 0;
    int pixelFormat = 0;                 // 0 until SetPixelFormat
    EGLSurface surface = EGL_NO_SURFACE; // made at the first wglMakeCurrent
    bool resized = false;                // the surface has the old size

    ~cDrawable();
};

// A pen or a brush; stock ones live for the process.
struct HGDIOBJ__
{
    enum eKind
    {
        Pen,
        Brush
    };
    eKind kind = Pen;
    int style = PS_SOLID; // pens: PS_SOLID, PS_DASH, PS_DOT or PS_NULL; brushes: PS_SOLID or PS_NULL
    int width = 1;
    COLORREF colour = 0;
    bool stock = false;
};

// What GDI draws with on one device context, and the states SaveDC pushed.
struct stGdiDrawingState
{
    struct stSelection
    {
        int rop2 = R2_COPYPEN;
        std::shared_ptr<HGDIOBJ__> pen;
        std::shared_ptr<HGDIOBJ__> brush;
    };
    stSelection current;
    std::vector<stSelection> saved;
};

struct HDC__
{
    stGdiDrawingState gdi;
    std::shared_ptr<cDrawable> drawable; // null for the screen
    HWND window = nullptr;               // the window it belongs to
    bool ownSurface = false;             // made by headless::CreateSurfaceDC
};

struct HGLRC__
{
    EGLContext context = EGL_NO_CONTEXT;
    int pixelFormat = 0;
    bool generic = false;      // on a GDI format: OpenGL 1.1 only
    std::thread::id currentOn; // the thread it is current on, none when not current

    ~HGLRC__();
};

class cWGLState
{
public:
    // The one state of the process, made at first use and never destroyed, so that calls made
    // while other static objects are destroyed still find it.
    static cWGLState& Get();

    // The calling thread's current device context and rendering context. The pair keeps both
    // objects alive while current, even when their handles were given back meanwhile.
    struct stCurrent
    {
        std::shared_ptr<HDC__> dc;
        std::shared_ptr<HGLRC__> context;
        ~stCurrent();
    };
    static stCurrent& Current();

    bool IsAvailable() const { return m_display != EGL_NO_DISPLAY && m_formats.Count() > 0; }
    EGLDisplay Display() const { return m_display; }
    const cPixelFormatTable& Formats() const { return m_formats; }

    std::mutex& Mutex() { return m_mutex; }
    // The maps, to be used with Mutex() held. A window maps to its own device context; every
    // valid device context (the windows', the offscreen ones, the screen's) is in DeviceContexts.
    std::map<HWND, std::shared_ptr<HDC__>>& Windows() { return m_windows; }
    std::map<HDC, std::shared_ptr<HDC__>>& DeviceContexts() { return m_dcs; }
    std::map<HGLRC, std::shared_ptr<HGLRC__>>& Contexts() { return m_contexts; }
    HDC__* FindDC(HDC hdc);
    // The screen's device context: no drawable, always valid.
    HDC ScreenDC() const { return m_screen.get(); }
    HGLRC__* FindContext(HGLRC hglrc);

    // A surface of the drawable's size and format, made or remade as needed; false when the
    // drawable has no format or EGL refuses the surface. With Mutex() held.
    bool PrepareSurface(cDrawable& drawable);
    // Binds the pair for the calling thread (a null context binds none); on failure none is
    // current. With Mutex() held.
    bool MakeCurrent(const std::shared_ptr<HDC__>& dc, const std::shared_ptr<HGLRC__>& context);

private:
    cWGLState();
    bool OpenDisplay(EGLDisplay display);
    void BuildFormats();

    std::mutex m_mutex;
    EGLDisplay m_display = EGL_NO_DISPLAY;
    cPixelFormatTable m_formats;
    std::map<HWND, std::shared_ptr<HDC__>> m_windows;
    std::map<HDC, std::shared_ptr<HDC__>> m_dcs;
    std::map<HGLRC, std::shared_ptr<HGLRC__>> m_contexts;
    std::shared_ptr<HDC__> m_screen;
};

// Largest side of a drawable (OpenGL's largest viewport here).
constexpr int MaxSurfaceSide = 16384;
