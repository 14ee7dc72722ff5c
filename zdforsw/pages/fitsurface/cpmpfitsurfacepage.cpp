// The Fit Surface page's life: creation at connection, activation with its defaults and first
// fit, closing with or without the surface body, help, the mouse fields and drawing.
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "pagegeometry/selection/triangleselection.h"
#include "platform/host/pages/ipagehandler.h"
#include "platform/mfc/messagebox.h"
#include "render/chwmeshrenderer.h"
#include "render/pageoverlays/meshoverlays.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"
#include "zdforsw/views/cdocview.h"

#include <cmath>

namespace
{
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kUnselectOnClose = L"FitSurfaceUnselectonClose";
constexpr long kShiftFlag = 4;

// The lowest byte is red, then green, then blue; the top byte is ignored and alpha is always 1.
// 0xFAFAFA gives 250 / 255, about 0.98, in all three channels.
ColorRGBA UnpackColour(std::uint32_t packed)
{
    return ColorRGBA((packed & 0xFF) / 255.0f, ((packed >> 8) & 0xFF) / 255.0f, ((packed >> 16) & 0xFF) / 255.0f, 1.0f);
}
} // namespace

CPMPFitSurfacePage::~CPMPFitSurfacePage() = default;

void CPMPFitSurfacePage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

void CPMPFitSurfacePage::Create()
{
    if (CreateHostPage(Localise(L"Fit Surface"), kPageOptions))
        AddControls();
    SetSelectionMode(SelectionWand);
    ApplySelectionMode();
}

void CPMPFitSurfacePage::ReleasePage()
{
    IZDPage::ReleasePage();
    DeleteFitResult();
    ClearPreviewMesh();
}

void CPMPFitSurfacePage::ClosePage()
{
    // False closes the page as cancelled, so OnClose makes no body.
    if (IPropertyManagerPage2* page = GetHostPage())
        page->Close(VARIANT_FALSE);
}

CComPtr<IModelDoc2> CPMPFitSurfacePage::ActiveModel() const
{
    CComPtr<IDispatch> active;
    if (m_iSldWorks)
        m_iSldWorks->get_ActiveDoc(&active);
    return CComQIPtr<IModelDoc2>(active);
}

