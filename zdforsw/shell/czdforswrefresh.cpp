// The add-in object's screen refresh: a request marks the active view and sets the refresh
// thread's pending flag; the refresh message, back on the user-interface thread, redraws it.
#include "zdforsw/shell/czdforsw.h"

#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// The view object of the host's active model view and its controller; null when either is missing.
CDocView* ActiveDocView(CZDForSW& addin, CSwDocument** controller)
{
    *controller = nullptr;
    CComPtr<ISldWorks> host = GetSldWorks(&addin);
    CComPtr<IDispatch> active;
    if (!host || FAILED(host->get_ActiveDoc(&active)) || !active)
        return nullptr;
    *controller = addin.FindDocumentOfModel(active);
    return *controller ? (*controller)->GetActiveDocView() : nullptr;
}

} // namespace

void CZDForSW::RequestActiveViewRefresh()
{
    CSwDocument* controller = nullptr;
    CDocView* view = ActiveDocView(*this, &controller);
    if (!view)
        return;
    view->SetCoarseCloudFrame(true);
    view->SetCloudLevelsLeft(controller->UpdatePointCloudOctrees());
    if (m_pRefreshThread)
        m_pRefreshThread->SetPending(true);
}

long CZDForSW::RefreshActiveView()
{
    CSwDocument* controller = nullptr;
    CDocView* view = ActiveDocView(*this, &controller);
    if (!view || view->GetCloudLevelsLeft() < 0 || !view->GetHostView())
        return 0;
    VARIANT everything;
    VariantInit(&everything);
    view->GetHostView()->GraphicsRedraw(everything);
    return 1;
}
