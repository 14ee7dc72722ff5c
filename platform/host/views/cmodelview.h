#pragma once
// A model view of a document: a camera (orientation, scale, perspective) over a viewport of a
// size in pixels, redraw and repaint counters, and the mouse. A repaint fires the view's paint
// events in the host's order: RepaintNotify(0), BufferSwapNotify, OverlayDrawNotify,
// RepaintPostNotify. Mouse input from a script or a test fires the mouse events; wheel and key
// input goes as window messages through the thread's message hooks first, as a window's input does.
#include "platform/com/connectionpoint.h"
#include "platform/host/core/thostobject.h"
#include "platform/host/events/ceventsource.h"
#include "platform/host/math/stmathtransform.h"
#include "platform/host/views/imodelview.h"

#include <array>
#include <cstdint>
#include <string>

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
    MiddleUp,
    LeftDown,
    LeftUp,
};

class cModelView final : public tHostObject<IModelView, IConnectionPointContainer>
{
public:
    cModelView(cModelDoc* document, cCallLog* log);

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
    void Mouse(eMouseAction action, int x, int y);
    // WM_MOUSEWHEEL through the hooks, then MouseNotify(WM_MOUSEWHEEL, wParam, lParam) to the mouse's
    // sinks; the view then zooms about the pixel (10% per notch of 120, in for a positive delta).
    void Wheel(int delta, int x, int y);
    // WM_KEYDOWN then WM_KEYUP of the virtual key through the hooks.
    void Key(unsigned virtualKey);
    // The view's window: a headless drawable of the view's size, made when first asked for (null
    // without an OpenGL display). The add-in draws into it; WriteViewImage reads it.
    HWND Window();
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

private:
    void Changed();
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
};
