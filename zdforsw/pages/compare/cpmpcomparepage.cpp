// The Compare page: its controls, its life from the Compare command to closing, and the host's
// callbacks.
#include "zdforsw/pages/compare/cpmpcomparepage.h"

#include <cmath>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/host/views/imodelview.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/swdocument/hostcomponents.h"

namespace
{
constexpr long kPageOptions = 8;
constexpr long kGroupOptions = 12;
constexpr long kControlOptions = 3;
constexpr const wchar_t* kPreferences = L"Preferences";
constexpr const wchar_t* kToleranceValue = L"GlobalCompareTolerance";

} // namespace

CPMPComparePage::CPMPComparePage() = default;

CPMPComparePage::~CPMPComparePage() = default;

void CPMPComparePage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

bool CPMPComparePage::Create()
{
    // Without a host page there is nothing to hang controls on, so AddControls is not reached and
    // m_iGroup and m_Display stay as they were.
    if (!CreateHostPage(Localise(L"Compare"), kPageOptions))
        return false;
    AddControls();
    return true;
}

void CPMPComparePage::AddControls()
{
    CComPtr<IDispatch> group;
    m_iHostPage->AddGroupBox(kGroupId, CComBSTR(Localise(L"Analysis")), kGroupOptions, &group);
    CComQIPtr<IPropertyManagerPageGroup> analysis(group);
    // Assigning the raw pointer makes m_iGroup take its own reference, so the group outlives the
    // two local pointers. It is null when the host gave no group.
    m_iGroup = analysis.p;
    stDeviationDisplayLayout layout;
    layout.toleranceLabelId = kToleranceLabelId;
    layout.toleranceId = kToleranceBoxId;
    layout.applyId = kUpdateButtonId;
    layout.applyCaption = L"Update";
    layout.inToleranceId = kLabelId;
    layout.barId = kBarId;
    layout.rangeId = kLabelId;
    layout.editColoursId = kColoursButtonId;
    layout.options = kControlOptions;
    layout.inToleranceOptions = kControlOptions;
    m_Display.AddControls(m_iGroup, layout, m_pAddin, m_dTolerance);
}

void CPMPComparePage::ReleasePage()
{
    // The group and the controls belong to the host page, so they are let go before the base class
    // releases the page itself.
    m_iGroup.Release();
    m_Display.Release();
    m_iModel.Release();
    IZDPage::ReleasePage();
}

// Only meshes and point clouds get onto the list here; a null object or another kind of scene
// object is dropped without a word. RunCompare and RestoreScans rely on this, since they call the
// listed objects without a null check.
void CPMPComparePage::AddComparedScan(const stSceneObjectLocation& entry)
{
    if (!entry.object)
        return;
    if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object))
    {
        mesh->GetDrawOptions()->SetVertexColors(true);
        mesh->InvalidateStatus();
    }
    else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object))
    {
        // The map's colours go into the point records, which this mode keeps as they are.
        m_CloudModes.push_back({cloud, cloud->GetColourMode()});
        // The old mode has to be recorded before this call, otherwise RestoreScans would hand the
        // page's own mode back to the cloud.
        cloud->SetColourMode(cVectorPointCloud::ColourModeKeep);
        cloud->InvalidateStatistics();
    }
    else
        return;
    m_CompareList.push_back(entry);
}

// The host hands out its active document as a plain IDispatch, so the model interface is queried
// from it. The result is null when there is no host application, the call fails or no document is
// open, and callers have to check for that.
CComPtr<IModelDoc2> CPMPComparePage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    CComPtr<IModelDoc2> model;
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->get_ActiveDoc(&active)) && active)
        active->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&model));
    return model;
}

IZDDocument* CPMPComparePage::GetController(IModelDoc2* model) const
{
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

// With preferView the active view alone is redrawn; the model's own redraw serves when no view is
// wanted or none can be had. A null model is ignored, so callers may pass GetActiveModel()
// straight in.
void CPMPComparePage::Redraw(IModelDoc2* model, bool preferView) const
{
    if (!model)
        return;
    CComPtr<IDispatch> viewObject;
    if (preferView)
        model->get_ActiveView(&viewObject);
    if (CComQIPtr<IModelView> view(viewObject); view)
    {
        VARIANT everything;
        VariantInit(&everything);
        view->GraphicsRedraw(everything);
        return;
    }
    model->GraphicsRedraw2();
}

// The flag governs only whether the controls respond. The bar and both labels are made visible in
// either case, so passing false greys them but does not hide them.
void CPMPComparePage::EnableAnalysisControls(bool enable)
{
    SetControlEnabled(m_Display.toleranceLabel, enable);
    SetControlEnabled(m_Display.tolerance, enable);
    SetControlEnabled(m_Display.bar, enable);
    SetControlEnabled(m_Display.inTolerance, enable);
    SetControlEnabled(m_Display.range, enable);
    SetControlVisible(m_Display.bar, true);
    SetControlVisible(m_Display.inTolerance, true);
    SetControlVisible(m_Display.range, true);
}

// The order matters: m_bComputed must be false or RunCompare returns at once, and the reference
// mesh must exist before the run. The model is remembered in m_iModel so that closing later
// reaches this document and not whichever is active by then.
HRESULT CPMPComparePage::AfterActivation()
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    IZDDocument* controller = GetController(model);
    m_iModel = model;
    m_bActive = true;
    m_bComputed = false;
    m_dTolerance = kDefaultTolerance;
    // Starts at the default and is taken over only after the checks below: a stored -1, an
    // infinity or a NaN leaves 5e-05 in force, while a stored 0 is accepted.
    double stored = m_dTolerance;
    // A stored value that is no usable tolerance leaves the default.
    if (theApp.GetSettings()->GetDouble(kPreferences, kToleranceValue, stored) && std::isfinite(stored) && stored >= 0)
        m_dTolerance = stored;
    if (m_Display.tolerance)
        m_Display.tolerance->put_Value(m_dTolerance);
    m_Display.ShowRange(controller, m_dTolerance);
    m_Display.RefreshBar();
    // The share shown is always this document's: until a run gives one, there is none.
    if (m_Display.inTolerance)
        m_Display.inTolerance->put_Caption(CComBSTR(L""));
    BuildReferenceMesh();
    EnableAnalysisControls(true);
    RunCompare(m_dTolerance);
    if (model)
        model->GraphicsRedraw2();
    return S_OK;
}