IZDDocument* CPMPFitSurfacePage::ActiveController() const
{
    // The answer is null without an active model or before Show has supplied the add-in; callers
    // have to check it.
    const CComPtr<IModelDoc2> model = ActiveModel();
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

CComPtr<IModeler> CPMPFitSurfacePage::Modeler() const
{
    CComPtr<IDispatch> modeler;
    if (m_iSldWorks)
        m_iSldWorks->GetModeler(&modeler);
    return CComQIPtr<IModeler>(modeler);
}

void CPMPFitSurfacePage::Redraw() const
{
    if (const CComPtr<IModelDoc2> model = ActiveModel())
        model->GraphicsRedraw2();
}

void CPMPFitSurfacePage::DeleteFitResult() { m_pFitResult.reset(); }

void CPMPFitSurfacePage::ReadBoundariesPreference()
{
    std::int32_t value = m_bBoundaries ? 1 : 0;
    if (!theApp.GetSettings()->GetInt(kPreferences, L"FitSurfaceBoundaries", value))
        theApp.GetSettings()->SetInt(kPreferences, L"FitSurfaceBoundaries", value);
    // Any value above zero turns the boundaries on; zero and negative values turn them off.
    m_bBoundaries = value > 0;
}

HRESULT CPMPFitSurfacePage::AfterActivation()
{
    // The flag serves as the default for a missing preference, so it is cleared first; otherwise a
    // value left from an earlier activation would be written to the settings.
    m_bBoundaries = false;
    ReadBoundariesPreference();
    m_bActive = true;
    // A body left from an earlier OK must go, because AfterClose builds whatever body it finds,
    // even after a cancel.
    m_iCreatedBody.Release();
    m_PreviewRGBA = UnpackColour(kPreviewColour);
    m_PreviewColour = ColorToRGB(m_PreviewRGBA.r, m_PreviewRGBA.g, m_PreviewRGBA.b);
    LoadSelectionToolSettings();
    IZDDocument* controller = ActiveController();
    if (controller)
    {
        // The scene's front colour replaces the fixed preview colour when there is a document;
        // without one the fixed colour stays.
        m_PreviewRGBA = *controller->GetScene().GetSurfaceDrawOptions()->GetFrontColor();
        m_PreviewColour = ColorToRGB(m_PreviewRGBA.r, m_PreviewRGBA.g, m_PreviewRGBA.b);
        if (const CComPtr<IModelDoc2> model = ActiveModel())
            model->ClearSelection2(VARIANT_TRUE);
    }
    // The tolerance and the controls get their defaults before the first fit, because FitSurface
    // takes its settings from the controls.
    m_ZeroRangeTolerance = kDefaultZeroRangeTolerance;
    if (m_Display.tolerance)
        m_Display.tolerance->put_Value(m_ZeroRangeTolerance);
    if (m_iCountU)
        m_iCountU->put_Value(kDefaultCount);
    if (m_iCountV)
        m_iCountV->put_Value(kDefaultCount);
    if (m_iOrientation)
        m_iOrientation->put_CurrentSelection(ZD_Patch::SelectionBounds);
    if (m_iExpand)
        m_iExpand->put_Value(kDefaultExpand);

    FitSurface(false);
    if (controller)
        m_Display.ShowRange(ActiveController(), m_ZeroRangeTolerance);
    m_Display.RefreshBar();
    // Both flags are cleared so that the map is computed for the new preview; ComputeDeviation
    // does nothing while the map counts as up to date.
    m_bDeviationShown = false;
    m_bDeviationUpToDate = false;
    SetDeviationShown(true, true);
    ShowDeviationControls(m_bDeviationShown);
    if (m_iDeviation)
        m_iDeviation->put_Checked(VARIANT_TRUE);
    if (CDocView* view = controller ? controller->GetActiveDocView() : nullptr)
    {
        if (m_pAddin)
            m_pAddin->SetMouseEventHandled(false);
        view->SetDirty();
        view->UpdatePagesIfDirty();
    }
    SetSelectionMode(SelectionNone);
    std::int32_t unselect = 0;
    theApp.GetSettings()->GetInt(kPreferences, kUnselectOnClose, unselect);
    if (m_iUnselectOnClose)
        m_iUnselectOnClose->put_Checked(unselect != 0 ? VARIANT_TRUE : VARIANT_FALSE);
    return S_OK;
}

bool CPMPFitSurfacePage::CreateSurfaceBody()
{
    // A document that is not a part gives true without a body, so OnClose reports no failure and
    // may still clear the selection. The caller must make sure that m_pFitResult is set, as
    // OnClose does through hasSurface.
    const CComQIPtr<IPartDoc> part(ActiveModel());
    if (!part)
        return true;
    CComPtr<IDispatch> made;
    part->CreateNewBody(&made);
    m_iCreatedBody = CComQIPtr<IBody2>(made);
    // The body is already in m_iCreatedBody when the surface is added, so after a failure here
    // OnClose has to release it.
    return m_iCreatedBody && AddPatchSurfaceToBody(m_iCreatedBody, m_pFitResult->surface, tMatrix34d()) != 0;
}

namespace
{
// Past this size (a thousand kilometres, in the scan's millimetres) a fitted surface is no part the
// host can model: such a scan's points are of no use to a fit.
constexpr float kLargestScanMillimetres = 1e9f;

// A missing scan, or a box that is missing or invalid, counts as outside. The half diagonal is
// what is compared: a box with a diagonal of 1.5e9 mm has size 7.5e8 and passes.
bool LiesWithinModelSpace(cMeshObject* scan)
{
    const tAlignedBBox<float>* box = scan ? scan->GetBoundingBox() : nullptr;
    if (!box || !box->IsValid())
        return false;
    const float size = box->GetHalfDiagonal();
    return std::isfinite(size) && size < kLargestScanMillimetres;
}
} // namespace

// Runs twice for a page closed by the user: once with the host's reason, then from AfterClose as a
// cancel. Everything after the OK branch must therefore bear repeating. The body is made before
// DeleteFitResult, since its surface is read from the fit result.
HRESULT CPMPFitSurfacePage::OnClose(long reason)
{
    ClearPreviewMesh();
    if (reason == swPropertyManagerPageClose_Okay)
    {
        // The null test comes first, as the later conditions read through the pointer. Empty knots
        // in either direction mean that the fit produced no surface.
        const bool hasSurface = m_pFitResult && m_pFitResult->QueryInterface0(ZD_Patch::ClassId) &&
                                !m_pFitResult->surface.m_knotsU.empty() && !m_pFitResult->surface.m_knotsV.empty() &&
                                LiesWithinModelSpace(GetTargetMesh());
        if (!hasSurface)
            ShowAddinMessage(Localise(L"No surface was created: the selected scan holds too few usable points "
                                      L"for a surface fit."),
                             MB_ICONINFORMATION);
        // A body the host did not make keeps the user's selection, so that the fit can be redone.
        const bool made = !hasSurface || CreateSurfaceBody();
        // Also true when there was no surface to make, so only a body that failed gets this
        // message and keeps the selection.
        if (!made)
        {
            // Without the release AfterClose would try to build the incomplete body and report a
            // second failure.
            m_iCreatedBody.Release();
            ShowAddinMessage(Localise(L"The surface could not be created in the part."), MB_ICONEXCLAMATION);
        }
        // Stays false when the checkbox does not exist, which keeps the selection.
        VARIANT_BOOL unselect = VARIANT_FALSE;
        if (m_iUnselectOnClose)
            m_iUnselectOnClose->get_Checked(&unselect);
        cMeshObject* scan = GetTargetMesh();
        if (made && unselect != VARIANT_FALSE && scan && scan->GetMesh())
        {
            // Triangles and vertices carry separate selections, so both are cleared before the
            // scan's status is marked stale.
            ClearTriangleSelection(*scan->GetMesh());
            scan->GetMesh()->DeselectAllVertices();
            scan->InvalidateStatus();
        }
    }
    DeleteFitResult();
    m_bActive = false;
    m_bDeviationUpToDate = false;
    m_bDeviationShown = false;
    m_ZeroRangeTolerance = kDefaultZeroRangeTolerance;
    return S_OK;
}

HRESULT CPMPFitSurfacePage::AfterClose()
{
    // Set only when OnClose added the surface successfully; it is empty after a cancel, a failure
    // or a document that is not a part.
    if (m_iCreatedBody)
    {
        VARIANT_BOOL built = VARIANT_FALSE;
        // The call can succeed and still answer that nothing was built, so both results are
        // checked.
        if (FAILED(m_iCreatedBody->CreateBoundaryRep(&built)) || built == VARIANT_FALSE)
            ShowAddinMessage(Localise(L"The surface could not be created in the part."), MB_ICONEXCLAMATION);
    }
    if (cMeshObject* scan = GetTargetMesh())
    {
        // The deviation map colours the scan's vertices; switching those colours off returns the
        // scan to its normal look.
        scan->GetDrawOptions()->SetVertexColors(false);
        scan->InvalidateStatus();
    }
    m_pTargetMesh = nullptr;
    // The cancel reason resets the fit and the flags without making another body or showing a
    // message. m_iCreatedBody is kept until the next activation, so GetCreatedBody still answers
    // it.
    OnClose(swPropertyManagerPageClose_Cancel);
    m_bActive = false;
    Redraw();
    return S_OK;
}

HRESULT CPMPFitSurfacePage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"fitsurface", handled); }

