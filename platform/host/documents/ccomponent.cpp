/*
 * Answers IComponent2 calls for the placed instances of an assembly and for its root, and hands
 * the root out through the document's configuration. A component without a document is the root,
 * and that test decides whether a call reads its own child list or goes on to the placed document.
 * The hidden and suppressed flags live here beside those of the feature that stands for the
 * component.
 */
#include "platform/host/documents/ccomponent.h"

#include "platform/host/application/isldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/math/cmathutility.h"

cComponent::cComponent(std::wstring name, cModelDoc* model) : m_Name(std::move(name)), m_Model(model) {}

cComponent* cComponent::Of(const cFeature& feature)
{
    // An assembly's document sets a feature's component only to one of its cComponents.
    return static_cast<cComponent*>(static_cast<IComponent2*>(feature.Component()));
}

HRESULT cComponent::get_Name2(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Name);
    return S_OK;
}

HRESULT cComponent::GetModelDoc2(IDispatch** retval)
{
    // The root, a suppressed component and one whose document has been closed hand out null.
    return HandOut(m_Model && !m_Suppressed && !m_Model->Released() ? m_Model->AsModelDoc() : nullptr, retval);
}

HRESULT cComponent::GetChildren(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    // A placed sub-assembly's children are the components of its document.
    const std::vector<CComPtr<cComponent>>* source =
        IsRoot() ? &m_Children : (m_Model->Type() == swDocASSEMBLY ? &m_Model->RootComponent().Children() : nullptr);
    std::vector<IDispatch*> children;
    // A placed part or drawing leaves the source null, and the caller gets an array made from an
    // empty list.
    if (source)
        for (const CComPtr<cComponent>& child : *source)
            children.push_back(static_cast<IComponent2*>(child.p));
    *retval = MakeDispatchArray(children);
    return S_OK;
}

HRESULT cComponent::get_Transform2(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    // The root has no placement of its own; the out pointer is already null by then.
    if (IsRoot())
        return E_FAIL;
    *retval = NewMathTransform(m_Placement);
    return S_OK;
}

HRESULT cComponent::put_Transform2(IDispatch* transform)
{
    const std::optional<stMathTransform> value = cMathTransform::ValueOf(transform);
    // Both refusals come before the assignment, so a failed call leaves the placement as it was.
    if (!value || IsRoot())
        return E_INVALIDARG;
    m_Placement = *value;
    return S_OK;
}

HRESULT cComponent::IsHidden(VARIANT_BOOL considerSuppressed, VARIANT_BOOL* retval)
{
    // With considerSuppressed false, a component that is suppressed but not hidden answers false.
    return Answer(m_Hidden || (considerSuppressed && m_Suppressed), retval);
}

HRESULT cComponent::put_Visible(long visible)
{
    // Zero hides; any other value shows.
    m_Hidden = visible == 0;
    return S_OK;
}

HRESULT cComponent::IsSuppressed(VARIANT_BOOL* retval) { return Answer(m_Suppressed, retval); }

HRESULT cComponent::SetSuppression2(long state, long* retval)
{
    // An unknown state is refused before the flag is touched.
    if (state != swComponentSuppressed && state != swComponentLightweight && state != swComponentFullyResolved)
    {
        if (retval)
            *retval = 1;
        return E_INVALIDARG;
    }
    // Lightweight and fully resolved both count as not suppressed.
    m_Suppressed = state == swComponentSuppressed;
    if (retval)
        *retval = 0;
    return S_OK;
}

HRESULT cComponent::GetSelectByIDString(BSTR* retval)
{
    // SelectByID2 of the assembly compares what follows the "@" of a name with this text.
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Name);
    return S_OK;
}

HRESULT cComponent::FeatureByName(BSTR name, IDispatch** retval)
{
    if (!m_Model)
        return HandOut(static_cast<IDispatch*>(nullptr), retval);
    return m_Model->FeatureByName(name, retval);
}

HRESULT cConfiguration::get_Name(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(L"Default");
    return S_OK;
}

HRESULT cConfiguration::GetRootComponent3(VARIANT_BOOL, IDispatch** retval)
{
    // The root is null for a part or a drawing, and then null is handed out.
    return HandOut(static_cast<IComponent2*>(m_Root.p), retval);
}
