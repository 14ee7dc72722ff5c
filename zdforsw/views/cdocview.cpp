#include "zdforsw/views/cdocview.h"

#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/shell/eventsinkversion.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"
#include "zdforsw/views/cmousehandler.h"

CDocView::CDocView() = default;

CDocView::~CDocView()
{
    if (m_pMouseHandler)
        m_pMouseHandler->Release();
}

void CDocView::SetTransformation(CZDForSW* addin, IModelView* hostView, CSwDocument* document)
{
    m_pAddin = addin;
    m_pDocument = document;
    m_iModelView = hostView;
    ReadTransformation();
}

void CDocView::ReadTransformation()
{
    m_Transformation.SetIdentity();
    CComPtr<IDispatch> transform;
    if (m_iModelView && m_pDocument)
        m_iModelView->get_Transform(&transform);
    CComQIPtr<IMathTransform> hostTransform(transform);
    MathTransformToMatrix(hostTransform, m_Transformation.Values(),
                          m_pDocument ? m_pDocument->GetArrayUtility() : nullptr);
}

long CDocView::AttachToWindow()
{
    if (!m_iModelView)
        return 0;
    const WORD version = static_cast<WORD>(m_pAddin ? m_pAddin->GetHostMajorVersion() : 0);
    SetEventTypeLibVersion<tViewSink>(*this, version);
    if (FAILED(DispEventAdvise(m_iModelView)))
        return 0;
    CComObject<CMouseHandler>* handler = nullptr;
    if (SUCCEEDED(CComObject<CMouseHandler>::CreateInstance(&handler)))
    {
        handler->AddRef();
        m_pMouseHandler = handler;
        CComPtr<IDispatch> hostMouse;
        m_iModelView->GetMouse(&hostMouse);
        m_pMouseHandler->Init(m_pAddin, hostMouse, this);
        m_pMouseHandler->Attach(version);
    }
    m_bAttached = true;
    return 1;
}

void CDocView::Detach()
{
    if (m_pMouseHandler)
    {
        m_pMouseHandler->Detach();
        m_pMouseHandler->Release();
        m_pMouseHandler = nullptr;
    }
    // The host may drop its last reference on us while we unsubscribe.
    const CComPtr<IDocView> self(this);
    if (m_iModelView && m_dwEventCookie != ATL_SINK_UNCONNECTED)
        DispEventUnadvise(m_iModelView);
    tViewSink::TypeInfoHolder().libid = GUID_NULL;
    m_bAttached = false;
    const CComPtr<IModelView> hostView = m_iModelView;
    m_iModelView.Release();
    if (m_pDocument && hostView)
        m_pDocument->RemoveDocView(hostView);
}

bool CDocView::IsDocumentImporting() const { return m_pDocument && m_pDocument->IsImportInProgress(); }

void CDocView::UpdatePagesIfDirty()
{
    if (!m_bDirty || !m_pAddin)
        return;
    m_bDirty = false;
    if (m_pAddin->AnyPageNeedsViewUpdate())
        m_pAddin->NotifyPagesOnViewUpdate(this);
}

HRESULT CDocView::OnViewEvent6(long)
{
    Detach();
    return S_OK;
}

HRESULT CDocView::OnViewEvent11()
{
    if (m_pAddin)
        m_pAddin->DrawActivePages(2, m_Transformation);
    m_lMode = 0;
    return S_OK;
}

HRESULT CDocView::OnViewEvent2()
{
    ReadTransformation();
    if (m_pAddin)
        m_pAddin->SetPagesViewTransformation(m_Transformation);
    m_bDirty = true;
    return S_OK;
}

HRESULT CDocView::OnViewEvent8()
{
    if (m_pAddin && !IsDocumentImporting() && m_lMode <= 0)
        m_pAddin->DrawActivePages(0, m_Transformation);
    return S_OK;
}

HRESULT CDocView::OnViewEvent4()
{
    ReadTransformation();
    UpdatePagesIfDirty();
    return S_OK;
}

HRESULT CDocView::OnViewEvent5()
{
    if (m_pAddin && !IsDocumentImporting())
        m_pAddin->DrawActivePages(1, m_Transformation);
    return S_OK;
}
