#pragma once
// A model view of a document: a camera (orientation, scale, perspective) over a viewport of a
// size in pixels, redraw and repaint counters, section planes, and the mouse. A repaint fires the
// view's paint events in the host's order: RepaintNotify(0), PickDrawNotify (the scene pass),
// BufferSwapNotify (the main pass), OverlayDrawNotify, RepaintPostNotify; when the view has a
// drawable, the first three run in the view's own OpenGL frame: cleared to the background, depth
// test on, and the projection and model-view mapping model points to the window pixels of the
// view's transform (y downwards). The host draws its own model into that frame first (the
// application's model display), so the add-ins draw over it with the same depth buffer. Mouse input from a script or a test fires the mouse events; a
// middle-button drag turns the view; wheel and key input goes as window messages through the
// thread's message hooks first, as a window's input does.
#include "platform/com/connectionpoint.h"
#include "platform/host/core/thostobject.h"
#include "platform/host/events/ceventsource.h"
#include "platform/host/math/stmathtransform.h"
#include "platform/host/views/imodelview.h"
#include "platform/wgl/wingdi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class cCallLog;
class cModelDoc;

class cMouse final : public tHostObject<IMouse, IConnectionPointContainer>
{
public:
    explicit cMouse(cCallLog* log);
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    cEventSource& Events() { return m_Events; }

private:
    cEventSource m_Events;
};

enum class eMouseAction
{
    Move,
    // A move with the left button held.
    DragMove,
    LeftClick,
    LeftDoubleClick,
    RightClick,
    MiddleDown,
    // A move with the middle button held: the view turns by half a degree per pixel moved.
    MiddleDragMove,
    MiddleUp,
    LeftDown,
    LeftUp,
};

class cModelView final : public tHostObject<IModelView, IConnectionPointContainer>
{
public:
    cModelView(cModelDoc* document, cCallLog* log);
    ~cModelView() override;

    // Host side.
    // False for a name that is not one of the standard views.
    bool ShowNamedView(const std::wstring& name);
    const std::wstring& Orientation() const { return m_OrientationName; }
    void ZoomToFit(const std::array<double, 6>& box);
    double Scale() const { return m_Scale; }
    void SetPerspective(bool perspective) { m_Perspective = perspective; }
    void SetSize(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // The paint events (when graphics updates are on); counted as a repaint.
    void Repaint();
    unsigned RepaintCount() const { return m_Repaints; }
    unsigned RedrawCount() const { return m_Redraws; }
    // The model point under a pixel, on the plane through the view's centre.
    std::array<double, 3> ModelPointAt(int x, int y) const;
    // keys: the key-state bits held meanwhile (MK_SHIFT 4, MK_CONTROL 8), added to every event's.
    void Mouse(eMouseAction action, int x, int y, long keys = 0);
    // WM_MOUSEWHEEL through the hooks, then MouseNotify(WM_MOUSEWHEEL, wParam, lParam) to the mouse's
    // sinks; the view then zooms about the pixel (10% per notch of 120, in for a positive delta).
    void Wheel(int delta, int x, int y);
    // WM_KEYDOWN then WM_KEYUP of the virtual key through the hooks.
    void Key(unsigned virtualKey);
    // The view's window: a headless drawable of the view's size, made when first asked for (null
    // without an OpenGL display). The add-in draws into it; WriteViewImage reads it.
    HWND Window();
    // The last repaint's frame as RGBA bytes, rows top-down; false without a drawable or frame.
    bool ReadFramePixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Up to three section planes (point, normal) in model coordinates; an empty list ends the
    // section view.
    void SetSectionPlanes(const std::vector<std::array<double, 6>>& planes);
    // The view closes with its document: DestroyNotify2, then no document.
    void Close();
    cEventSource& Events() { return m_Events; }

    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;
    HRESULT get_Transform(IDispatch** retval) override;
    HRESULT HasPerspective(VARIANT_BOOL* retval) override;
    HRESULT GraphicsRedraw(VARIANT rect) override;
    HRESULT RepaintView() override;
    HRESULT get_EnableGraphicsUpdate(VARIANT_BOOL* retval) override;
    HRESULT put_EnableGraphicsUpdate(VARIANT_BOOL value) override;
    HRESULT get_DisplayWhenAdded(VARIANT_BOOL* retval) override;
    HRESULT put_DisplayWhenAdded(VARIANT_BOOL value) override;
    HRESULT GetMouse(IDispatch** retval) override;
    HRESULT GetViewHWnd(long long* retval) override;
    HRESULT GetNext(IDispatch** retval) override;
    HRESULT GetSectionPlane(long index, double point[3], double normal[3]) override;

private:
    void Changed();
    // The view's context current on its drawable with the frame set up; false without a drawable.
    bool BeginFrame();
    // The context that was current before BeginFrame current again.
    void EndFrame();
    void Turn(int dx, int dy);
    // The view's transform from model points to window pixels (what get_Transform hands out).
    stMathTransform PixelTransform() const;
    void ReleaseContext();
    // Posts a message to this thread and takes it off the queue, so that its hooks see it.
    static void Deliver(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    cModelDoc* m_Document;
    cCallLog* m_Log;
    cEventSource m_Events;
    CComPtr<cMouse> m_Mouse;
    stMathTransform m_Orientation;
    std::wstring m_OrientationName = L"*Isometric";
    std::array<double, 3> m_Centre{0, 0, 0};
    double m_Scale = 0.1; // model millimetres per pixel
    bool m_Perspective = false;
    bool m_UpdatesEnabled = true;
    bool m_DisplayWhenAdded = true;
    int m_Width = 800;
    int m_Height = 600;
    unsigned m_Repaints = 0;
    unsigned m_Redraws = 0;
    bool m_HasSurface = false;
    HGLRC m_Context = nullptr;
    HDC m_FrameDC = nullptr;
    HDC m_PreviousDC = nullptr;
    HGLRC m_PreviousContext = nullptr;
    bool m_HasFrame = false;
    std::array<int, 2> m_LastMiddle{0, 0};
    std::vector<std::array<double, 6>> m_SectionPlanes;
};
