// The mouse in the view of the Edit Model page: the press, the moves, the release and the
// double-click go to the chosen tool; the press captures the mouse to the view through the page,
// and the release lets it go before anything else.
#include "platform/host/views/imodelview.h"
#include "platform/win32/capture.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr long kShiftKey = 4;

// The host view window of the active model document; null without one.
HWND ActiveViewWindow(IModelDoc2* model)
{
    CComPtr<IDispatch> dispatch;
    if (!model || FAILED(model->get_ActiveView(&dispatch)) || !dispatch)
        return nullptr;
    CComQIPtr<IModelView> view(dispatch);
    long long window = 0;
    if (!view || FAILED(view->GetViewHWnd(&window)))
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

} // namespace

void CPMPEditModelPage::OnLButtonDown(long x, long y, long flags)
{
    m_Drag.Press(x, y);
    m_pTool->Press(x, y, flags);
}

void CPMPEditModelPage::BeginPress(long flags)
{
    m_bButtonHeld = true;
    m_bUnselect = (flags & kShiftKey) != 0;
    m_hCaptureWnd = ActiveViewWindow(GetActiveModelDocument());
    if (m_hCaptureWnd)
        SetCapture(m_hCaptureWnd);
}

void CPMPEditModelPage::BeginWidgetDrag(long x, long y)
{
    if (CDocView* view = FindActiveDocView())
        m_Widget.BeginDrag(std::int32_t(x), std::int32_t(y), view->GetTransformation());
}

void CPMPEditModelPage::OnMouseEvent1(long x, long y, long flags)
{
    m_Drag.MarkDoubleClick();
    m_pTool->DoubleClick(x, y, flags);
}

void CPMPEditModelPage::OnMouseMove(long x, long y, long flags)
{
    m_pTool->Move(x, y, flags);
    if (!m_bButtonHeld)
        UpdateHover(x, y);
}

void CPMPEditModelPage::OnLButtonUp(long, long, long flags)
{
    m_bButtonHeld = false;
    // The press's capture goes whatever follows, so that the host never keeps its mouse input
    // bound to the view.
    if (m_hCaptureWnd)
        ReleaseCapture();
    m_hCaptureWnd = nullptr;
    m_Drag.Release(flags, *m_pTool);
}
