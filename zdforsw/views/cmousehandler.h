#pragma once
// The mouse-event object of one view, created by its view object while the view is attached. It
// sinks the host mouse's events and passes each, unchanged, to the add-in object's fan-out of the
// same place in the mouse table (left, middle, right button events, move, raw notification,
// selection notification); the fan-out adjusts the redraw-deferred flag and reaches the active
// pages. Every handler answers S_OK to the host whatever the pages do.

#include "platform/host/events/hostevents.h"
#include "zdforsw/common/tzdcomclass.h"

class CDocView;
class IZDAddinServices;

class CMouseHandler : public tZDComClass<CMouseHandler, IMouseHandler, &CLSID_MouseHandler, 133>,
                      public IDispEventImpl<4, CMouseHandler, &DIID_DMouseEvents, &LIBID_SldWorks, 14, 0>
{
public:
    using tMouseSink = IDispEventImpl<4, CMouseHandler, &DIID_DMouseEvents, &LIBID_SldWorks, 14, 0>;

    BEGIN_SINK_MAP(CMouseHandler)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 9, &CMouseHandler::OnLButtonDblClk)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 3, &CMouseHandler::OnLButtonDown)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 4, &CMouseHandler::OnLButtonUp)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 11, &CMouseHandler::OnMButtonDblClk)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 7, &CMouseHandler::OnMButtonDown)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 8, &CMouseHandler::OnMButtonUp)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 10, &CMouseHandler::OnRButtonDblClk)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 5, &CMouseHandler::OnRButtonDown)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 6, &CMouseHandler::OnRButtonUp)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 2, &CMouseHandler::OnMouseMove)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 1, &CMouseHandler::OnMouseNotify)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 12, &CMouseHandler::OnMouseSelect)
    END_SINK_MAP()

    // Keeps the add-in object, the host mouse (one reference) and the view.
    void Init(IZDAddinServices* addin, IDispatch* hostMouse, CDocView* view);
    // Subscribes to the host mouse at the host's major version kept by the add-in (0 below 14),
    // minor 0: false when there is no mouse or the host refuses.
    bool AttachEventHandlers();
    // Unsubscribes, then lets the host mouse go: false, with everything kept, when the host refuses
    // the unsubscription.
    bool DetachEventHandlers();
    bool IsAttached() const { return m_dwEventCookie != ATL_SINK_UNCONNECTED; }

    // Pixel events pass (x, y, key-state flags).
    HRESULT OnLButtonDblClk(long x, long y, long flags);
    HRESULT OnLButtonDown(long x, long y, long flags);
    HRESULT OnLButtonUp(long x, long y, long flags);
    HRESULT OnMButtonDblClk(long x, long y, long flags);
    HRESULT OnMButtonDown(long x, long y, long flags);
    HRESULT OnMButtonUp(long x, long y, long flags);
    HRESULT OnRButtonDblClk(long x, long y, long flags);
    HRESULT OnRButtonDown(long x, long y, long flags);
    HRESULT OnRButtonUp(long x, long y, long flags);
    HRESULT OnMouseMove(long x, long y, long flags);
    HRESULT OnMouseNotify(long message, long wParam, long lParam);
    HRESULT OnMouseSelect(long x, long y, double px, double py, double pz);

private:
    CComPtr<IDispatch> m_iMouse;
    IZDAddinServices* m_pAddin = nullptr;
    CDocView* m_pView = nullptr;
};
