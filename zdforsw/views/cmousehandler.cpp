/*
 * Ties one view's host mouse to the add-in over a COM event connection. Init comes first, since
 * AttachEventHandlers needs the mouse and takes the version from the add-in; from then on the host
 * calls the handlers, which forward through m_pAddin. DetachEventHandlers clears what Init stored,
 * so attaching again needs another Init.
 */
#include "zdforsw/views/cmousehandler.h"

#include "zdforsw/common/eventsinkversion.h"
#include "zdforsw/common/izdaddinservices.h"

void CMouseHandler::Init(IZDAddinServices* addin, IDispatch* hostMouse, CDocView* view)
{
    m_pAddin = addin;
    m_iMouse = hostMouse;
    m_pView = view;
}

bool CMouseHandler::AttachEventHandlers()
{
    if (!m_iMouse)
        return false;
    // Set before subscribing, because events can arrive as soon as the advise succeeds.
    SetEventTypeLibVersion<tMouseSink>(*this, static_cast<WORD>(m_pAddin ? m_pAddin->GetHostMajorVersion() : 0));
    return SUCCEEDED(DispEventAdvise(m_iMouse));
}

bool CMouseHandler::DetachEventHandlers()
{
    // An object that isn't subscribed skips the unadvise and still succeeds; a refusal returns
    // before the pointers are cleared, so the call can be repeated.
    if (m_iMouse && IsAttached() && FAILED(DispEventUnadvise(m_iMouse)))
        return false;
    tMouseSink::TypeInfoHolder().libid = GUID_NULL;
    m_iMouse.Release();
    m_pAddin = nullptr;
    m_pView = nullptr;
    return true;
}

// Slot k of the mouse table goes to the add-in's fan-out k.
#define ZDFORSW_MOUSE_HANDLER(name, n)                                                                                 \
    HRESULT CMouseHandler::name(long x, long y, long flags)                                                            \
    {                                                                                                                  \
        if (m_pAddin)                                                                                                  \
            m_pAddin->FanOutMouseEvent##n(x, y, flags);                                                                \
        return S_OK;                                                                                                   \
    }
// The number picks the fan-out, not the event id of the sink map: a left double-click arrives as
// id 9 and goes to FanOutMouseEvent1.
ZDFORSW_MOUSE_HANDLER(OnLButtonDblClk, 1)
ZDFORSW_MOUSE_HANDLER(OnLButtonDown, 2)
ZDFORSW_MOUSE_HANDLER(OnLButtonUp, 3)
ZDFORSW_MOUSE_HANDLER(OnMButtonDblClk, 4)
ZDFORSW_MOUSE_HANDLER(OnMButtonDown, 5)
ZDFORSW_MOUSE_HANDLER(OnMButtonUp, 6)
ZDFORSW_MOUSE_HANDLER(OnRButtonDblClk, 7)
ZDFORSW_MOUSE_HANDLER(OnRButtonDown, 8)
ZDFORSW_MOUSE_HANDLER(OnRButtonUp, 9)
ZDFORSW_MOUSE_HANDLER(OnMouseMove, 10)
#undef ZDFORSW_MOUSE_HANDLER

HRESULT CMouseHandler::OnMouseNotify(long message, long wParam, long lParam)
{
    // In a 64-bit build wParam is zero-extended (-1 becomes 0xFFFFFFFF), while lParam keeps its
    // sign.
    if (m_pAddin)
        m_pAddin->FanOutMouseEvent11(message, static_cast<WPARAM>(static_cast<unsigned long>(wParam)),
                                     static_cast<LPARAM>(lParam));
    return S_OK;
}

HRESULT CMouseHandler::OnMouseSelect(long x, long y, double px, double py, double pz)
{
    if (m_pAddin)
        m_pAddin->FanOutMouseEvent12(x, y, px, py, pz);
    return S_OK;
}
