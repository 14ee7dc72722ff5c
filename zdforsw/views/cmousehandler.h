#pragma once
// The mouse-event object of one view, created by its view object while the view is attached. It
// sinks the host mouse's events and passes each, unchanged, to the add-in object's fan-out of the
// same number. Registered without a ProgID and with the apartment threading model.

#include "platform/host/events/hostevents.h"
#include "zdforsw/shell/tzdcomclass.h"

class CDocView;
class CZDForSW;

class CMouseHandler : public tZDComClass<CMouseHandler, IMouseHandler, &CLSID_MouseHandler, 133>,
                      public IDispEventImpl<4, CMouseHandler, &DIID_DMouseEvents, &LIBID_SldWorks, 14, 0>
{
public:
    using tMouseSink = IDispEventImpl<4, CMouseHandler, &DIID_DMouseEvents, &LIBID_SldWorks, 14, 0>;

    BEGIN_SINK_MAP(CMouseHandler)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 9, &CMouseHandler::OnMouseEvent1)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 3, &CMouseHandler::OnMouseEvent2)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 4, &CMouseHandler::OnMouseEvent3)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 11, &CMouseHandler::OnMouseEvent4)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 7, &CMouseHandler::OnMouseEvent5)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 8, &CMouseHandler::OnMouseEvent6)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 10, &CMouseHandler::OnMouseEvent7)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 5, &CMouseHandler::OnMouseEvent8)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 6, &CMouseHandler::OnMouseEvent9)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 2, &CMouseHandler::OnMouseEvent10)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 1, &CMouseHandler::OnMouseEvent11)
    SINK_ENTRY_EX(4, DIID_DMouseEvents, 12, &CMouseHandler::OnMouseEvent12)
    END_SINK_MAP()

    // Keeps the add-in object, the host mouse (one reference) and the view.
    void Init(CZDForSW* addin, IDispatch* hostMouse, CDocView* view);
    // Subscribes to the host mouse at the type library's major version; false when refused.
    bool Attach(WORD majorVersion);
    // Unsubscribes and lets the host mouse go.
    void Detach();
    bool IsAttached() const { return m_dwEventCookie != ATL_SINK_UNCONNECTED; }

    HRESULT OnMouseEvent1(long x, long y, long flags);
    HRESULT OnMouseEvent2(long x, long y, long flags);
    HRESULT OnMouseEvent3(long x, long y, long flags);
    HRESULT OnMouseEvent4(long x, long y, long flags);
    HRESULT OnMouseEvent5(long x, long y, long flags);
    HRESULT OnMouseEvent6(long x, long y, long flags);
    HRESULT OnMouseEvent7(long x, long y, long flags);
    HRESULT OnMouseEvent8(long x, long y, long flags);
    HRESULT OnMouseEvent9(long x, long y, long flags);
    HRESULT OnMouseEvent10(long x, long y, long flags);
    HRESULT OnMouseEvent11(long message, long wParam, long lParam);
    HRESULT OnMouseEvent12(long x, long y, double px, double py, double pz);

private:
    CZDForSW* m_pAddin = nullptr;
    CComPtr<IDispatch> m_iMouse;
    CDocView* m_pView = nullptr;
};
