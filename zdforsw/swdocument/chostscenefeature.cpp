/*
 * Reads string parameters from a host feature and turns a scene table entry back into the host
 * feature it wraps.
 */
#include "zdforsw/swdocument/chostscenefeature.h"

#include <cwchar>

std::wstring cHostSceneFeature::GetStringParameter(const wchar_t* name) const
{
    if (!m_iFeature || !name)
        return {};
    CComBSTR typeName;
    m_iFeature->GetTypeName2(&typeName);
    if (!typeName || std::wcscmp(typeName, L"MacroFeature") != 0)
        return {};
    CComPtr<IDispatch> definition;
    m_iFeature->GetDefinition(&definition);
    CComQIPtr<IMacroFeatureData> data(definition);
    CComBSTR value;
    // Compares with S_OK rather than using SUCCEEDED, so a success code such as S_FALSE also gives
    // an empty string.
    if (!data || data->GetStringByName(CComBSTR(name), &value) != S_OK || !value)
        return {};
    return static_cast<const wchar_t*>(value);
}

CComPtr<IFeature> cHostSceneFeature::HostFeatureOf(const tSceneFeaturePtr& feature)
{
    // The cast gives null for an empty entry and for another kind of scene feature.
    const auto* host = dynamic_cast<const cHostSceneFeature*>(feature.get());
    return CComPtr<IFeature>(host ? host->GetHostFeature() : nullptr);
}
