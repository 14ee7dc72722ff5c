// The Extract Primitives page's life: creation at connection, activation with its preferences and
// the host's selection filters switched off, closing with or without the result, help.
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "platform/host/pages/ipagehandler.h"

#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/document/cscene.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Section and key names in the application's settings. With a changed spelling, values stored
// earlier would no longer be found and the defaults would apply.
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kTolerancePreference = L"PrimitivesCompareTolerance";
constexpr const wchar_t* kFolderPreference = L"CreatePrimitiveAsAFolder";
} // namespace

CPMPPrimitivesPage::CPMPPrimitivesPage() = default;

CPMPPrimitivesPage::~CPMPPrimitivesPage() = default;

void CPMPPrimitivesPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

void CPMPPrimitivesPage::Create()
{
    if (CreateHostPage(Localise(L"Create Primitives"), kPageOptions))
        AddControls();
    SetSelectionMode(SelectionWand);
    ApplySelectionMode();
}

void CPMPPrimitivesPage::ReleasePage()
{
    IZDPage::ReleasePage();
    DeleteResult();
    ClearPreview();
}

// The host is asked anew on each call, so the result follows the user from one document to
// another. It is null without an application or an open document, and the methods built on it pass
// that on as null or do nothing.
CComPtr<IModelDoc2> CPMPPrimitivesPage::ActiveModel() const
{
    CComPtr<IDispatch> active;
    if (m_iSldWorks)
        m_iSldWorks->get_ActiveDoc(&active);
    return CComQIPtr<IModelDoc2>(active);
}

IZDDocument* CPMPPrimitivesPage::ActiveController() const
{
    const CComPtr<IModelDoc2> model = ActiveModel();
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

CDocView* CPMPPrimitivesPage::ActiveView() const
{
    IZDDocument* controller = ActiveController();
    return controller ? controller->GetActiveDocView() : nullptr;
}

bool CPMPPrimitivesPage::IsRedrawDeferred() const { return m_pAddin && m_pAddin->IsMouseEventHandled(); }

void CPMPPrimitivesPage::Redraw() const
{
    if (const CComPtr<IModelDoc2> model = ActiveModel())
        model->GraphicsRedraw2();
}

void CPMPPrimitivesPage::ClearHostSelection() const
{
    if (const CComPtr<IModelDoc2> model = ActiveModel())
        model->ClearSelection2(VARIANT_TRUE);
}

// Check boxes and option buttons have separate host interfaces, so each is tried in turn. A null
// control, or one of another kind, reads as unchecked.
bool CPMPPrimitivesPage::IsChecked(IUnknown* control) const
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    if (CComQIPtr<IPropertyManagerPageCheckbox> box{control})
        box->get_Checked(&checked);
    else if (CComQIPtr<IPropertyManagerPageOption> option{control})
        option->get_Checked(&checked);
    return checked != VARIANT_FALSE;
}

double CPMPPrimitivesPage::ReadNumber(IPropertyManagerPageNumberbox* box) const
{
    double value = 0;
    if (box)
        box->get_Value(&value);
    return value;
}

