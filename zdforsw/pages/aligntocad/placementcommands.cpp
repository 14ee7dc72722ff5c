// The placement commands of the Align Interactively page: "Move to Model" puts the scan's box
// centre on the bodies' box centre, "As Viewport" makes the scan's pose on the screen its pose in
// the front view.
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"

#include "platform/host/documents/imodeldoc.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/hostarrays.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/views/cdocview.h"

namespace
{

constexpr float kNoWelding = -1.0f;

} // namespace

// A mesh takes precedence over a point cloud, and null means that neither is set. Callers also
// test IsValid, because a box can exist without a usable extent.
const tAlignedBBox<float>* CPMPAlignToCADPage::ScanBox() const
{
    if (m_pTargetMesh)
        return m_pTargetMesh->GetBoundingBox();
    return m_pPointCloud ? m_pPointCloud->GetBoundingBox() : nullptr;
}

void CPMPAlignToCADPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    if (const tAlignedBBox<float>* scan = ScanBox(); scan && scan->IsValid())
        box.AddBox(*scan);
}

tVector3d CPMPAlignToCADPage::GetScanCentre() const
{
    const tAlignedBBox<float>* box = ScanBox();
    return box && box->IsValid() ? tVector3d(box->GetCenter()) : tVector3d();
}

// Grows one box over the tessellation vertices of the part's bodies. When the active document is
// not a part, or yields no vertices, the box stays invalid and the default vector is returned.
tVector3d CPMPAlignToCADPage::GetReferenceCentre() const
{
    tAlignedBBox<double> box;
    IZDDocument* document = ActiveController();
    if (CComQIPtr<IPartDoc> part{document ? document->GetModel() : nullptr})
    {
        CComVariant bodies;
        // The -1 asks for bodies of every type and VARIANT_TRUE for visible ones only, so hidden
        // bodies do not pull the centre.
        part->GetBodies2(-1, VARIANT_TRUE, &bodies);
        for (const CComPtr<IBody2>& body : ReadBodyArray(bodies))
        {
            cMesh tessellation;
            AddBodyTessellationToMesh(body, tessellation, kNoWelding, 1.0f);
            for (unsigned i = 0; i < tessellation.GetVertexCount(); ++i)
                box.AddDoublePoint(tVector3d(tessellation.GetVertex(i)->GetPosition()));
        }
    }
    return box.IsValid() ? box.GetCenter() : tVector3d();
}

void CPMPAlignToCADPage::MoveToModel()
{
    IZDDocument* document = ActiveController();
    // Needs a mesh, unlike AlignAsViewport: with only a point cloud the command returns before an
    // undo step is saved.
    if (!document || !document->GetActiveDocView() || !m_pTargetMesh)
        return;
    SaveUndo(kUndoMesh);
    ClearPickedPoints();
    tMatrix34d shift;
    // Target minus present centre: with the bodies at x = 0.10 and the scan at x = 0.04, the scan
    // moves by +0.06. No rotation is set, so its orientation stays.
    shift.SetTranslation(GetReferenceCentre() - GetScanCentre());
    MoveScan(shift, document);
    ShowWidget(true);
    FitHostView();
}

void CPMPAlignToCADPage::AlignAsViewport()
{
    IZDDocument* document = ActiveController();
    CDocView* view = document ? document->GetActiveDocView() : nullptr;
    ISceneObject* scan = m_pTargetMesh ? static_cast<ISceneObject*>(m_pTargetMesh) : m_pPointCloud;
    if (!view || !scan)
        return;
    const cZDWTransformation& transformation = view->GetTransformation();
    // Right, up and towards the viewer in world coordinates, at the point under the viewport centre.
    tMatrix34d frame = cZDWidget::GetViewFrame(transformation);
    frame.Invert();
    const RECT& viewport = view->GetViewport();
    tVector3d centre;
    transformation.ScreenToWorld(static_cast<std::int32_t>((viewport.left + viewport.right) / 2),
                                 static_cast<std::int32_t>((viewport.top + viewport.bottom) / 2), centre);
    frame.SetTranslation(centre);
    // The frame leads from screen axes to world, so its inverse takes the point under the viewport
    // centre to the origin and right, up and towards the viewer to X, Y and Z, which is how the
    // front view shows them.
    tMatrix34d toFront = frame;
    toFront.Invert();

    // The undo kind follows the same mesh-first choice as the scan pointer above, and it is saved
    // before MoveScan changes the placement.
    SaveUndo(m_pTargetMesh ? kUndoMesh : kUndoCloudPlacement);
    ClearPickedPoints();
    MoveScan(toFront, document);
    ShowWidget(true);
    if (IModelDoc2* model = document->GetModel())
        model->ShowNamedView2(CComBSTR(L"*Front"), -1);
    FitHostView();
}

void CPMPAlignToCADPage::FitHostView() const
{
    if (IZDDocument* document = ActiveController())
        if (IModelDoc2* model = document->GetModel())
            model->ViewZoomtofit2();
}
