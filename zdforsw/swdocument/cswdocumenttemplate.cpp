// New freeform surfaces from cage templates.
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "platform/mfc/modulestate.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/application/czdwprocessinterface.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{
// Templates are drawn in millimetres; the scene works in metres.
constexpr double kTemplateUnitsPerMetre = 1000.0;
} // namespace

bool CSwDocument::LoadTemplate(const std::wstring& path)
{
    auto object = std::make_unique<ZD_SubDSurfaceObject>();
    ZD_SubDSurface& surface = *object->GetSurface();
    surface.Reset();
    if (!surface.LoadCageTemplate(path))
        return false;
    {
        CWaitCursor wait;
        cZDWProcessInterface progress(m_iSldWorks);
        progress.Begin(true);
        progress.SetTitle(L"%ls", Localise(L"Loading template..."));
        for (cSubDVertex& vertex : surface.GetVertices())
        {
            vertex.m_point.x = static_cast<float>(vertex.m_point.x / kTemplateUnitsPerMetre);
            vertex.m_point.y = static_cast<float>(vertex.m_point.y / kTemplateUnitsPerMetre);
            vertex.m_point.z = static_cast<float>(vertex.m_point.z / kTemplateUnitsPerMetre);
        }
        surface.Update(ProcessorCount, true, true, true);
        surface.BuildPatches();
        progress.End();
    }
    if (!AddFreeformObject(object.get()))
        return false;
    object.release();
    if (m_iModel)
        m_iModel->ViewZoomtofit2();
    return true;
}

CComPtr<IFeature> CSwDocument::AddFreeformObject(ZD_SubDSurfaceObject* object)
{
    if (!object || !m_Scene.AddObject(object))
        return nullptr;
    m_Scene.ApplySceneDrawOptions(object);
    CComPtr<IFeature> feature = CreateSubDMacroFeature(object);
    if (!feature)
    {
        // The host may have deleted the half-made feature, and with it moved the object to the
        // scene's kept list: TakeBack finds it in either place.
        m_Scene.TakeBack(object);
        return nullptr;
    }
    m_Scene.SetFeature(object, std::make_shared<cHostSceneFeature>(feature));
    // The surface is drawn: the host's extent (and zoom to fit) holds it.
    HandBoundingBoxToHost();
    return feature;
}
