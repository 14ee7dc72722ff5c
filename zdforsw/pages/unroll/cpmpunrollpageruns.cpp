// The Unroll page's preview runs (decimation, noise reduction) and the commit of a preview on OK.
#include "zdforsw/pages/cpmpunrollpage.h"

#include <cfloat>

#include "appkernel/core/mesh/cmeshsmoother.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "meshsimplification/engine/cmeshsimplifier.h"
#include "platform/mfc/messagebox.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/shell/addinmessages.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostbodymeshes.h"
#include "zdforsw/swdocument/meshcontentchanged.h"

namespace
{

// The source's triangles into an emptied target, through millimetres and back: new default
// vertex records (no colours, deviations, selection or hidden states), normals recomputed.
void TransferMesh(cMesh& source, cMesh& target)
{
    target.Clear();
    source.IndexVertices();
    for (unsigned i = 0, n = source.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>* v = source.GetVertex(i);
        const tVector3f p = tVector3f(v->x, v->y, v->z).Scale(CPMPUnrollPage::kRunScale);
        target.AddVertex(p.x, p.y, p.z, false, 1e-5f);
    }
    for (unsigned i = 0, n = source.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle* t = source.GetTriangle(i);
        target.AddTriangle(t->corners[0]->index, t->corners[1]->index, t->corners[2]->index);
    }
    FinishMillimetreMesh(target);
    DeselectAllTriangles(target);
    target.DeselectAllVertices();
}

// A plain copy in place, for a decimation that produced nothing.
void CopyMesh(cMesh& source, cMesh& target)
{
    source.IndexVertices();
    for (unsigned i = 0, n = source.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>* v = source.GetVertex(i);
        const float p[3] = {v->x, v->y, v->z};
        target.AddVertex(p);
    }
    for (unsigned i = 0, n = source.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle* t = source.GetTriangle(i);
        target.AddTriangle(t->corners[0]->index, t->corners[1]->index, t->corners[2]->index);
    }
    target.FinishMesh(true);
}

} // namespace

HRESULT CPMPUnrollPage::OnPreview(VARIANT_BOOL*)
{
    RunPreview();
    return S_OK;
}

void CPMPUnrollPage::RunPreview()
{
    if (!GetTargetMesh() || !GetTargetMesh()->GetMesh())
        return;
    if (m_Mode == 1)
        RunNoiseReduction();
    else
        RunDecimation();
}

void CPMPUnrollPage::NewPreview()
{
    DropPreview();
    m_pPreview = std::make_unique<cMeshObject>(ProcessorCount);
    *m_pPreview->GetDrawOptions() = *GetTargetMesh()->GetDrawOptions();
}

void CPMPUnrollPage::DropPreview() { m_pPreview.reset(); }

void CPMPUnrollPage::RunDecimation()
{
    SetCaption(m_iNewCount, Localise(L"New number of triangles: -"));
    NewPreview();
    cMesh& scan = *GetTargetMesh()->GetMesh();
    const std::uint32_t n = scan.GetTriangleCount();
    std::uint32_t target = ReadUnsigned(m_iTarget);
    if (n < target)
        target = n;
    {
        cZDWDialogProcessInterface progress(GetSldWorks());
        progress.Begin(true);
        progress.SetTitle(L"%ls", Localise(L"Decimating"));
        progress.SetStepCount(1);
        cMeshSimplifier simplifier;
        simplifier.SetScale(kRunScale);
        simplifier.Decimate(scan, *m_pPreview->GetMesh(), target, &progress);
        progress.End();
    }
    cMesh& preview = *m_pPreview->GetMesh();
    if (preview.GetTriangleCount() == 0)
        CopyMesh(scan, preview);
    SetCaption(m_iNewCount, LocaliseCounts(L"New number of triangles: %d", {preview.GetTriangleCount()}));
    FinishRun();
}

