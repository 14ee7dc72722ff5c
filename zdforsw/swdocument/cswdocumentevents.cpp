// The document events the controller acts on itself: the destroy events start its detachment,
// the component events make component parts load their scan data, and the events that change
// what the document shows hand the bounding box to the host.
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostcomponents.h"

namespace
{

// Component states of the component events: resolved (2) and lightweight-resolved (3) parts have
// their document loaded.
constexpr long kComponentResolved = 2;
constexpr long kComponentResolvedLightweight = 3;

} // namespace

HRESULT CSwDocument::OnPartDestroy()
{
    DetachViews();
    return S_OK;
}

HRESULT CSwDocument::OnAssemblyDestroy()
{
    Reset();
    DetachViews();
    return S_OK;
}

HRESULT CSwDocument::OnDrawingDestroy()
{
    DetachViews();
    return S_OK;
}

HRESULT CSwDocument::HandBoundingBoxToHost()
{
    tAlignedBBox<float> box;
    GetBoundingBox(box);
    UpdateHostGraphicsBox(box);
    return S_OK;
}

HRESULT CSwDocument::OnPartUpdateBox() { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnAssemblyItemEvent18(long, BSTR) { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnAssemblyEvent81(IDispatch*) { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::OnAssemblyEvent21() { return HandBoundingBoxToHost(); }

HRESULT CSwDocument::LoadComponentDocument(IDispatch* object, long state)
{
    CComQIPtr<IModelDoc2> model(object);
    if (!model || (state != kComponentResolved && state != kComponentResolvedLightweight) || !m_pAddin)
        return S_OK;
    if (!m_pAddin->FindDocument(model))
        m_pAddin->AttachDocument(model);
    if (CSwDocument* part = m_pAddin->FindDocument(model))
        part->LoadStorageAndBackup();
    return S_OK;
}

HRESULT CSwDocument::OnComponentStateChange2(IDispatch* componentModel, BSTR, long, long newState)
{
    return LoadComponentDocument(componentModel, newState);
}

HRESULT CSwDocument::OnComponentStateChange(IDispatch* componentModel, long, long newState)
{
    return LoadComponentDocument(componentModel, newState);
}

HRESULT CSwDocument::OnComponentEvent46(IDispatch* component)
{
    CComQIPtr<IComponent2> placed(component);
    return LoadComponentDocument(GetComponentModel(placed), kComponentResolved);
}

HRESULT CSwDocument::OnComponentEvent47(IDispatch* component) { return OnComponentEvent46(component); }
