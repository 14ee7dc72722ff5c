#include "platform/host/features/cfeaturemanager.h"

#include "platform/host/application/csldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/events/hostevents.h"

#include <cwchar>

cFeatureManager::cFeatureManager(cModelDoc* document) : m_Keep(static_cast<IModelDoc2*>(document)), m_Document(document)
{
}

HRESULT cFeatureManager::InsertMacroFeature3(BSTR baseName, BSTR progId, VARIANT macroMethods, VARIANT paramNames,
                                             VARIANT paramTypes, VARIANT paramValues, VARIANT, VARIANT, VARIANT,
                                             VARIANT iconFiles, long options, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (m_Document->Closed())
        return E_UNEXPECTED;
    stMacroDefinition definition;
    definition.progId = TextOf(progId);
    definition.baseName = TextOf(baseName);
    definition.options = options;
    // Only COM classes rebuild macro features here (macro methods name script files elsewhere).
    if (definition.progId.empty() || macroMethods.vt != VT_EMPTY || definition.baseName.empty())
        return S_OK;
    std::vector<std::wstring> names, values;
    std::vector<long> types;
    const bool hasParameters = paramNames.vt != VT_EMPTY;
    if (hasParameters &&
        (!ReadTextArray(paramNames, names) || !ReadLongArray(paramTypes, types) ||
         !ReadTextArray(paramValues, values) || names.size() != types.size() || names.size() != values.size()))
        return S_OK;
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (types[i] < swMacroFeatureParamTypeString || types[i] > swMacroFeatureParamTypeDouble)
            return S_OK;
        definition.parameters.push_back({names[i], types[i], values[i]});
    }
    if (iconFiles.vt != VT_EMPTY && !ReadTextArray(iconFiles, definition.iconFiles))
        return S_OK;
    cFeature* feature = m_Document->AddFeature(L"MacroFeature", definition.baseName);
    CComPtr<cFeature> keep(feature);
    feature->SetMacro(new cMacroFeatureData(std::move(definition)));
    // The host builds the new feature at once; one that cannot be built is not kept.
    if (!m_Document->RegenerateFeature(*feature))
    {
        m_Document->DeleteFeature(*feature);
        return S_OK;
    }
    return HandOut(static_cast<IFeature*>(feature), retval);
}

HRESULT cFeatureManager::ShowBodies()
{
    if (m_Document->Closed())
        return E_UNEXPECTED;
    if (iDocumentGeometry* geometry = m_Document->Geometry())
        geometry->ShowBodies(true);
    m_Document->Fire(DocEvent::BodyVisibleChangeNotify);
    return S_OK;
}

HRESULT cFeatureManager::HideBodies()
{
    if (m_Document->Closed())
        return E_UNEXPECTED;
    if (iDocumentGeometry* geometry = m_Document->Geometry())
        geometry->ShowBodies(false);
    m_Document->Fire(DocEvent::BodyVisibleChangeNotify);
    return S_OK;
}

HRESULT cFeatureManager::InsertFeatureTreeFolder2(long folderType, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    if (m_Document->Closed())
        return E_UNEXPECTED;
    constexpr long swFeatureTreeFolder_Containing = 2;
    if (folderType != swFeatureTreeFolder_Containing || m_Document->Selection().Items().empty())
        return S_OK;
    cFeature* folder = m_Document->AddFeature(L"FtrFolder", L"Folder");
    return HandOut(static_cast<IFeature*>(folder), retval);
}

iDocumentGeometry* cFeatureManager::Geometry(HRESULT& hr) const
{
    iDocumentGeometry* geometry = m_Document->Closed() ? nullptr : m_Document->Geometry();
    hr = m_Document->Closed() ? E_UNEXPECTED : geometry ? S_OK : E_NOTIMPL;
    return geometry;
}

HRESULT cFeatureManager::InsertRefPlane(long firstConstraint, double firstValue, long secondConstraint, double,
                                        long thirdConstraint, double, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    HRESULT hr = S_OK;
    iDocumentGeometry* geometry = Geometry(hr);
    if (!geometry || secondConstraint != 0 || thirdConstraint != 0)
        return hr;
    wchar_t entry[96];
    std::swprintf(entry, 96, L"IFeatureManager::InsertRefPlane(%ld, %.17g)", firstConstraint, firstValue);
    m_Document->Application()->Log().Record(entry);
    return HandOut(geometry->InsertRefPlane(firstConstraint, firstValue).p, retval);
}

HRESULT cFeatureManager::FeatureRevolve2(VARIANT_BOOL singleDirection, VARIANT_BOOL isSolid, VARIANT_BOOL isThin,
                                         VARIANT_BOOL isCut, VARIANT_BOOL, VARIANT_BOOL bothDirectionUpToSameEntity,
                                         long direction1Type, long, double angle1, double, VARIANT_BOOL, VARIANT_BOOL,
                                         double, double, long, double, double, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL,
                                         IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    HRESULT hr = S_OK;
    iDocumentGeometry* geometry = Geometry(hr);
    constexpr long swEndCondBlind = 0;
    if (!geometry || !singleDirection || isThin || isCut || bothDirectionUpToSameEntity ||
        direction1Type != swEndCondBlind)
        return hr;
    return HandOut(geometry->InsertRevolve(isSolid != VARIANT_FALSE, angle1).p, retval);
}

HRESULT cFeatureManager::InsertReferencePoint(long type, long, double, long, VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    VariantInit(retval);
    HRESULT hr = S_OK;
    iDocumentGeometry* geometry = Geometry(hr);
    if (!geometry)
        return hr;
    const CComPtr<IDispatch> point = geometry->InsertReferencePoint(type);
    if (point)
        *retval = MakeDispatchArray({point.p});
    return S_OK;
}
