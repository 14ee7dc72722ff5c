// The Mesh Tools page's four operations on the control values, and the deviation map.
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "appservices/localisecounts.h"
#include "pagegeometry/meshtools/decimatemesh.h"
#include "pagegeometry/meshtools/previewdeviation.h"
#include "pagegeometry/meshtools/reducenoise.h"
#include "pagegeometry/meshtools/scalemesh.h"
#include "pagegeometry/meshtools/unrollmesh.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/czdwdialogprocessinterface.h"
#include "zdforsw/pages/deviationrangetext.h"

namespace
{

// A missing box and a failed call both read as unchecked, so the operations fall back to their
// plain form: the whole mesh for noise reduction, one common factor for scaling.
bool IsChecked(IPropertyManagerPageCheckbox* box)
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    return box && SUCCEEDED(box->get_Checked(&checked)) && checked != VARIANT_FALSE;
}

// The cylinder of a host face, when its surface is one.
bool ReadCylinder(IDispatch* faceObject, stUnrollCylinder& cylinder)
{
    // A null object, or one that is not a face, leaves this pointer null and ends in false.
    // UnrollMesh can therefore pass on what it was given untested.
    CComQIPtr<IFace2> face{faceObject};
    CComPtr<IDispatch> surfaceObject;
    if (!face || FAILED(face->GetSurface(&surfaceObject)))
        return false;
    CComQIPtr<ISurface> surface{surfaceObject};
    VARIANT_BOOL isCylinder = VARIANT_FALSE;
    if (!surface || FAILED(surface->IsCylinder(&isCylinder)) || !isCylinder)
        return false;
    CComVariant values;
    if (FAILED(surface->get_CylinderParams(&values)) || values.vt != (VT_ARRAY | VT_R8) || !values.parray ||
        values.parray->rgsabound[0].cElements < 7)
        return false;
    const auto* v = static_cast<const double*>(values.parray->pvData);
    // The host packs a cylinder into seven doubles: three for a point on the axis, three for the
    // axis direction and one for the radius (3 + 3 + 1 = 7, the size checked above). They are
    // copied out because the array dies with the variant.
    cylinder = {tVector3d(v[0], v[1], v[2]), tVector3d(v[3], v[4], v[5]), v[6]};
    return true;
}

// The progress dialog of Decimate and Reduce Noise: one step, never cancellable.
class cOperationProgress
{
public:
    // The dialog lives as long as this object, so each operation puts it in a block of its own. It
    // is then closed on success and failure alike, before the page goes on to show or redraw
    // anything.
    cOperationProgress(ISldWorks* app, const wchar_t* title) : m_Dialog(app)
    {
        m_Dialog.Begin(true);
        // The translated title is passed as an argument and not as the format, so a percent sign
        // in it is printed as it is.
        m_Dialog.SetTitle(L"%ls", Localise(title));
        m_Dialog.SetStepCount(1);
    }
    ~cOperationProgress() { m_Dialog.End(); }
    // A copy would call End a second time for the same operation, so copying is ruled out.
    cOperationProgress(const cOperationProgress&) = delete;
    cOperationProgress& operator=(const cOperationProgress&) = delete;
    IProcProgress* Get() { return &m_Dialog; }

private:
    cZDWDialogProcessInterface m_Dialog;
};

} // namespace

// Replaces the preview with a new object drawn like the scan. The target mesh must exist, which is
// why the operations call this only after GetScanMesh has returned one. With a null mesh the
// object keeps the mesh it has, for Decimate and ReduceNoise to fill.
void CPMPDecimatePage::NewPreview(std::unique_ptr<cMesh> mesh)
{
    DropPreview();
    m_pPreview = std::make_unique<cMeshObject>(ProcessorCount);
    *m_pPreview->GetDrawOptions() = *GetTargetMesh()->GetDrawOptions();
    // The options copied from the scan may have vertex colours switched on, for instance for the
    // deviation map.
    m_pPreview->GetDrawOptions()->SetVertexColors(false);
    // SetData takes over the new mesh and hands back the one it replaces, which is deleted here.
    if (mesh)
        delete m_pPreview->SetData(mesh.release());
}

void CPMPDecimatePage::FinishPreview()
{
    m_pPreview->InvalidateStatus();
    m_pPreview->HasSelection();
    // The scan is hidden only once a finished preview can stand in for it. The failure paths make
    // it visible again through ShowScanWithoutPreview.
    GetTargetMesh()->SetVisible(false);
}

void CPMPDecimatePage::ShowScanWithoutPreview()
{
    DropPreview();
    if (cMeshObject* scan = GetTargetMesh())
        scan->SetVisible(true);
}

// The flag must be cleared first, since ComputeDeviationColours returns at once while the map
// counts as current. That method redraws by itself, so either branch leads to one redraw.
void CPMPDecimatePage::RecolourOrRedraw()
{
    m_bDeviationCurrent = false;
    if (m_bDeviationShown)
        ComputeDeviationColours(m_dTolerance);
    else
        RedrawActiveDocument();
}

