// The import of the add-in's own backup files (".hvn") as new data: the meshes, point clouds,
// cross-sections and freeform surfaces of the file, each with a new macro feature named as the
// object was (the host numbers a name the tree already holds); every other object of the file is
// left out.
#include <memory>
#include <string>
#include <vector>

#include "appservices/createnewguid.h"
#include "appservices/localise.h"
#include "platform/mfc/modulestate.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "streams/cxlpfile.h"
#include "streams/describesceneresult.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"

CSwDocument::stImportOutcome CSwDocument::ImportBackupFile(const std::wstring& path)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CWaitCursor wait;
    cScene file(theApp.GetSettings());
    std::uint32_t result;
    std::uint32_t emptyClouds = 0;
    {
        cZDWDialogProcessInterface progress(m_iSldWorks);
        progress.Begin(true);
        progress.SetTitle(L"%ls", Localise(L"Loading ..."));
        // Whatever the reader took in stands, even from a damaged file; the user is told it was.
        result = ReadBackupFile(path, file, true, &emptyClouds);
        progress.End();
    }

    std::vector<ISceneObject*> adopted;
    for (ISceneObject* object : file.GetContainer().GetList())
        if (object->Query(cMeshObject::ClassId) || object->Query(ZD_SketchObject::ClassId) ||
            object->Query(ZD_SubDSurfaceObject::ClassId) || object->Query(cVectorPointCloudObject::ClassId))
            adopted.push_back(object);
    for (ISceneObject* object : adopted)
        file.RemoveObject(object);
    file.Clear();

    bool represented = false;
    for (ISceneObject* object : adopted)
    {
        std::unique_ptr<ISceneObject> owned(object);
        // New data: an identifier of the file's would clash with the same backup imported twice,
        // or with the part it came from.
        GUID guid{};
        if (CreateNewGUID(guid))
            object->SetGUID(guid);
        const std::wstring title = object->GetTitle() ? object->GetTitle() : L"";
        if (!m_Scene.AddObject(object))
            continue;
        auto* mesh = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId));
        CComPtr<IFeature> feature;
        if (object->Query(ZD_SubDSurfaceObject::ClassId))
            feature = CreateSubDMacroFeature(object);
        else if (object->Query(ZD_SketchObject::ClassId))
            feature = CreateCrossSectionMacroFeature(object);
        else if (object->Query(cVectorPointCloudObject::ClassId))
            feature = CreatePointCloudMacroFeature(object);
        else
            feature = CreateMeshMacroFeature(object, title);
        if (!feature)
        {
            m_Scene.TakeBack(object);
            continue;
        }
        owned.release();
        // A name the tree refuses (taken, or not a feature name) leaves the one the feature was
        // made with; the object takes the feature's name either way.
        if (!title.empty() && !mesh)
            feature->put_Name(CComBSTR(title.c_str()));
        CComBSTR name;
        if (SUCCEEDED(feature->get_Name(&name)) && name)
            object->SetTitle(name);
        m_Scene.SetFeature(object, std::make_shared<cHostSceneFeature>(feature));
        if (mesh)
            mesh->InvalidateStatus();
        if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
        {
            // As a cloud read with the part: its search tree and statistics are not stored.
            cloud->RebuildPointTree();
            cloud->UpdateStatistics(true);
        }
        represented = true;
    }
    ShowImportedScans();
    const bool damaged = result != cXLPFile::ResultOK && result != cXLPFile::ResultUnknownRecords;
    if (!represented && damaged)
        return {false, false, SayImportRefused(path, DescribeSceneResult(result))};
    // As a point cloud file without a point is refused.
    if (!represented && emptyClouds > 0)
        return {false, false, SayImportRefused(path, "holds no points")};
    if (damaged)
    {
        SayImportedInPart(path, DescribeSceneResult(result));
        return {true, true, true};
    }
    return {represented, true};
}
