#include "platform/host/features/cfeature.h"

#include "platform/host/application/csldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/events/hostevents.h"

cFeature::cFeature(cModelDoc* document, std::wstring typeName, std::wstring name)
    : m_Document(document), m_TypeName(std::move(typeName)), m_Name(std::move(name))
{
}

HRESULT cFeature::QueryInterface(REFIID riid, void** out)
{
    const HRESULT hr = tHostObject::QueryInterface(riid, out);
    if (hr != E_NOINTERFACE || !m_Specific || m_Definition)
        return hr;
    return m_Specific->QueryInterface(riid, out);
}

HRESULT cFeature::get_Name(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Name);
    return S_OK;
}

HRESULT cFeature::put_Name(BSTR name)
{
    if (!m_Document)
        return E_UNEXPECTED;
    return m_Document->RenameFeature(*this, TextOf(name)).empty() ? S_OK : E_INVALIDARG;
}

HRESULT cFeature::GetTypeName2(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_TypeName);
    return S_OK;
}

HRESULT cFeature::GetDefinition(IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (!m_Definition)
        return S_OK;
    return HandOut<IDispatch>(m_Definition->Copy(), retval);
}

HRESULT cFeature::GetSpecificFeature2(IDispatch** retval)
{
    if (m_Component)
        return HandOut(m_Component.p, retval);
    return HandOut(m_Specific.p, retval);
}

HRESULT cFeature::GetNextFeature(IDispatch** retval)
{
    return HandOut(m_Document ? static_cast<IFeature*>(m_Document->Features().Next(this)) : nullptr, retval);
}

HRESULT cFeature::Select2(VARIANT_BOOL append, long mark, VARIANT_BOOL* retval)
{
    if (!m_Document)
        return Answer(false, retval);
    return Answer(m_Document->SelectByName(m_Name, L"", append != VARIANT_FALSE, mark), retval);
}

HRESULT cFeature::ModifyDefinition(IDispatch* definition, IDispatch*, IDispatch*, VARIANT_BOOL* retval)
{
    cMacroFeatureData* data = cMacroFeatureData::From(definition);
    if (!m_Document || !m_Definition || !data)
        return Answer(false, retval);
    CComPtr<cFeature> keep(this);
    if (m_Document->Application())
        m_Document->Application()->Log().Record(L"IFeature::ModifyDefinition(" + m_Name + L")");
    const stMacroDefinition previous = m_Definition->Definition();
    m_Definition = new cMacroFeatureData(data->Definition());
    if (m_Document->RegenerateFeature(*this))
    {
        m_Document->RecordRedefinition(*this, previous, m_Definition->Definition());
        return Answer(true, retval);
    }
    // A definition its class cannot rebuild is not taken.
    m_Definition = new cMacroFeatureData(previous);
    m_Document->RegenerateFeature(*this);
    return Answer(false, retval);
}

HRESULT cFeature::IsSuppressed(VARIANT_BOOL* retval) { return Answer(m_Suppressed, retval); }

HRESULT cFeature::SetSuppression2(long state, long, VARIANT, VARIANT_BOOL* retval)
{
    if (!m_Document || (state != swSuppressFeature && state != swUnSuppressFeature))
        return Answer(false, retval);
    m_Document->SetFeatureSuppressed(*this, state == swSuppressFeature);
    return Answer(true, retval);
}

HRESULT cFeature::get_Visible(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Hidden ? swVisibilityStateHide : swVisibilityStateShown;
    return S_OK;
}

HRESULT cFeature::put_Visible(long visible)
{
    if (visible != swVisibilityStateHide && visible != swVisibilityStateShown)
        return E_INVALIDARG;
    if (m_Document)
        m_Document->SetFeatureHidden(*this, visible == swVisibilityStateHide);
    else
        m_Hidden = visible == swVisibilityStateHide;
    return S_OK;
}
