// The Unroll page's deviation map of the scan on its preview, the tolerance, and the drawing.
#include "zdforsw/pages/unroll/cpmpunrollpage.h"

#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/meshtools/previewdeviation.h"
#include "render/chwmeshrenderer.h"
#include "render/scene/sceneobjectdraw.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/deviationrangetext.h"

namespace
{

// Point size for large meshes drawn as points while the mouse is in use.
constexpr float kNavigationPointSize = 3.5f;

} // namespace

// The flag alone decides whether the map is current; the tolerance passed in is not compared.
// Whoever changes the preview or the tolerance has to clear m_bDeviationComputed first, as
// FinishRun and ApplyTolerance do.
void CPMPUnrollPage::ComputeDeviation(double tolerance)
{
    if (m_bDeviationComputed)
        return;
    cMeshObject* scan = GetTargetMesh();
    if (scan)
        scan->SetVisible(false);
    cPointEvaluator* evaluator = m_pPreview ? GetPreviewEvaluator(*m_pPreview) : nullptr;
    if (scan && scan->GetMesh() && evaluator)
    {
        cMesh& mesh = *scan->GetMesh();
        // Must come before the colouring, which writes over the vertex colours that OnClose later
        // restores.
        m_ScanColours.Keep(mesh);
        const stDeviationSummary summary =
            ColourByPreviewDeviation(mesh, *evaluator, tolerance, theApp.m_ColourScheme, m_Batches);
        SetCaption(m_Display.inTolerance, InToleranceText(summary.percentage));
        scan->InvalidateStatus();
    }
    m_bDeviationComputed = true;
    RedrawActiveDocument();
}

// Force lets ApplyTolerance through although the shown state stays the same. Without it an
// unchanged state only causes a redraw.
void CPMPUnrollPage::ShowDeviation(bool show, bool force)
{
    if (!GetActiveModel())
        return;
    if (!force && show == m_bDeviationShown)
    {
        RedrawActiveDocument();
        return;
    }
    m_bDeviationShown = show;
    ComputeDeviation(m_Tolerance);
}

// A negative entry is corrected in the box as well: -0.5 becomes 1e-07, while 0 is kept. Without
// an active document m_Tolerance and the map stay as they were.
HRESULT CPMPUnrollPage::ApplyTolerance()
{
    double value = 0;
    if (m_Display.tolerance)
        m_Display.tolerance->get_Value(&value);
    if (value < 0)
    {
        value = kSmallestTolerance;
        SetNumber(m_Display.tolerance, value);
    }
    if (!GetActiveModel())
        return E_NOTIMPL;
    IZDDocument* controller = GetActiveController();
    m_Tolerance = static_cast<float>(value);
    if (CComQIPtr<IPropertyManagerPageControl> apply{m_Display.apply})
        apply->put_Enabled(VARIANT_FALSE);
    m_Display.ShowRange(controller, m_Tolerance);
    // Clearing the flag makes the forced call recompute even when the map is hidden, so the share
    // in tolerance fits the new value.
    m_bDeviationComputed = false;
    ShowDeviation(m_bDeviationShown, true);
    return S_OK;
}

void CPMPUnrollPage::Draw(int pass, const cZDWTransformation&)
{
    cMeshObject* scan = GetTargetMesh();
    if (!m_bActive || pass != 0 || !scan || !scan->GetMesh())
        return;
    const bool deferred = GetAddin() && GetAddin()->IsMouseEventHandled();
    // Only large meshes under software rendering are reduced to points, and only while a mouse
    // event is being handled.
    const auto light = [&](cMesh& mesh) {
        return deferred && !theApp.m_HardwareRendering &&
               mesh.GetTriangleCount() >= theApp.GetMaxTrianglesForShadingVBO();
    };
    if (m_bDeviationShown)
    {
        cHWMeshRenderer* renderer = theApp.m_HardwareRendering ? cHWMeshRenderer::GetFor(scan) : nullptr;
        cMesh& mesh = *scan->GetMesh();
        DrawMeshWithVertexColors(mesh, renderer, light(mesh) ? kNavigationPointSize : 0.0f);
        return;
    }
    if (!m_pPreview)
        return;
    // The options are changed for this one drawing and put back below. Without the copy the
    // preview would stay in point style after the mouse is released.
    cDrawOptions& options = *m_pPreview->GetDrawOptions();
    const cDrawOptions kept = options;
    if (light(*m_pPreview->GetMesh()))
    {
        options.SetDrawMode(cDrawOptions::StylePoints);
        options.SetPointSize(kNavigationPointSize);
    }
    DrawMeshObjectGL(*m_pPreview, theApp.m_HardwareRendering, 0.5f, nullptr);
    options = kept;
}
