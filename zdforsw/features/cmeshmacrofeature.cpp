// The scan feature: scan meshes, point clouds and cross-sections in the feature tree.
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/features/cmacrofeatures.h"
#include "zdforsw/features/macrofeaturehost.h"

namespace
{

// Shows a hidden scan before it is edited: its icons back to the shown ones, the graphics box and
// the views refreshed, and the document marked as changed.
template <typename Object, typename ShowIcons>
void ShowForEditing(Object& object, const stMacroFeatureHost& host, ShowIcons showIcons)
{
    object.ClearFlag04();
    if (object.IsVisible())
        return;
    showIcons();
    tAlignedBBox<float> box;
    host.document->GetBoundingBox(box);
    host.document->UpdateHostGraphicsBox(box);
    host.document->RedrawModelViews();
    host.model->SetSaveFlag();
}

} // namespace

HRESULT CMeshMacroFeature::Edit(IDispatch* app, IDispatch* modelDoc, IDispatch* feature, VARIANT* retval)
{
    stMacroFeatureHost host;
    if (ResolvePartController(app, modelDoc, L"Editing scan data is available only when editing the part.", host) !=
        S_OK)
        return S_FALSE;
    CComQIPtr<IFeature> pFeature(feature);
    if (!pFeature)
        return S_OK;
    ISceneObject* object = host.document->FindSceneObjectForFeature(pFeature);
    bool res = true;
    if (auto* mesh = dynamic_cast<cMeshObject*>(object))
    {
        ShowForEditing(*mesh, host, [&] { host.addin->SetMeshFeatureIcons(mesh, pFeature, true); });
        res = host.addin->EditMeshFeature(pFeature);
    }
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
    {
        ShowForEditing(*cloud, host, [&] { host.addin->SetPointCloudFeatureIcons(cloud, pFeature, true); });
        res = host.addin->EditMeshFeature(pFeature);
    }
    SetMacroFeatureAnswer(retval, res);
    return S_OK;
}

HRESULT CMeshMacroFeature::Regenerate(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval)
{
    SetMacroFeatureAnswer(retval, true);
    return S_OK;
}
