#pragma once
// The page side of the host's PropertyManager callbacks: the operations a page's handler object
// forwards to, each with the host callback's arguments and result. A page overrides those it
// serves; the defaults answer E_NOTIMPL ("not served"), so the host does its own default. Which
// callbacks a handler forwards, and to which of these, is the handler's table.
#include "platform/com/dispatch.h"

class IPageCallbacks
{
public:
    virtual ~IPageCallbacks() = default;

    virtual HRESULT AfterActivation() { return E_NOTIMPL; }
    virtual HRESULT OnClose(long) { return E_NOTIMPL; }
    virtual HRESULT AfterClose() { return E_NOTIMPL; }
    virtual HRESULT OnHelp(VARIANT_BOOL*) { return E_NOTIMPL; }
    virtual HRESULT OnPreview(VARIANT_BOOL*) { return E_NOTIMPL; }
    virtual HRESULT OnUndo() { return E_NOTIMPL; }
    virtual HRESULT OnRedo() { return E_NOTIMPL; }
    virtual HRESULT OnGroupExpand(long, VARIANT_BOOL) { return E_NOTIMPL; }
    virtual HRESULT OnGroupCheck(long, VARIANT_BOOL) { return E_NOTIMPL; }
    virtual HRESULT OnCheckboxCheck(long, VARIANT_BOOL) { return E_NOTIMPL; }
    virtual HRESULT OnOptionCheck(long) { return E_NOTIMPL; }
    virtual HRESULT OnButtonPress(long) { return E_NOTIMPL; }
    virtual HRESULT OnTextboxChanged(long, BSTR) { return E_NOTIMPL; }
    virtual HRESULT OnNumberboxChanged(long, double) { return E_NOTIMPL; }
    virtual HRESULT OnComboboxSelectionChanged(long, long) { return E_NOTIMPL; }
    virtual HRESULT OnSelectionboxListChanged(long, long) { return E_NOTIMPL; }
    virtual HRESULT OnSliderPositionChanged(long, double) { return E_NOTIMPL; }
    virtual HRESULT OnSliderTrackingCompleted(long, double) { return E_NOTIMPL; }
    // The one slider operation of pages that treat a moving and a released slider alike.
    virtual HRESULT OnSliderChanged(long, double) { return E_NOTIMPL; }
    // Fit Sketch Entities' brush-size slider, moving or released.
    virtual HRESULT OnBrushSizeChanged(long, double) { return E_NOTIMPL; }
    virtual HRESULT OnKeystroke(long, long, long, long, VARIANT_BOOL*) { return E_NOTIMPL; }
    virtual HRESULT OnPopupMenuItem(long) { return E_NOTIMPL; }
    virtual HRESULT OnPopupMenuItemUpdate(long, long*) { return E_NOTIMPL; }
};
