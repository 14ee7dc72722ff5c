// The left-button press and double-click of the Edit Model page: the press hands over to the
// chosen tool, which captures the mouse through the page and starts what it does, as does a
// double-click.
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
    m_Drag.previousPixel = {LONG(x), LONG(y)};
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

void CPMPEditModelPage::BeginRubberBand(long x, long y)
{
    if (!m_pHoverElement && !m_Widget.IsDragging())
        m_StartPoint = m_CurrentPoint = POINT{LONG(x), LONG(y)};
    else
        m_StartPoint = m_CurrentPoint = POINT{-1, -1};
    StartClick();
}

void CPMPEditModelPage::OnMouseEvent1(long x, long y, long flags)
{
    m_Drag.doubleClicked = 1;
    m_pTool->DoubleClick(x, y, flags);
}
