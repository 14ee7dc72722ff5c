/*
 * Resolves the part that new geometry lands in by asking the model for its part interface first
 * and, failing that, an assembly for its edit target. A recursive walk of the component tree then
 * finds where that part sits, passing the same output references down every level so that a later
 * match overwrites an earlier one. Component paths are resolved separately, with one feature
 * lookup per level. Interface tests are CComQIPtr conversions, so an object of the wrong kind
 * becomes a null pointer instead of an error.
 */
#include "zdforsw/swdocument/targetlookup.h"

#include "platform/host/features/ifeature.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/hostcomponents.h"

namespace
{

// The part the assembly edits in context; null when it edits itself or a sub-assembly.
CComPtr<IPartDoc> EditTargetPart(IAssemblyDoc* assembly)
{
    CComPtr<IDispatch> target;
    assembly->GetEditTarget(&target);
    // The returned smart pointer takes its own reference from the raw pointer before the temporary
    // releases its one.
    return CComQIPtr<IPartDoc>(target).p;
}

// The component behind a component feature; null for any other feature.
CComPtr<IComponent2> ComponentOfFeature(IDispatch* feature)
{
    CComQIPtr<IFeature> asFeature(feature);
    CComPtr<IDispatch> specific;
    if (asFeature)
        asFeature->GetSpecificFeature2(&specific);
    return CComQIPtr<IComponent2>(specific).p;
}

} // namespace

CComPtr<IPartDoc> IsPrimitiveTargetAvailable(CComPtr<IModelDoc2> model)
{
    if (CComQIPtr<IPartDoc> part = model.p)
        return part.p;
    if (CComQIPtr<IAssemblyDoc> assembly = model.p)
        return EditTargetPart(assembly);
    return {};
}

CComPtr<IPartDoc> GetPrimitiveTargetDocument(CComPtr<IModelDoc2> model, tMatrix34d& placement,
                                             std::wstring& componentName)
{
    placement.SetIdentity();
    componentName.clear();
    if (CComQIPtr<IPartDoc> part = model.p)
        return part.p;
    CComQIPtr<IAssemblyDoc> assembly(model.p);
    if (!assembly)
        return {};
    CComPtr<IPartDoc> target = EditTargetPart(assembly);
    if (!target)
        return {};
    // The controller is needed only for its array utility. The target is returned without it too,
    // so a non-null result does not prove that a placement or a name was found.
    IZDAddinServices* addin = FindLoadedAddin(GetSldWorks(nullptr));
    IZDDocument* controller = addin ? addin->FindDocument(model) : nullptr;
    if (controller)
        FindComponentOfDocument(GetRootComponent(model), target, placement, componentName,
                                controller->GetArrayUtility());
    return target;
}

void FindComponentOfDocument(CComPtr<IComponent2> component, CComPtr<IPartDoc> target, tMatrix34d& placement,
                             std::wstring& componentName, IArrayUtility* arrays)
{
    if (!component)
        return;
    const tMatrix34d matrix = GetComponentPlacement(component, arrays);
    const CComQIPtr<IPartDoc> shown(GetComponentModel(component).p);
    // The match compares interface pointers, not names or paths. The null test keeps a component
    // whose model is no part from matching a null target.
    if (shown && shown.p == target.p)
    {
        CComBSTR name;
        component->GetSelectByIDString(&name);
        componentName = name ? std::wstring(name) : std::wstring();
        placement = matrix;
        // This ends only the current branch: the caller's loop still visits the siblings, which
        // may write the outputs again.
        return;
    }
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        FindComponentOfDocument(child, target, placement, componentName, arrays);
}

std::wstring QualifyNameForComponent(const std::wstring& name, const std::wstring& qualifier)
{
    return qualifier.empty() ? name : name + L"@" + qualifier;
}

CComPtr<IComponent2> FindComponentFeatureByName(CComPtr<IAssemblyDoc> assembly, const std::wstring& path)
{
    if (!assembly)
        return {};
    CComPtr<IComponent2> found;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t slash = path.find(L'/', start);
        // For "Sub-1@Top/Part-2" the slash is at 9, so this level takes "Sub-1@Top" and looks up
        // "Sub-1"; the next starts at 10 and takes "Part-2" to the end.
        const std::wstring part = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
        const CComBSTR name(part.substr(0, part.find(L'@')).c_str());
        CComPtr<IDispatch> feature;
        // The first level is looked up in the assembly, each later one inside the component the
        // level before it gave.
        if (found)
            found->FeatureByName(name, &feature);
        else
            assembly->FeatureByName(name, &feature);
        found = ComponentOfFeature(feature);
        if (!found || slash == std::wstring::npos)
            return found;
        start = slash + 1;
    }
}
