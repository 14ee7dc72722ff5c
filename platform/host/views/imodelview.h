#pragma once
// A document's model view: its camera (orientation, scale, perspective), size and redraws, and the
// mouse whose events the view sends to subscribed sinks.
#include "platform/com/dispatch.h"

struct IModelView : IDispatch
{
    // The view orientation as a math transform (16 values).
    virtual HRESULT get_Transform(IDispatch** retval) = 0;
    virtual HRESULT HasPerspective(VARIANT_BOOL* retval) = 0;
    // rect: an empty VARIANT for the whole view.
    virtual HRESULT GraphicsRedraw(VARIANT rect) = 0;
    virtual HRESULT RepaintView() = 0;
    virtual HRESULT get_EnableGraphicsUpdate(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_EnableGraphicsUpdate(VARIANT_BOOL value) = 0;
    // Whether the view shows the model being rebuilt while a tool works (read, set, restored by
    // pages around an immediate repaint).
    virtual HRESULT get_DisplayWhenAdded(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_DisplayWhenAdded(VARIANT_BOOL value) = 0;
    virtual HRESULT GetMouse(IDispatch** retval) = 0;
    virtual HRESULT GetViewHWnd(long long* retval) = 0;
    // The next view of the same document, null after the last.
    virtual HRESULT GetNext(IDispatch** retval) = 0;
    // Section plane index (0 to 2) of the view's section view: a point on it and its normal, in
    // model coordinates (the normal not necessarily of unit length). S_FALSE, both left as they
    // are, when the view has no such plane; E_POINTER for a null output.
    virtual HRESULT GetSectionPlane(long index, double point[3], double normal[3]) = 0;
};
ZYLDOR_DECLARE_IID(IModelView, "FF1C9322-EC95-48BE-A155-635ABC3E473E");

// The view's mouse: only an event source (connection point of the mouse events).
struct IMouse : IDispatch
{
};
ZYLDOR_DECLARE_IID(IMouse, "F4DFD982-CE85-47DF-948A-450E66668A6A");