void CPMPDecimatePage::Decimate()
{
    GiveBackScanColours();
    cMesh* scan = GetScanMesh();
    if (!scan)
        return;
    // The old count is wiped before the run, so that a failed decimation does not leave the figure
    // of an earlier preview on the page.
    if (m_pLabelNewCount)
        m_pLabelNewCount->put_Caption(CComBSTR(Localise(L"New number of triangles: -")));
    NewPreview(nullptr);
    double typed = 0;
    if (m_pNumberTriangles)
        m_pNumberTriangles->get_Value(&typed);
    bool made = false;
    {
        cOperationProgress progress(GetSldWorks(), L"Decimating");
        made = DecimateMesh(*scan, TruncateBoxValue(typed), *m_pPreview->GetMesh(), progress.Get());
    }
    if (!made)
    {
        ShowScanWithoutPreview();
        return;
    }
    FinishPreview();
    if (m_pLabelNewCount)
        m_pLabelNewCount->put_Caption(CComBSTR(
            LocaliseCounts(L"New number of triangles: %d", {m_pPreview->GetMesh()->GetTriangleCount()}).c_str()));
    RecolourOrRedraw();
}

void CPMPDecimatePage::ReduceNoise()
{
    GiveBackScanColours();
    cMesh* scan = GetScanMesh();
    if (!scan)
        return;
    NewPreview(nullptr);
    stReduceNoiseSettings settings;
    long position = 1;
    if (m_pSliderIterations)
        m_pSliderIterations->get_Position(&position);
    settings.iterations = static_cast<int>(position);
    settings.selectionOnly = IsChecked(m_pCheckSelectionOnly);
    settings.boundary = IsChecked(m_pCheckBoundary);
    bool made = false;
    {
        cOperationProgress progress(GetSldWorks(), L"Reduce Noise");
        // The leading :: selects the free function; without it the name would find this method.
        // UnrollMesh does the same below.
        made = ::ReduceNoise(*scan, settings, *m_pPreview->GetMesh(), progress.Get());
    }
    if (!made)
    {
        ShowScanWithoutPreview();
        return;
    }
    FinishPreview();
    RecolourOrRedraw();
}

void CPMPDecimatePage::UnrollMesh(IDispatch* face)
{
    stUnrollCylinder cylinder;
    const bool isCylinder = ReadCylinder(face, cylinder);
    DropPreview();
    GiveBackScanColours();
    cMesh* scan = GetScanMesh();
    if (!scan)
        return;
    auto flat = std::make_unique<cMesh>();
    // The cylinder is filled in only when ReadCylinder succeeds, so isCylinder has to be tested
    // first. The result goes into a separate mesh, and a preview object is made only if unrolling
    // worked.
    if (!isCylinder || !::UnrollMesh(*scan, cylinder, *flat))
    {
        ShowScanWithoutPreview();
        return;
    }
    NewPreview(std::move(flat));
    FinishPreview();
}

void CPMPDecimatePage::ScaleMesh()
{
    DropPreview();
    GiveBackScanColours();
    cMesh* scan = GetScanMesh();
    if (!scan)
        return;
    stScaleFactors factors;
    if (IsChecked(m_pCheckNonUniform))
        factors = {ReadNumber(m_pNumberScaleX), ReadNumber(m_pNumberScaleY), ReadNumber(m_pNumberScaleZ)};
    else
        factors.x = factors.y = factors.z = ReadNumber(m_pNumberScale);
    if (!factors.IsUsable())
    {
        ShowScanWithoutPreview();
        return;
    }
    // The factors are applied to a fresh copy of the scan and not to the last preview, so pressing
    // Preview twice with a factor of 2 gives twice the size, not four times.
    auto scaled = std::make_unique<cMesh>(*scan);
    ScaleMeshAxes(*scaled, factors);
    NewPreview(std::move(scaled));
    FinishPreview();
    // Reached only on success; with unusable factors the change stays marked as pending.
    m_bScaleChanged = false;
}

// A map marked as current is kept even if the tolerance passed in differs, so a caller with a new
// tolerance must clear m_bDeviationCurrent first.
void CPMPDecimatePage::ComputeDeviationColours(double tolerance)
{
    if (m_bDeviationCurrent)
        return;
    cMeshObject* scan = GetTargetMesh();
    if (scan && scan->GetMesh())
    {
        // The scan's own colours and colour drawing are kept once, before the first map.
        if (!m_ScanColours.IsKept())
        {
            // The flag has to be read before vertex colours are switched on below, or the scan's
            // own setting would be lost.
            m_bScanDrewVertexColours = scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors);
            m_ScanColours.Keep(*scan->GetMesh());
        }
        scan->GetDrawOptions()->SetVertexColors(true);
        scan->SetVisible(false);
        if (cPointEvaluator* evaluator = m_pPreview ? GetPreviewEvaluator(*m_pPreview) : nullptr)
        {
            const stDeviationSummary summary = ColourByPreviewDeviation(*scan->GetMesh(), *evaluator, tolerance,
                                                                        theApp.m_ColourScheme, m_DeviationBatches);
            scan->InvalidateStatus();
            scan->HasSelection();
            if (m_Display.inTolerance)
                m_Display.inTolerance->put_Caption(CComBSTR(InToleranceText(summary.percentage).c_str()));
        }
    }
    m_bDeviationCurrent = true;
    RedrawActiveDocument();
}

// With force an unchanged state is gone through again, but m_bDeviationCurrent still decides
// whether the map is computed anew.
void CPMPDecimatePage::SetDeviationShown(bool show, bool force)
{
    if (!GetActiveModel())
        return;
    if (!force && show == m_bDeviationShown)
    {
        RedrawActiveDocument();
        return;
    }
    m_bDeviationShown = show;
    ComputeDeviationColours(m_dTolerance);
}
