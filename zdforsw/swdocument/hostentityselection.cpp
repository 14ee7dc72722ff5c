/*
 * Selects host entities by name and finds the name of a feature just inserted by comparing feature
 * counts from before and after. Missing documents or extensions give false, 0 or empty text.
 */
#include "zdforsw/swdocument/hostentityselection.h"

#include "platform/host/features/ifeature.h"

bool SelectHostEntity(IModelDocExtension* extension, const std::wstring& name, const wchar_t* type, bool append)
{
    VARIANT_BOOL selected = VARIANT_FALSE;
    if (extension)
        extension->SelectByID2(CComBSTR(name.c_str()), CComBSTR(type), 0.0, 0.0, 0.0,
                               append ? VARIANT_TRUE : VARIANT_FALSE, 0, nullptr, 0, &selected);
    return selected != VARIANT_FALSE;
}

long GetHostFeatureCount(IModelDoc2* part)
{
    long count = 0;
    if (part)
        part->GetFeatureCount(&count);
    return count;
}

std::wstring GetNewFeatureName(IModelDoc2* part, long countBefore)
{
    if (GetHostFeatureCount(part) <= countBefore)
        return {};
    CComPtr<IFeature> newest;
    // Position 0 counted from the end is the last feature, so after a successful insertion it is
    // the new one.
    part->IFeatureByPositionReverse(0, &newest);
    CComBSTR name;
    if (newest)
        newest->get_Name(&name);
    return name ? std::wstring(name, name.Length()) : std::wstring();
}