HRESULT CPMPFitSurfacePage::OnPreview(VARIANT_BOOL*)
{
    // After a failed fit there is no patch to continue from, so the preview starts a new one.
    if (m_pFitResult)
        RefitSurface(true);
    else
        FitSurface(true);
    return S_OK;
}

void CPMPFitSurfacePage::AddDrawExtent(tAlignedBBox<float>& box)
{
    cMeshObject* scan = GetTargetMesh();
    if (!IsActive() || !scan)
        return;
    // Only the scan's box is added; the preview mesh does not enlarge the extent.
    if (const tAlignedBBox<float>* own = scan->GetBoundingBox())
        box.AddBox(*own);
}

void CPMPFitSurfacePage::OnMouseEvent2(long x, long y, long flags)
{
    m_bButtonHeld = true;
    // Holding Shift while pressing makes the stroke unselect.
    m_bUnselect = (flags & kShiftFlag) != 0;
    m_LastMousePoint = {static_cast<LONG>(x), static_cast<LONG>(y)};
}

void CPMPFitSurfacePage::OnMouseEvent3(long x, long y, long)
{
    m_bButtonHeld = false;
    m_LastMousePoint = {static_cast<LONG>(x), static_cast<LONG>(y)};
}

void CPMPFitSurfacePage::OnMouseEvent10(long x, long y, long flags)
{
    // While the add-in has the mouse event marked as handled, m_bUnselect keeps its last value and
    // only the position moves on.
    if (!m_pAddin || !m_pAddin->IsMouseEventHandled())
        m_bUnselect = (flags & kShiftFlag) != 0;
    m_LastMousePoint = {static_cast<LONG>(x), static_cast<LONG>(y)};
}

void CPMPFitSurfacePage::Draw(int pass, const cZDWTransformation&)
{
    if (!IsActive() || pass != 0 || m_PreviewMesh.GetTriangleCount() == 0)
        return;
    // The deviation colours lie on the scan, so an opaque preview would cover them.
    if (m_bDeviationShown)
        DrawSeeThroughMeshGL(m_PreviewMesh, kTransparentPreviewColour, true);
    else
        DrawMeshSingleColourGL(m_PreviewMesh, false, m_PreviewColour);
}
