// Scan import of the laser-scanner formats: an E57 file becomes one point cloud holding all its
// scans, a PTX file one triangle mesh made from its scan grids.
#include <cfloat>
#include <cmath>
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/e57loader.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"
#include "appservices/localise.h"
#include "platform/mfc/modulestate.h"
#include "scene/cmeshobject.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/izdimportoptions.h"
#include "zdforsw/swdocument/prepareimportedmesh.h"

namespace
{

// Metres from the origin beyond which the user is offered to move a cloud near it.
constexpr float kLargeCoordinate = 10000.0f;
constexpr double kPTXViewAngleLimit = 85.0;

// Whether the reader stored a reference point and it lies far from the origin on any axis.
bool IsLargeCoordinate(const tVector3f& reference)
{
    // An x that is NaN or within about 4e31 of FLT_MAX counts as no reference stored. Without this
    // test FLT_MAX would pass for a huge coordinate and the user would be asked to offset by it.
    if (std::isnan(reference.x) || std::fabs(reference.x - FLT_MAX) <= FLT_EPSILON * FLT_MAX)
        return false;
    // The axis with the largest absolute value decides, and the limit itself is not yet large:
    // (500, -12000, 3) gives 12000 and is large, while exactly 10000 is not.
    return std::fmax(std::fabs(reference.x), std::fmax(std::fabs(reference.y), std::fabs(reference.z))) >
           kLargeCoordinate;
}

// Subtracts the reference from each point in place, so x = 12000.5 with a reference of 12000
// becomes 0.5. The bounding box is invalidated afterwards because it was valid only for the old
// positions.
void OffsetPoints(cVectorPointCloud& cloud, const tVector3f& reference)
{
    for (tVertex<float>& point : cloud.m_Points)
    {
        point.x -= reference.x;
        point.y -= reference.y;
        point.z -= reference.z;
    }
    cloud.InvalidateBoundingBox();
}

} // namespace

