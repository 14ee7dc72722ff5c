// The macro features that stand for the document's scene objects in the host's feature tree.
// Every one is made with exactly one string parameter, "zdID", holding its object's identifier
// text (a freeform's OK in Edit Model adds the integer "zdRevision", see cFreeformRevisions); no
// macro methods, dimensions or edit bodies; the same icon file in its three icon places (normal,
// suppressed, highlighted), always the shown one; and options 0.
#include <initializer_list>
#include <string>

#include "appservices/localise.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

constexpr const wchar_t* kMeshFeatureProgId = L"zdforsw.CMeshMacroFeature";
constexpr const wchar_t* kSubDFeatureProgId = L"zdforsw.CSubDMacroFeature";

// A VARIANT owning a new one-dimensional array (lower bound 0) of the texts.
CComVariant TextArray(std::initializer_list<std::wstring> texts)
{
    CComVariant value;
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (!array)
        return value;
    LONG index = 0;
    for (const std::wstring& text : texts)
    {
        CComBSTR element(text.c_str());
        SafeArrayPutElement(array, &index, static_cast<BSTR>(element));
        ++index;
    }
    value.vt = VT_ARRAY | VT_BSTR;
    value.parray = array;
    return value;
}

// A VARIANT owning a one-element array of the 32-bit integer.
CComVariant IntegerArray(long element)
{
    CComVariant value;
    SAFEARRAY* array = CreateIntSafeArray(1);
    if (!array)
        return value;
    *static_cast<std::int32_t*>(array->pvData) = static_cast<std::int32_t>(element);
    SafeArrayUnlock(array);
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    return value;
}

} // namespace

CComPtr<IFeature> CSwDocument::InsertMacroFeature(ISceneObject* object, const std::wstring& baseName,
                                                  const wchar_t* progId, const wchar_t* iconFile, bool renameToBaseName,
                                                  bool keepOnFailure)
{
    CComPtr<IFeature> feature;
    if (!m_iModel)
        return feature;
    m_iModel->ClearSelection2(VARIANT_TRUE);
    CComPtr<IDispatch> managerObject;
    m_iModel->get_FeatureManager(&managerObject);
    CComQIPtr<IFeatureManager> manager(managerObject);
    if (!manager || !object || !object->GetGUID())
        return feature;
    CComBSTR name(baseName.c_str());
    const std::wstring icon = GetModuleDirectory() + iconFile;
    const CComVariant empty;
    const CComVariant paramNames = TextArray({L"zdID"});
    const CComVariant paramTypes = IntegerArray(swMacroFeatureParamTypeString);
    const CComVariant paramValues = TextArray({cScene::GuidToString(*object->GetGUID())});
    const CComVariant iconFiles = TextArray({icon, icon, icon});
    CComPtr<IDispatch> inserted;
    const HRESULT hr = manager->InsertMacroFeature3(name, CComBSTR(progId), empty, paramNames, paramTypes, paramValues,
                                                    empty, empty, empty, iconFiles, 0, &inserted);
    if (inserted)
        inserted->QueryInterface(IID_IFeature, reinterpret_cast<void**>(&feature));
    if (feature && renameToBaseName)
        feature->put_Name(name);
    if (FAILED(hr) && !keepOnFailure)
        feature.Release();
    return feature;
}

CComPtr<IFeature> CSwDocument::CreateMeshMacroFeature(ISceneObject* object, const std::wstring& name)
{
    return InsertMacroFeature(object, name, kMeshFeatureProgId, L"meshfeature.bmp", true, false);
}

CComPtr<IFeature> CSwDocument::CreatePointCloudMacroFeature(ISceneObject* object)
{
    return InsertMacroFeature(object, Localise(L"Point Cloud"), kMeshFeatureProgId, L"pointcloudfeature.bmp", false,
                              false);
}

CComPtr<IFeature> CSwDocument::CreateCrossSectionMacroFeature(ISceneObject* object)
{
    return InsertMacroFeature(object, Localise(L"Cross-Section"), kMeshFeatureProgId, L"cross_section_feature.bmp",
                              false, false);
}

CComPtr<IFeature> CSwDocument::CreateSubDMacroFeature(ISceneObject* object)
{
    return InsertMacroFeature(object, L"Quad Surface", kSubDFeatureProgId, L"subdfeature.bmp", false, true);
}