void CPMPUnrollPage::RunNoiseReduction()
{
    NewPreview();
    cZDWDialogProcessInterface progress(GetSldWorks());
    progress.Begin(true);
    progress.SetTitle(L"%ls", Localise(L"Reduce Noise"));
    progress.SetStepCount(1);
    cMeshObject& scanObject = *GetTargetMesh();
    const bool hasSelection = scanObject.HasSelection();
    cMesh& scan = *scanObject.GetMesh();
    cMesh& copy = *m_pPreview->GetMesh();
    scan.IndexVertices();
    for (unsigned i = 0, n = scan.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *scan.GetVertex(i);
        const tVector3f scaled = tVector3f(v.x, v.y, v.z).Scale(kRunScale);
        tVertex<float>* added = copy.AddVertex(scaled.x, scaled.y, scaled.z, false, 1e-5f);
        if (!added)
            continue;
        added->SetSelected(v.IsSelected());
        added->SetVisible(v.IsVisible());
        added->nx = v.nx;
        added->ny = v.ny;
        added->nz = v.nz;
    }
    for (unsigned i = 0, n = scan.GetTriangleCount(); i < n; ++i)
    {
        const cMeshTriangle& t = *scan.GetTriangle(i);
        cMeshTriangle* added = copy.AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index);
        if (!added)
            continue;
        added->normal = t.normal;
        SetTriangleEnabled(added, t.IsVisible());
        t.IsSelected() ? added->Select() : added->Deselect();
    }
    copy.BuildTopology();

    const long iterations = [this] {
        long position = 1;
        if (m_iIterations)
            m_iIterations->get_Position(&position);
        return position;
    }();
    const bool everything = !(hasSelection && IsChecked(m_iSelectionOnly));
    if (everything)
        m_pPreview->SelectAll();
    cMeshSmoother smoother;
    smoother.SmoothSelected(copy, FLT_MAX, IsChecked(m_iBoundary), static_cast<int>(iterations), false, nullptr,
                            &progress);
    copy.ComputeVertexNormals(true);
    copy.Scale(1.0f / kRunScale);
    if (everything)
    {
        DeselectAllTriangles(copy);
        copy.DeselectAllVertices();
    }
    progress.End();
    FinishRun();
}

void CPMPUnrollPage::FinishRun()
{
    GetTargetMesh()->SetVisible(false);
    m_bDeviationComputed = false;
    if (m_bDeviationShown)
        ComputeDeviation(m_Tolerance);
    else
        RedrawActiveDocument();
}

void CPMPUnrollPage::CommitAsNewObject(CSwDocument& controller)
{
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    TransferMesh(*m_pPreview->GetMesh(), *object->GetMesh());
    object->InvalidateStatus();
    if (!controller.AddNewSceneObject(object.get()))
        return;
    cMeshObject* added = object.release();
    controller.SetSceneObjectFeature(added, controller.CreateMeshMacroFeature(added, Localise(L"Mesh")));
    m_bKeepScanHidden = true;
    // After a macro feature is inserted the document is rebuilt (top level), as after the add-in's
    // other insertions.
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        model->ForceRebuild3(VARIANT_TRUE, &ignored);
        model->GraphicsRedraw2();
    }
}

void CPMPUnrollPage::CommitIntoScan()
{
    cMeshObject& scan = *GetTargetMesh();
    // The kept colours belong to the old vertices: they go with them.
    m_ScanColours.Restore(*scan.GetMesh());
    TransferMesh(*m_pPreview->GetMesh(), *scan.GetMesh());
    OnMeshContentReplaced(scan);
}

HRESULT CPMPUnrollPage::OnClose(long reason)
{
    CSwDocument* controller = GetActiveController();
    if (reason == 1 && m_pPreview && controller && GetTargetMesh())
    {
        if (IsChecked(m_iSeparateFeature))
            CommitAsNewObject(*controller);
        else
        {
            if (ShowAddinMessage(Localise(L"This will replace the mesh with the decimated one.\nThere is no undo for "
                                          L"this operation.\nDo you want to continue?"),
                                 MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 1;
            CommitIntoScan();
        }
    }
    DropPreview();
    if (cMeshObject* scan = GetTargetMesh())
    {
        // The scan's own colours come back over the deviation map (a replaced mesh has none).
        if (scan->GetMesh())
            m_ScanColours.Restore(*scan->GetMesh());
        // The inner close after a separate-feature commit keeps the scan hidden as well.
        scan->SetVisible(!m_bKeepScanHidden);
    }
    m_bActive = false;
    m_bDeviationComputed = false;
    m_bDeviationShown = false;
    RedrawActiveDocument();
    return S_OK;
}

HRESULT CPMPUnrollPage::AfterClose()
{
    DropPreview();
    const HRESULT result = OnClose(2);
    m_bActive = false;
    return result;
}