// The file is opened for its scan information first, so that units are settled before the points
// are loaded. Once loading has begun the outcome is always completed, even for a failed read, and
// ImportFile then clears the selection; a refused open or a cancelled dialog leaves it.
CSwDocument::stImportOutcome CSwDocument::ImportE57File(const std::wstring& path, bool silent, bool fromHostOpen)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const E57FileInfo info = E57Loader::Open(path.c_str());
    if (!info.ok)
        return {false, false, !silent && SayImportRefused(path, info.error)};

    double toMetres = 1.0;
    if (!m_pAddin || !m_pAddin->GetImportOptions().AskE57Units(info.scans, info.pointTotalText, toMetres))
        return {true, false};

    auto object =
        std::make_unique<cVectorPointCloudObject>(ProcessorCount, static_cast<std::uint64_t>(theApp.GetPointsBudget()));
    if (cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, true))
    {
        source->m_Path = path;
        source->m_Linked = 1;
        source->m_ScanIndex = 1;
        source->m_SecondIndex = cPointCloudSourceProperty::NoSecondSource;
    }

    CWaitCursor wait;
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Loading ..."));
    // Paired with SetImportInProgress(false) near the end. There is no return in between, and one
    // added there would leave the flag set.
    SetImportInProgress(true);
    cVectorPointCloud& cloud = *object->GetCloud();
    tVector3f reference;
    std::string reason;
    const bool read = ReadE57File(path.c_str(), toMetres, &cloud, reference, &progress, &reason);
    // A silent import is not asked and keeps the large coordinates. The offset has to come before
    // RebuildPointTree, which works from the points as they then stand.
    if (read && !silent && IsLargeCoordinate(reference) && m_iSldWorks)
    {
        long answer = 0;
        m_iSldWorks->SendMsgToUser2(
            CComBSTR(Localise(
                L"The point cloud is with large coordinates.\nDo you want to offset the point cloud near the origin?")),
            swMbQuestion, swMbYesNo, &answer);
        if (answer == swMbHitYes)
        {
            OffsetPoints(cloud, reference);
            if (cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, false))
                source->m_SecondFlag = 1;
        }
    }
    // A failed read leaves a part of the file in the cloud: it is dropped with the object.
    const bool nothingRead = read && cloud.GetCount() == 0;
    // After the reset cloud refers to a deleted object, so the steps below test object before they
    // touch the points.
    if (!read || nothingRead)
        object.reset();
    else
        cloud.InvalidateBoundingBox();

    progress.SetTitle(L"%ls", Localise(L"Creating display structures ..."));
    progress.SetMessage(0, L"");
    progress.SetPosition(0);
    if (object)
        object->RebuildPointTree();
    progress.End();

    // With no object there is nothing to represent, so this starts true and read alone decides the
    // result: an empty file succeeds and a failed read does not. With an object it turns true only
    // once the feature is made.
    bool represented = !object;
    if (object)
    {
        cVectorPointCloudObject* added = object.get();
        if (m_Scene.AddObject(added))
        {
            m_Scene.ApplySceneDrawOptions(added);
            added->GetDrawOptions()->SetPointSize(3.0f);
            added->UseCloudColours();
            added->GetStatisticsFlag();
            // Made once the display colours are set, which would otherwise throw it away; from
            // the host's Open it waits for the cloud's first drawing.
            if (!fromHostOpen)
                added->TryFullDraw();
            if (const CComPtr<IFeature> feature = CreatePointCloudMacroFeature(added))
            {
                // The scene owns the cloud from here, and added stays usable. When no feature was
                // made, object still owns it and deletes it on return, after TakeBack has taken it
                // out of the scene.
                object.release();
                m_Scene.SetFeature(added, std::make_shared<cHostSceneFeature>(feature));
                represented = true;
            }
            else
                m_Scene.TakeBack(added);
        }
    }
    SetImportInProgress(false);
    ShowImportedScans();
    bool told = false;
    if (!silent && !read)
        told = SayImportRefused(path, reason);
    else if (!silent && nothingRead)
    {
        SayNothingImported(path, L"%ls holds no points, so nothing was imported.");
        told = true;
    }
    // A cloud that could not be represented in the feature tree is no successful import.
    return {read && represented, true, told};
}

// There is no silent mode here: the options dialog and the messages come up on each import. The
// centring preference is only read, not offered or stored as in ImportMeshFile.
CSwDocument::stImportOutcome CSwDocument::ImportPTXFile(const std::wstring& path, std::int32_t centrePreference)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    stPTXImportOptions options;
    options.mapZToY = GetRememberedMapZToY() != 0;
    if (!m_pAddin || !m_pAddin->GetImportOptions().AskPTXImportOptions(options))
        return {true, false};
    // Shared with the mesh formats: the choice made here is what the next STL, PLY or OBJ import
    // starts from. It is stored now because PrepareImportedMesh below is given the remembered
    // value.
    SetRememberedMapZToY(options.mapZToY ? 1 : 0);

    CWaitCursor wait;
    cZDWDialogProcessInterface progress(m_iSldWorks);
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Importing PTX data ..."));
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh* mesh = object->GetMesh();
    std::string reason;
    // The reader is given the scale and the longest edge together with the mesh to fill. A failed
    // read may leave triangles in that mesh, and they go with object on return.
    const bool read = ReadPTXFile(path.c_str(), options.scale, kPTXViewAngleLimit, options.maxEdgeLength,
                                  options.swapRowsColumns, 1, mesh, &progress, &reason);
    progress.End();
    if (!read)
        return {false, false, SayImportRefused(path, reason)};
    if (mesh->GetTriangleCount() == 0)
    {
        SayNothingImported(path, L"%ls holds no triangles, so nothing was imported.");
        return {true, false};
    }
    mesh->FinishMesh(true);
    // The factor is 1 because ReadPTXFile was already given options.scale; passing the scale again
    // would apply it twice.
    PrepareImportedMesh(*mesh, 1.0f, GetRememberedMapZToY() != 0, centrePreference > 0);
    const bool finished = FinishImportedMesh(object.release(), path);
    return {finished, finished};
}
