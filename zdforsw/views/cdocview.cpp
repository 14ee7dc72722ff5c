#include "zdforsw/views/cdocview.h"

#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

void CDocView::SetTransformation(CZDForSW* addin, IModelView* hostView, CSwDocument* document)
{
    m_pAddin = addin;
    m_pDocument = document;
    m_iModelView = hostView;
    m_Transformation.SetIdentity();
    CComPtr<IDispatch> transform;
    if (hostView && document)
        hostView->get_Transform(&transform);
    CComQIPtr<IMathTransform> hostTransform(transform);
    MathTransformToMatrix(hostTransform, m_Transformation.Values(), document ? document->GetArrayUtility() : nullptr);
}

long CDocView::AttachToWindow()
{
    m_bAttached = m_iModelView != nullptr;
    return m_bAttached ? 1 : 0;
}

void CDocView::Detach()
{
    m_bAttached = false;
    const CComPtr<IModelView> hostView = m_iModelView;
    m_iModelView.Release();
    if (m_pDocument && hostView)
        m_pDocument->RemoveDocView(hostView);
}
