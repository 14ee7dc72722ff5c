// The Interactive mode of the Align Interactively page: the manipulator on the scan's box centre,
// the reference frame from the selected reference point or axis, and what the page draws.
#include "zdforsw/pages/cpmpaligntocadpage.h"

#include "appkernel/core/math/meshquerygeometry.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/host/selection/iselectionmgr.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr int kMarkerPass = 1;

// The scan's cached box: the mesh's, else the cloud's; null without a scan.
const tAlignedBBox<float>* ScanBox(cMeshObject* mesh, cVectorPointCloudObject* cloud)
{
    if (mesh)
        return mesh->GetBoundingBox();
    return cloud ? cloud->GetBoundingBox() : nullptr;
}

// The selected object whose selection mark is the box's: a feature's specific object, else the
// object itself.
CComPtr<IDispatch> SelectedReference(IModelDoc2* model, IPropertyManagerPageSelectionbox* box)
{
    CComPtr<IDispatch> managerObject;
    long mark = 0, count = 0;
    if (!model || !box || FAILED(model->get_SelectionManager(&managerObject)))
        return nullptr;
    CComQIPtr<ISelectionMgr> manager{managerObject};
    box->get_Mark(&mark);
    if (!manager || FAILED(manager->GetSelectedObjectCount2(-1, &count)))
        return nullptr;
    // The selection manager counts from 1, so the last valid index is count itself.
    for (long i = 1; i <= count; ++i)
    {
        long itemMark = -1;
        CComPtr<IDispatch> object;
        if (FAILED(manager->GetSelectedObjectMark(i, &itemMark)) || itemMark != mark ||
            FAILED(manager->GetSelectedObject6(i, -1, &object)) || !object)
            continue;
        // A reference picked in the feature tree arrives as a feature. The axis or point interface
        // is on its specific object, which is what the caller queries for.
        if (CComQIPtr<IFeature> feature{object})
        {
            CComPtr<IDispatch> specific;
            feature->GetSpecificFeature2(&specific);
            return specific;
        }
        return object;
    }
    return nullptr;
}

} // namespace

// Brings the manipulator in line with the page state and the scan's box. Call it after the scan
// has moved, as the placement commands do, because the handle position is read from the box here.
void CPMPAlignToCADPage::ShowWidget(bool resetHandle)
{
    m_Widget.SetShown(IsWidgetWanted());
    if (!m_Widget.IsShown())
        return;
    const tAlignedBBox<float>* box = ScanBox(m_pTargetMesh, m_pPointCloud);
    if (!box || !box->IsValid())
    {
        m_Widget.Deactivate();
        return;
    }
    // During a drag the orientation is left alone, since resetting it to the world axes would turn
    // the handles under the user's cursor.
    if (!m_Widget.IsDragging())
    {
        m_Widget.SetOrientationMode(cZDWidget::kWorldAxes);
        m_Widget.SetOrientationFrame(tMatrix34d());
    }
    m_Widget.SetScaleHandlesShown(false);
    m_Widget.SetRingsShown(true);
    if (CDocView* view = ActiveDocView())
        m_Widget.SetFrame(box->GetCenter(), view->GetTransformation(), resetHandle);
}

// Reads the selected axis or point into m_ReferenceFrame. With no usable selection the frame is
// the identity, m_bReferenceValid is false and both rotation controls are enabled.
void CPMPAlignToCADPage::UpdateReference()
{
    CComQIPtr<IPropertyManagerPageSelectionbox> box{m_Controls[kReference]};
    const CComPtr<IDispatch> object = SelectedReference(m_pAddin ? m_pAddin->GetActiveModel().p : nullptr, box.p);
    std::vector<double> values;
    VARIANT data;
    VariantInit(&data);
    bool axis = false, point = false;
    // An axis delivers six numbers, its start and end points, and a point delivers three. Shorter
    // arrays count as no reference, which keeps the indexing below within bounds.
    if (CComQIPtr<IRefAxis> refAxis{object}; refAxis && SUCCEEDED(refAxis->GetRefAxisParams(&data)))
        axis = ReadDoubleArray(data, values) && values.size() >= 6;
    else if (CComQIPtr<IRefPoint> refPoint{object}; refPoint && SUCCEEDED(refPoint->GetRefPoint(&data)))
        point = ReadDoubleArray(data, values) && values.size() >= 3;
    // The numbers have been read into the vector by now, so the variant can be released before
    // they are used.
    VariantClear(&data);

    m_bReferenceValid = axis || point;
    m_ReferenceFrame.SetIdentity();
    if (point)
        m_ReferenceFrame.SetTranslation(values[0], values[1], values[2]);
    else if (axis)
    {
        const tVector3d start(values[0], values[1], values[2]);
        tVector3d direction = tVector3d(values[3], values[4], values[5]) - start;
        direction.Normalize();
        // The frame needs a second direction that is not parallel to the axis. The least aligned
        // coordinate axis serves: for a direction of (0, 0, 1) that is X or Y, not Z.
        BuildFrameFromDirection(m_ReferenceFrame, start, direction, tVector3f(GetLeastAlignedAxisVector(direction)));
    }
    // An axis leaves one rotation: about itself.
    SetEnabled(kRotateX, !axis);
    SetEnabled(kRotateY, !axis);
}

void CPMPAlignToCADPage::Draw(int pass, const cZDWTransformation& view)
{
    if (m_bActive && pass == kMarkerPass && m_Mode == kModeNPoints)
        DrawPointMarkers(view);
}
