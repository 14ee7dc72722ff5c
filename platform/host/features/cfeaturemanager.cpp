#include "platform/host/features/cfeaturemanager.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/events/hostevents.h"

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
