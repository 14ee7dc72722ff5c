// What OK on the Cross Section page leaves in the document: one section sketch object with its
// "Cross-Section" feature per section plane, and the host reference planes the sections need.
#include <memory>

#include "appservices/localise.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/pages/ipagehandler.h"
#include "platform/mfc/messagebox.h"
#include "polylines/polylineoperations.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/swdocument/hostentityselection.h"
#include "zdforsw/swdocument/hostreferenceplanes.h"
#include "zdforsw/swdocument/targetlookup.h"

namespace
{
// The plane as a host reference plane of the target part. With hide, a plane the host made for it
// is hidden; a plane of the part that it turned out to be (the reference itself, a standard
// plane) is the user's and stays shown. The plane is found through the name the host gave it,
// never through the name asked for, which an earlier plane may carry. False when none was made.
bool MakeHostPlane(ISldWorks* application, IModelDoc2* model, const cPlane& plane, bool hide)
{
    model->ClearSelection2(VARIANT_TRUE);
    tMatrix34d placement;
    std::wstring componentName;
    const CComPtr<IPartDoc> target = GetPrimitiveTargetDocument(CComPtr<IModelDoc2>(model), placement, componentName);
    if (!target)
        return false;
    std::wstring name;
    bool existing = false;
    tMatrix34d toPlane;
    const stHostPlaneRef noReference;
    if (!GetOrCreateHostRefPlane(CComPtr<ISldWorks>(application), CComPtr<IModelDoc2>(model), target, componentName,
                                 MapPlaneIntoPart(plane, placement), Localise(L"Plane"), name, existing, toPlane,
                                 &noReference))
        return false;
    if (hide && !existing)
    {
        CComPtr<IDispatch> extensionObject;
        model->get_Extension(&extensionObject);
        CComQIPtr<IModelDocExtension> extension(extensionObject);
        if (extension && SelectHostEntity(extension, QualifyNameForComponent(name, componentName), L"PLANE", false))
            model->BlankRefGeom();
    }
    model->ClearSelection2(VARIANT_TRUE);
    return true;
}

void ReportPlaneFailure()
{
    MessageBoxW(nullptr, Localise(L"The reference plane of the cross section could not be created."), L"ZYLDOR",
                MB_OK | MB_ICONERROR);
}

// A section sketch of the polylines in the frame, with its feature, into the document.
void AddSectionSketch(IZDDocument& controller, const tMatrix34d& frame, const tCrossSectionPolylines& polylines)
{
    auto object = std::make_unique<ZD_SketchObject>();
    ZD_Sketch* sketch = object->GetSketch();
    sketch->SetFrame(frame);
    sketch->GetPolylines() = polylines;
    sketch->SetSectionSketch(true);
    if (!controller.AddNewSceneObject(object.get()))
        return;
    ZD_SketchObject* added = object.release();
    controller.SetSceneObjectFeature(added, controller.CreateCrossSectionMacroFeature(added));
}

// The box of every point in its own polyline's plane coordinates, and of the reference origin in
// the base frame.
void AddLocalPoints(const tCrossSectionPolylines& polylines, tAlignedBBox<float>& box)
{
    for (const tFramePolyline<tVertex<float>>& polyline : polylines)
        for (std::uint32_t i = 0; i < polyline.GetCount(); ++i)
            box.AddPoint(GetLocalVertex(polyline, i).GetPosition());
}

// The rectangle of the box's x and y in the frame's plane, centred on the box.
cPlane PlaneAroundBox(const tMatrix34d& frame, const tAlignedBBox<float>& box)
{
    tVector3d centre(box.GetCenter());
    centre.z = 0.0;
    cPlane plane;
    plane.Set(frame.TransformPoint(centre), frame.GetAxisZ(), frame.GetAxisX(), 0.5 * (double(box.max.x) - box.min.x),
              0.5 * (double(box.max.y) - box.min.y));
    return plane;
}
} // namespace

HRESULT CPMPCreate2DSketchPage::OnClose(long reason)
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    IZDDocument* controller = model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
    if (reason != swPropertyManagerPageClose_Okay || !controller)
        return S_OK;
    const bool createPlane = m_Reference.sketchLine || IsChecked(m_iOnSlicingPlane);
    if (m_Results.sketchPolylines.GetSize() > 0)
        CreateSingleSection(*controller, model, createPlane);
    else if (!m_Results.sectionGroups.empty())
        CreateMultipleSections(*controller, model);
    else
        MessageBoxW(nullptr,
                    Localise(L"No cross section was created: the slicing plane does not cut the scan. Move the "
                             L"plane (its offset) onto the scan."),
                    L"ZYLDOR", MB_OK | MB_ICONINFORMATION);
    return S_OK;
}

void CPMPCreate2DSketchPage::CreateSingleSection(IZDDocument& controller, IModelDoc2* model, bool createPlane)
{
    const tMatrix34d& base = m_Results.baseFrame;
    bool planeMade = true;
    if (!m_Reference.IsAxis())
    {
        if (createPlane)
            planeMade = MakeHostPlane(m_iSldWorks, model, m_SlicingPlane.GetPlane(), true);
    }
    else
    {
        cPlane plane = m_SlicingPlane.GetPlane();
        if (!createPlane)
        {
            tAlignedBBox<float> box;
            AddLocalPoints(m_Results.sketchPolylines, box);
            box.AddDoublePoint(base.TransformPointInverse(m_Reference.origin));
            plane = PlaneAroundBox(base, box);
        }
        planeMade = MakeHostPlane(m_iSldWorks, model, plane, true);
    }
    AddSectionSketch(controller, base, m_Results.sketchPolylines);
    model->GraphicsRedraw2();
    if (!planeMade)
        ReportPlaneFailure();
}

void CPMPCreate2DSketchPage::CreateMultipleSections(IZDDocument& controller, IModelDoc2* model)
{
    tAlignedBBox<float> box;
    for (const tCrossSectionPolylines& group : m_Results.sectionGroups)
        AddLocalPoints(group, box);
    box.AddDoublePoint(m_Results.baseFrame.TransformPointInverse(m_Reference.origin));
    bool allPlanesMade = true;
    for (const tCrossSectionPolylines& group : m_Results.sectionGroups)
    {
        if (group.GetSize() == 0)
            continue;
        const tMatrix34d& frame = group[0].frame;
        allPlanesMade = MakeHostPlane(m_iSldWorks, model, PlaneAroundBox(frame, box), false) && allPlanesMade;
        AddSectionSketch(controller, frame, group);
    }
    model->GraphicsRedraw2();
    if (!allPlanesMade)
        ReportPlaneFailure();
}
