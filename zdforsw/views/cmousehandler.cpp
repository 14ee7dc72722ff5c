#include "zdforsw/views/cmousehandler.h"

#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/shell/eventsinkversion.h"

void CMouseHandler::Init(CZDForSW* addin, IDispatch* hostMouse, CDocView* view)
{
    m_pAddin = addin;
    m_iMouse = hostMouse;
    m_pView = view;
}

bool CMouseHandler::Attach(WORD majorVersion)
{
    if (!m_iMouse)
        return false;
    SetEventTypeLibVersion<tMouseSink>(*this, majorVersion);
    return SUCCEEDED(DispEventAdvise(m_iMouse));
}

void CMouseHandler::Detach()
{
    if (m_iMouse && IsAttached())
        DispEventUnadvise(m_iMouse);
    tMouseSink::TypeInfoHolder().libid = GUID_NULL;
    m_iMouse.Release();
    m_pAddin = nullptr;
    m_pView = nullptr;
}

#define ZDFORSW_MOUSE_HANDLER(n)                                                                                       \
    HRESULT CMouseHandler::OnMouseEvent##n(long x, long y, long flags)                                                 \
    {                                                                                                                  \
        if (m_pAddin)                                                                                                  \
            m_pAddin->FanOutMouseEvent##n(x, y, flags);                                                                \
        return S_OK;                                                                                                   \
    }
ZDFORSW_MOUSE_HANDLER(1)
ZDFORSW_MOUSE_HANDLER(2)
ZDFORSW_MOUSE_HANDLER(3)
ZDFORSW_MOUSE_HANDLER(4)
ZDFORSW_MOUSE_HANDLER(5)
ZDFORSW_MOUSE_HANDLER(6)
ZDFORSW_MOUSE_HANDLER(7)
ZDFORSW_MOUSE_HANDLER(8)
ZDFORSW_MOUSE_HANDLER(9)
ZDFORSW_MOUSE_HANDLER(10)
#undef ZDFORSW_MOUSE_HANDLER

HRESULT CMouseHandler::OnMouseEvent11(long message, long wParam, long lParam)
{
    if (m_pAddin)
        m_pAddin->FanOutMouseEvent11(message, static_cast<WPARAM>(static_cast<unsigned long>(wParam)),
                                     static_cast<LPARAM>(lParam));
    return S_OK;
}

HRESULT CMouseHandler::OnMouseEvent12(long x, long y, double px, double py, double pz)
{
    if (m_pAddin)
        m_pAddin->FanOutMouseEvent12(x, y, px, py, pz);
    return S_OK;
}
