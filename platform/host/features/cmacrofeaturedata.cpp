#include "platform/host/features/cmacrofeaturedata.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/interfaces/ibody2.h"

#include <charconv>
#include <cwchar>

namespace
{

// Texts of numbers in the C locale, as the host stores them.
std::wstring NumberText(double value)
{
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::wstring(buffer, end);
}

template <typename Number>
bool ParseNumberText(const std::wstring& text, Number& value)
{
    std::string narrow(text.begin(), text.end());
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size();
}

} // namespace

cMacroFeatureData* cMacroFeatureData::From(IDispatch* data)
{
    CComQIPtr<IMacroFeatureData> queried(data);
    return queried ? dynamic_cast<cMacroFeatureData*>(queried.p) : nullptr;
}

stMacroParameter* cMacroFeatureData::Find(BSTR name, long type)
{
    const std::wstring wanted = TextOf(name);
    for (stMacroParameter& p : m_Definition.parameters)
        if (p.name == wanted && p.type == type)
            return &p;
    return nullptr;
}

void cMacroFeatureData::Set(BSTR name, long type, std::wstring value)
{
    if (stMacroParameter* p = Find(name, type))
        p->value = std::move(value);
    else
        m_Definition.parameters.push_back({TextOf(name), type, std::move(value)});
}

HRESULT cMacroFeatureData::GetProgId(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Definition.progId);
    return S_OK;
}

HRESULT cMacroFeatureData::GetStringByName(BSTR name, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    const stMacroParameter* p = Find(name, swMacroFeatureParamTypeString);
    *retval = MakeBstr(p ? p->value : std::wstring());
    return p ? S_OK : S_FALSE;
}

HRESULT cMacroFeatureData::SetStringByName(BSTR name, BSTR value)
{
    Set(name, swMacroFeatureParamTypeString, TextOf(value));
    return S_OK;
}

HRESULT cMacroFeatureData::GetIntegerByName(BSTR name, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0;
    const stMacroParameter* p = Find(name, swMacroFeatureParamTypeInteger);
    return p && ParseNumberText(p->value, *retval) ? S_OK : S_FALSE;
}

HRESULT cMacroFeatureData::SetIntegerByName(BSTR name, long value)
{
    Set(name, swMacroFeatureParamTypeInteger, std::to_wstring(value));
    return S_OK;
}

HRESULT cMacroFeatureData::GetDoubleByName(BSTR name, double* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0;
    const stMacroParameter* p = Find(name, swMacroFeatureParamTypeDouble);
    return p && ParseNumberText(p->value, *retval) ? S_OK : S_FALSE;
}

HRESULT cMacroFeatureData::SetDoubleByName(BSTR name, double value)
{
    Set(name, swMacroFeatureParamTypeDouble, NumberText(value));
    return S_OK;
}

HRESULT cMacroFeatureData::GetParameters(VARIANT* names, VARIANT* types, VARIANT* values)
{
    if (!names || !types || !values)
        return E_POINTER;
    std::vector<std::wstring> n, v;
    std::vector<long> t;
    for (const stMacroParameter& p : m_Definition.parameters)
    {
        n.push_back(p.name);
        t.push_back(p.type);
        v.push_back(p.value);
    }
    *names = MakeTextArray(n);
    *types = MakeLongArray(t);
    *values = MakeTextArray(v);
    return S_OK;
}

HRESULT cMacroFeatureData::GetParameterCount(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = static_cast<long>(m_Definition.parameters.size());
    return S_OK;
}

HRESULT cMacroFeatureData::SetIconFiles(VARIANT iconFiles)
{
    std::vector<std::wstring> files;
    if (!ReadTextArray(iconFiles, files))
        return E_INVALIDARG;
    m_Definition.iconFiles = std::move(files);
    return S_OK;
}

HRESULT cMacroFeatureData::ISetIconFiles(long count, BSTR* iconFiles)
{
    if (count < 0 || (count > 0 && !iconFiles))
        return E_INVALIDARG;
    m_Definition.iconFiles.clear();
    for (long i = 0; i < count; ++i)
        m_Definition.iconFiles.push_back(TextOf(iconFiles[i]));
    return S_OK;
}

HRESULT cMacroFeatureData::GetIconFiles(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeTextArray(m_Definition.iconFiles);
    return S_OK;
}

HRESULT cMacroFeatureData::AccessSelections(IDispatch* document, IDispatch*, VARIANT_BOOL* retval)
{
    m_SelectionsAccessed = document != nullptr;
    return Answer(m_SelectionsAccessed, retval);
}

HRESULT cMacroFeatureData::ReleaseSelectionAccess()
{
    m_SelectionsAccessed = false;
    return S_OK;
}

HRESULT cMacroFeatureData::get_Options(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Definition.options;
    return S_OK;
}

HRESULT cMacroFeatureData::put_Options(long options)
{
    m_Definition.options = options;
    return S_OK;
}

CComPtr<cMacroFeatureData> cMacroFeatureData::Copy() const
{
    return MakeHostObject<cMacroFeatureData>(m_Definition, m_Rebuild);
}

HRESULT cMacroFeatureData::get_EnableMultiBodyConsume(VARIANT_BOOL* retval)
{
    return PutBool(retval, m_Rebuild->multiBodyConsume);
}

HRESULT cMacroFeatureData::put_EnableMultiBodyConsume(VARIANT_BOOL enable)
{
    m_Rebuild->multiBodyConsume = enable != VARIANT_FALSE;
    return S_OK;
}

HRESULT cMacroFeatureData::GetEntitiesNeedUserIdCount(IDispatch* body, long entityType, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0;
    CComQIPtr<IBody2> queried(body);
    if (!queried || (entityType != swTopoFace && entityType != swTopoEdge))
        return E_INVALIDARG;
    return entityType == swTopoFace ? queried->GetFaceCount(retval) : queried->GetEdgeCount(retval);
}

HRESULT cMacroFeatureData::GetEntitiesNeedUserId(IDispatch* body, VARIANT* faces, VARIANT* edges)
{
    if (!faces || !edges)
        return E_POINTER;
    VariantInit(faces);
    VariantInit(edges);
    CComQIPtr<IBody2> queried(body);
    if (!queried)
        return E_INVALIDARG;
    queried->GetFaces(faces);
    queried->GetEdges(edges);
    return S_OK;
}

HRESULT cMacroFeatureData::SetUserId(IDispatch* entity, bool face, long first, long second, VARIANT_BOOL* retval)
{
    const bool ok = face ? CComQIPtr<IFace2>(entity) != nullptr : CComQIPtr<IEdge>(entity) != nullptr;
    if (ok)
        m_Rebuild->userIds.push_back({CComPtr<IDispatch>(entity), face, first, second});
    return Answer(ok, retval);
}

HRESULT cMacroFeatureData::SetFaceUserId(IDispatch* face, long first, long second, VARIANT_BOOL* retval)
{
    return SetUserId(face, true, first, second, retval);
}

HRESULT cMacroFeatureData::SetEdgeUserId(IDispatch* edge, long first, long second, VARIANT_BOOL* retval)
{
    return SetUserId(edge, false, first, second, retval);
}
