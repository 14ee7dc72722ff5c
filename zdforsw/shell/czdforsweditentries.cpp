// The add-in object's edit entries of the macro features: which page an edit opens, on what.
#include "appservices/localise.h"
#include "platform/host/views/imodelview.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/pages/cpmpeditmodelpage.h"
#include "zdforsw/pages/cpmpmeshselectionpage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

template <typename Page>
Page* FindPage(const CZDForSW& addin)
{
    for (std::size_t i = 0; i < CZDForSW::kPageCount; ++i)
        if (auto* page = dynamic_cast<Page*>(addin.GetPage(i)))
            return page;
    return nullptr;
}

std::wstring NameOf(IFeature* feature)
{
    CComBSTR name;
    feature->get_Name(&name);
    return name ? std::wstring(name) : std::wstring();
}

} // namespace

bool CZDForSW::EditMeshFeature(IFeature* feature) const
{
    CSwDocument* document = GetActiveDocument();
    ISceneObject* object = document && feature ? document->FindSceneObjectForFeature(feature) : nullptr;
    if (!dynamic_cast<cMeshObject*>(object) && !dynamic_cast<cVectorPointCloudObject*>(object))
        return false;
    CComPtr<IDispatch> viewObject;
    GetActiveModel()->get_ActiveView(&viewObject);
    CComQIPtr<IModelView> view(viewObject);
    if (!view)
        return false;
    VARIANT_BOOL perspective = VARIANT_FALSE;
    view->HasPerspective(&perspective);
    if (perspective != VARIANT_FALSE)
    {
        MessageBoxW(nullptr,
                    Localise(L"This function cannot work with Perspective ON.\nTurn off the Perspective mode and try "
                             L"again."),
                    L"ZYLDOR", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (CPMPMeshSelectionPage* page = FindPage<CPMPMeshSelectionPage>(*this))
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
    if (CPMPEditModelPage* page = FindPage<CPMPEditModelPage>(*this))
    {
        page->SetTargetObject(object, feature, NameOf(feature));
        std::vector<stSceneObjectLocation> all, meshes;
        document->GetAllSceneObjects(all);
        for (const stSceneObjectLocation& entry : all)
            if (dynamic_cast<cMeshObject*>(entry.object) && entry.object->IsVisible())
                meshes.push_back(entry);
        page->SetReferenceMeshes(meshes);
        page->Open();
        GetActiveModel()->ClearSelection2(VARIANT_TRUE);
    }
    return true;
}