// Brings the page from any earlier use to a known state: flags and deviation first, then the
// host's filters, the stored tolerance, the colours, the selection mode and the folder choice.
HRESULT CPMPPrimitivesPage::AfterActivation()
{
    UpdateSelectionControls();
    LayoutPrimitiveButtons();
    m_bActive = true;
    m_bConstrained = false;
    m_ConstraintRecord = stHostPlaneRef{};
    LoadSelectionToolSettings();
    OnAfterActivation();
    m_bDeviationUpToDate = false;
    m_bDeviationShown = false;
    if (m_iDeviation)
        m_iDeviation->put_Checked(VARIANT_FALSE);
    if (m_iSldWorks)
    {
        // The variant is emptied first because the host writes a new array into it. The same list
        // is then passed back with VARIANT_FALSE to switch those filters off, and is kept so that
        // AfterClose can switch exactly these on again.
        m_SavedSelectionFilters.Clear();
        m_iSldWorks->GetSelectionFilters(&m_SavedSelectionFilters);
        m_iSldWorks->SetSelectionFilters(m_SavedSelectionFilters, VARIANT_FALSE);
    }
    IZDDocument* controller = ActiveController();

    // The default stands unless a stored value is found and reaches the minimum, so a stored 0 is
    // ignored and does not become the tolerance.
    m_Tolerance = kDefaultTolerance;
    double stored = 0;
    if (theApp.GetSettings()->GetDouble(kPreferences, kTolerancePreference, stored) && stored >= kMinimumTolerance)
        m_Tolerance = stored;
    if (m_Display.tolerance)
        m_Display.tolerance->put_Value(m_Tolerance);
    m_Display.ShowRange(ActiveController(), m_Tolerance);
    m_Display.RefreshBar();
    ShowDeviationControls(false);

    // From a kind of its own to 0, so that every control takes the kind-0 state.
    m_Kind = PrimitivePlane;
    SetPrimitiveKind(PrimitiveNone);

    // This blue is used only without an open view; otherwise the front colour of the scene's
    // surfaces replaces it.
    m_PreviewRGBA = ColorRGBA(0.0f, 0.0f, 200.0f / 255.0f, 1.0f);
    if (controller && controller->GetActiveDocView())
    {
        m_PreviewRGBA = *controller->GetScene().GetSurfaceDrawOptions()->GetFrontColor();
        // Clears the flag that IsRedrawDeferred reads, so that the update below is not taken for
        // part of a mouse action. The view must be marked dirty before UpdatePagesIfDirty is
        // called.
        if (m_pAddin)
            m_pAddin->SetMouseEventHandled(false);
        controller->GetActiveDocView()->SetDirty();
        controller->GetActiveDocView()->UpdatePagesIfDirty();
    }
    m_PreviewColour = ColorToRGB(m_PreviewRGBA.r, m_PreviewRGBA.g, m_PreviewRGBA.b);
    if (cMeshObject* mesh = GetTargetMesh())
    {
        SetSelectionMode(SelectionWand);
        // A mesh that already has a selection starts with the wand. Without one, the selection
        // group is opened and the mode is taken from its buttons instead, so ApplySelectionMode
        // has to come after this choice.
        if (!mesh->HasSelection())
        {
            if (m_iGroupSelection)
                m_iGroupSelection->put_Expanded(VARIANT_TRUE);
            ReadSelectionModeFromButtons();
        }
        ApplySelectionMode();
    }
    if (controller)
    {
        const cDrawOptions* scan = controller->GetScene().GetMeshDrawOptions();
        const ColorRGBA* select = scan->GetSelectionColor();
        m_SelectColour = ColorToRGB(select->r, select->g, select->b);
    }
    ShowWidget(true);
    // Starts at 1, so the box is ticked unless the settings supply a lower number: 0 clears it,
    // and 2 ticks it as 1 does.
    std::int32_t folder = 1;
    theApp.GetSettings()->GetInt(kPreferences, kFolderPreference, folder);
    if (m_iGroupInFolder)
        m_iGroupInFolder->put_Checked(folder >= 1 ? VARIANT_TRUE : VARIANT_FALSE);
    ClearHostSelection();
    return S_OK;
}

// The tolerance returns to the default here, but AfterActivation reads the stored one again the
// next time the page opens.
void CPMPPrimitivesPage::ResetState()
{
    DeleteResult();
    ClearPreview();
    m_bDeviationShown = false;
    m_bDeviationUpToDate = false;
    if (m_iDeviation)
        m_iDeviation->put_Checked(VARIANT_FALSE);
    m_Tolerance = kDefaultTolerance;
    if (cMeshObject* mesh = GetTargetMesh())
    {
        mesh->GetDrawOptions()->SetVertexColors(false);
        mesh->InvalidateStatus();
    }
    Redraw();
}

HRESULT CPMPPrimitivesPage::OnClose(long reason)
{
    if (reason == swPropertyManagerPageClose_Okay)
        CreateInHost(false);
    // An unfinished lasso uses up the close: its points are dropped and 1 is returned, with
    // m_bActive still set and ResetState not run. The next call finds no points and goes through
    // to 0.
    if (!m_LassoPoints.empty())
    {
        m_LassoPoints.clear();
        Redraw();
        return 1;
    }
    ResetState();
    m_bActive = false;
    return 0;
}

HRESULT CPMPPrimitivesPage::AfterClose()
{
    if (cMeshObject* mesh = GetTargetMesh())
    {
        mesh->RemoveProperty(cPointEvaluator::GetPropertyName());
        mesh->GetDrawOptions()->SetVertexColors(false);
    }
    // The variant is empty if no filters were saved, and then there is nothing to restore.
    // Clearing it afterwards keeps a second call from switching the filters on again.
    if (m_iSldWorks && m_SavedSelectionFilters.vt != VT_EMPTY)
        m_iSldWorks->SetSelectionFilters(m_SavedSelectionFilters, VARIANT_TRUE);
    m_SavedSelectionFilters.Clear();
    m_pTargetMesh = nullptr;
    m_pTargetObject = nullptr;
    m_PageWidget.Deactivate();
    m_LassoPoints.clear();
    // The lasso points must be gone by now, or OnClose would stop at them and skip ResetState. The
    // cancel reason keeps it from creating the primitive in the host, which is left to a close
    // with OK.
    const HRESULT result = OnClose(swPropertyManagerPageClose_Cancel);
    m_bActive = false;
    return result;
}

HRESULT CPMPPrimitivesPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"primitives", handled); }
