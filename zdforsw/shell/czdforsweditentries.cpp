// The add-in object's edit entries of the macro features: which page an edit opens, on what.
#include "appservices/localise.h"
#include "platform/host/views/imodelview.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

// Turns an edit request for a macro feature into an open editing page. The active document maps
// the feature to its scene object, and the object's dynamic type decides whether an entry accepts
// it. The page then gets the object, the feature and its name before it opens, so that it starts
// with its target set. False means that the entry did not take the feature; true is also the
// answer when no page of the wanted type is found.
std::wstring NameOf(IFeature* feature)
{
    CComBSTR name;
    feature->get_Name(&name);
    return name ? std::wstring(name) : std::wstring();
}

} // namespace

// Without an active view the answer is false and no message appears; the message is for
// perspective only.
bool CZDForSW::CheckActiveView() const
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    CComPtr<IDispatch> viewObject;
    if (model)
        model->get_ActiveView(&viewObject);
    CComQIPtr<IModelView> view(viewObject);
    if (!view)
        return false;
    VARIANT_BOOL perspective = VARIANT_FALSE;
    view->HasPerspective(&perspective);
    if (perspective == VARIANT_FALSE)
        return true;
    MessageBoxW(
        nullptr,
        Localise(L"This function cannot work with Perspective ON.\nTurn off the Perspective mode and try again."),
        L"ZYLDOR", MB_OK | MB_ICONINFORMATION);
    return false;
}

bool CZDForSW::EditMeshFeature(IFeature* feature) const
{
    CSwDocument* document = GetActiveDocument();
    ISceneObject* object = document && feature ? document->FindSceneObjectForFeature(feature) : nullptr;
    // A missing document or feature leaves the object null, and a cast of null is null, so this
    // one test covers those cases too.
    if (!dynamic_cast<cMeshObject*>(object) && !dynamic_cast<cVectorPointCloudObject*>(object))
        return false;
    // Asked after the type test, so that a feature this entry does not handle never brings up the
    // perspective message.
    if (!CheckActiveView())
        return false;
    if (CPMPMeshSelectionPage* page = FindPage<CPMPMeshSelectionPage>())
    {
        page->SetTargetObject(object, feature, NameOf(feature));
        page->Open();
    }
    return true;
}

bool CZDForSW::EditMacroFeatureObject(IFeature* feature) const
{
    CSwDocument* document = GetActiveDocument();
    ISceneObject* object = document && feature ? document->FindSceneObjectForFeature(feature) : nullptr;
    if (!dynamic_cast<ZD_SubDSurfaceObject*>(object))
        return false;
    if (CPMPEditModelPage* page = FindPage<CPMPEditModelPage>())
    {
        page->SetTargetObject(object, feature, NameOf(feature));
        std::vector<stSceneObjectLocation> all, meshes;
        document->GetAllSceneObjects(all);
        // Hidden meshes are left out, so the page refers only to what was visible when the edit
        // began.
        for (const stSceneObjectLocation& entry : all)
            if (dynamic_cast<cMeshObject*>(entry.object) && entry.object->IsVisible())
                meshes.push_back(entry);
        page->SetReferenceMeshes(meshes);
        page->Open();
        GetActiveModel()->ClearSelection2(VARIANT_TRUE);
    }
    return true;
}
