// The Interactive mode of the Align Interactively page: the manipulator on the scan's box centre,
// the reference frame from the selected reference point or axis, and what the page draws.
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include "appkernel/core/math/meshquerygeometry.h"
#include "platform/host/pages/ipagecontrols.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/alignmesh/alignmeshreference.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr int kMarkerPass = 1;

} // namespace

void CPMPAlignToCADPage::ShowWidget(bool resetHandle)
{
    m_Widget.SetShown(IsManipulatorMode());
    if (!m_Widget.IsShown())
        return;
    const tAlignedBBox<float>* box = ScanBox();
    if (!box || !box->IsValid())
    {
        m_Widget.Deactivate();
        return;
    }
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

void CPMPAlignToCADPage::UpdateReference()
{
    CComQIPtr<IPropertyManagerPageSelectionbox> box{m_Controls[kReference]};
    IZDDocument* document = ActiveController();
    const CComPtr<IDispatch> entity = FindBoxEntity(m_pAddin ? m_pAddin->GetActiveModel().p : nullptr, box.p);
    const stAlignReference reference = ReadAlignReference(entity, document ? document->GetMathUtility() : nullptr);
    const bool axis = reference.kind == eAlignReferenceKind::Axis;
    m_bReferenceValid = axis || reference.kind == eAlignReferenceKind::Point;
    m_ReferenceFrame.SetIdentity();
    if (axis)
        BuildFrameFromDirection(m_ReferenceFrame, reference.point, reference.direction,
                                tVector3f(GetLeastAlignedAxisVector(reference.direction)));
    else if (m_bReferenceValid)
        m_ReferenceFrame.SetTranslation(reference.point);
    // An axis leaves one rotation: about itself.
    SetEnabled(kRotateX, !axis);
    SetEnabled(kRotateY, !axis);
    // The manipulator comes or goes with the reference: its handles must be drawn again before the
    // next pick, or the pointer would still find them where they were.
    m_bPickImageStale = true;
}

void CPMPAlignToCADPage::Draw(int pass, const cZDWTransformation& view)
{
    if (m_bActive && pass == kMarkerPass && m_Mode == kModeNPoints)
        DrawPointMarkers(view);
    DrawManipulator(pass, view);
}