// Reads the tolerance from the box, saves it as the preference and recolours. Without an active
// document it leaves before m_dTolerance or the preference is touched. OnNumberboxChanged and
// EditColours come through here too, so all three routes behave alike.
HRESULT CPMPComparePage::OnButtonPress(long id)
{
    if (id == kColoursButtonId)
    {
        EditColours();
        return S_OK;
    }
    if (id != kUpdateButtonId)
        return S_OK;
    double value = m_dTolerance;
    if (m_Display.tolerance)
        m_Display.tolerance->get_Value(&value);
    // NaN needs its own test because it compares false with everything. A typed -0.002 becomes
    // 1e-07 and is written back to the box, so that the box shows the value used; 0 passes
    // unchanged.
    if (value < 0 || std::isnan(value))
    {
        value = kSmallestTolerance;
        if (m_Display.tolerance)
            m_Display.tolerance->put_Value(value);
    }
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return E_NOTIMPL;
    m_dTolerance = value;
    theApp.GetSettings()->SetDouble(kPreferences, kToleranceValue, m_dTolerance);
    m_Display.ShowRange(GetController(model), m_dTolerance);
    // RunCompare does nothing while a map counts as applied, so the flag is dropped first.
    m_bComputed = false;
    RunCompare(m_dTolerance);
    return S_OK;
}

void CPMPComparePage::EditColours()
{
    if (!EditDeviationColours(m_pAddin))
        return;
    m_Display.RefreshBar();
    SetControlEnabled(m_Display.bar, false);
    SetControlEnabled(m_Display.bar, true);
    // Running the Update path paints the scans with the edited scheme, which RunCompare reads
    // afresh from theApp. It also takes over whatever tolerance stands in the box at that moment.
    OnButtonPress(kUpdateButtonId);
}

HRESULT CPMPComparePage::OnTextboxChanged(long id, BSTR)
{
    if (id == kToleranceBoxId)
        SetControlEnabled(m_Display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnNumberboxChanged(long id, double)
{
    if (id == kToleranceBoxId)
        OnButtonPress(kUpdateButtonId);
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnSelectionboxListChanged(long, long)
{
    if (!m_ComparedBodies.empty())
    {
        // The list is the page's only record of which bodies it has hidden, so they must be shown
        // before it is cleared.
        ShowBodies(true);
        m_ComparedBodies.clear();
        Redraw(GetActiveModel(), true);
    }
    return E_NOTIMPL;
}

HRESULT CPMPComparePage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"compare", handled); }

// Uses the page's own document, not the active one. Running it again does no harm: with the body
// and scan lists already emptied, ShowBodies and RestoreScans have nothing left to go through.
HRESULT CPMPComparePage::OnClose(long)
{
    IZDDocument* controller = GetController(m_iModel);
    m_bActive = false;
    m_bComputed = false;
    ShowBodies(true);
    m_ComparedBodies.clear();
    RestoreScans(controller);
    return S_OK;
}

HRESULT CPMPComparePage::AfterClose()
{
    // The page's own document gets its bodies and colours back, also when another is active now.
    const CComPtr<IModelDoc2> model = m_iModel;
    IZDDocument* controller = GetController(model);
    ShowBodies(true);
    m_ComparedBodies.clear();
    RestoreScans(controller);
    // Without a controller the document is no longer known to the add-in, so there is nobody to
    // take the tolerance and no redraw is asked for.
    if (controller)
    {
        controller->SetInstantCompareTolerance(m_dTolerance);
        model->GraphicsRedraw2();
    }
    m_pReferenceMesh.reset();
    const HRESULT result = OnClose(2);
    m_bActive = false;
    // Released last, because OnClose still finds the controller through it.
    m_iModel.Release();
    return result;
}

void CPMPComparePage::ResetDocument()
{
    // This has to come before the base class's reset, while the listed scene objects can still be
    // reached.
    RestoreScans(GetController(m_iModel));
    IZDPage::ResetDocument();
}

void CPMPComparePage::ClosePage()
{
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
}

// Does nothing once OnClose has cleared m_bActive, so a page that is already closing is not closed
// a second time.
void CPMPComparePage::ActiveDocumentChanged()
{
    // A closed document has no controller left.
    if (m_bActive && (!GetController(m_iModel) || !IsSameHostObject(GetActiveModel(), m_iModel)))
        ClosePage();
}
