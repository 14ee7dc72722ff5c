// The 3D Sketch on Scan page: its controls, its life from the command to the commit, and the
// host's callbacks.
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"

#include <array>
#include <utility>

#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/mfc/messagebox.h"
#include "platform/mfc/modulestate.h"
#include "polylines/geometryutilities.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/dialogs/ccomparecolorsdialog.h"
#include "zdforsw/pages/activesketch.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/pages/sketch3d/hostcurvetessellator.h"
#include "zdforsw/pages/sketch3d/hostsketchcommit.h"
#include "zdforsw/pages/sketch3d/hostsketchsnappoints.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{
constexpr long kGroupOptions = 12;
constexpr long kEnabled = 3;
// A COLORREF holds its bytes as blue, green, red from the top, so 0x80FFFF is blue 0x80 with full
// green and red, a pale yellow.
constexpr long kPromptColour = 0x80FFFF;
// Left offsets are multiples of this step: Create Spline sits at 24 and Create Points at 48,
// leaving the place before 24 to Modify.
constexpr short kToolButtonStep = 24;
constexpr const wchar_t* kPreferences = L"Preferences";
// This is the stored value's name, spelling included: another spelling would no longer find
// choices already saved. AfterClose writes the same name as a literal, so the two must stay equal.
constexpr const wchar_t* kIndividualValue = L"CreateAsIndividualSketchs";
constexpr const wchar_t* kIgnoreTransparentValue = L"IgnoreTransparentMeshes";

// Each tool button's mode and its off and on bitmaps.
struct stToolButton
{
    std::int32_t mode;
    std::uint32_t off;
    std::uint32_t on;
};
constexpr stToolButton kModifyTool{cSketchOnScanEditor::ModeModify, 331, 330};
constexpr stToolButton kCreateSplineTool{cSketchOnScanEditor::ModeCreateSpline, 328, 329};
constexpr stToolButton kCreatePointsTool{cSketchOnScanEditor::ModeCreatePoints, 302, 303};

// A null box is passed over, so a control the host did not make needs no test at the call. The
// bool is turned into VARIANT_TRUE (-1) or VARIANT_FALSE (0), the two values COM defines for it.
void Check(IPropertyManagerPageCheckbox* box, bool checked)
{
    if (box)
        box->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

std::int32_t ReadSetting(const wchar_t* name, std::int32_t fallback)
{
    // The variable starts as the fallback, so the fallback is what comes back when GetInt writes
    // nothing.
    std::int32_t value = fallback;
    theApp.GetSettings()->GetInt(kPreferences, name, value);
    return value;
}

// The evaluator a mesh carried is stopped, awaited and dropped, and a new one starts building.
void RestartEvaluator(cMeshObject& mesh)
{
    const wchar_t* name = cPointEvaluator::GetPropertyName();
    // The cast of a null property gives null, so a mesh without an evaluator goes straight to the
    // new build.
    if (auto* evaluator = dynamic_cast<cPointEvaluator*>(mesh.GetProperty(name)))
    {
        // The old evaluator is claimed before its property is removed, as a build still at work on
        // it must not lose it midway.
        ClaimIdleEvaluator(*evaluator);
        evaluator->GetTree().SwapFlag(true);
        mesh.RemoveProperty(name);
    }
    StartDeviationReevaluation(theApp, &mesh);
}
} // namespace

// The display gets two callbacks instead of a document pointer, so each use looks up the document
// held at that moment and none is kept past its life. Both capture this, which ties the display to
// this page object.
CPMP3DSketchPage::CPMP3DSketchPage() : m_Deviation([this] { return Document(); }, [this] { RedrawView(); }) {}

CPMP3DSketchPage::~CPMP3DSketchPage() = default;

void CPMP3DSketchPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

bool CPMP3DSketchPage::Create()
{
    // The result tells only whether the host page was made. The selection mode is set in either
    // case, but controls are added only to a page that exists.
    const bool created = CreateHostPage(Localise(L"3D Sketch on Scan"), kPageOptions);
    if (created)
        AddControls();
    SetSelectionMode(SelectionWand);
    ApplySelectionMode();
    return created;
}

// Groups come first, then the controls inside them, then the popup items; controls and items
// appear in the order they are added. Pointers the page needs later are kept in members, and the
// others are dropped at the end of the method.
void CPMP3DSketchPage::AddControls()
{
    // The groups share one id, so they are told apart by the returned pointer and not by the id.
    // The host hands back an IDispatch, which is queried for the group interface; a failed
    // creation gives a null pointer.
    const auto group = [this](const wchar_t* caption) {
        CComPtr<IDispatch> made;
        m_iHostPage->AddGroupBox(kGroupId, CComBSTR(Localise(caption)), kGroupOptions, &made);
        return CComQIPtr<IPropertyManagerPageGroup>(made);
    };
    const CComQIPtr<IPropertyManagerPageGroup> intro = group(L"3D Sketch on scan data");
    // The raw pointer is assigned so that the member takes its own reference before the temporary
    // gives up its one.
    m_iToolsGroup = group(L"Tools").p;
    const CComQIPtr<IPropertyManagerPageGroup> analysis = group(L"Analysis");
    const CComQIPtr<IPropertyManagerPageGroup> options = group(L"Options");

    const CComQIPtr<IPropertyManagerPageControl> prompt(AddLocalisedControl(
        intro, kPromptId, swControlType_Label,
        L"Pick points on the scan data. If you create spline, double click to finish. To insert new spline points, "
        L"select Modify, then double-click on the curve where you want to insert a point. Press OK to create the "
        L"points and the splines in SOLIDWORKS.",
        swControlAlign_LeftEdge, kEnabled, L""));
    if (prompt)
        prompt->put_BackgroundColor(kPromptColour);

    const auto tool = [this](long id, const wchar_t* tip, const stToolButton& bitmaps) {
        CComPtr<IPropertyManagerPageBitmapButton> button = AddGroupControl<IPropertyManagerPageBitmapButton>(
            m_iToolsGroup, id, swControlType_CheckableBitmapButton, L"", swControlAlign_LeftEdge, kEnabled, tip);
        // A new button starts with its off bitmap. UpdateToolButtons swaps in the on bitmap once a
        // mode is chosen.
        if (button)
            SetButtonBitmaps(button, bitmaps.off, true);
        return button;
    };
    m_iModifyButton = tool(kModifyId, L"Modify already created curves or points", kModifyTool);
    m_iCreateSplineButton = tool(kCreateSplineId, L"Create Spline on the scan data", kCreateSplineTool);
    m_iCreatePointsButton = tool(kCreatePointsId, L"Create points directly on scan data", kCreatePointsTool);

    m_iRealTimeBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        analysis, kRealTimeId, swControlType_Checkbox, L"Real-time deviation", swControlAlign_LeftEdge, kEnabled,
        L"A coloured deviation of the resulted surface from the reference mesh");
    // The tolerance waits disabled, the bar and its range hidden, for the real-time deviation.
    stDeviationDisplayLayout layout;
    layout.toleranceId = kToleranceId;
    layout.barId = kBarId;
    layout.rangeId = kRangeId;
    layout.editColoursId = kEditColoursId;
    layout.toleranceAlign = swControlAlign_Indent;
    layout.options = swControlOptions_Visible;
    layout.barOptions = swControlOptions_Enabled;
    // The controls must exist before their pointers are copied into the display below. The number
    // box starts from the tolerance the display already holds, so both begin with one value.
    m_DeviationControls.AddControls(analysis, layout, m_pAddin, m_Deviation.GetTolerance());
    cSketchDeviationDisplay::stControls display;
    display.tolerance = m_DeviationControls.tolerance;
    // The display takes the bar through the general control interface, so it is queried for here;
    // a bar that was not made stays null.
    display.bar = CComQIPtr<IPropertyManagerPageControl>(m_DeviationControls.bar).p;
    display.range = m_DeviationControls.range;
    display.editColours = CComQIPtr<IPropertyManagerPageControl>(m_DeviationControls.editColours).p;
    m_Deviation.SetControls(std::move(display));

    m_iIgnoreTransparentBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        options, kIgnoreTransparentId, swControlType_Checkbox, L"Ignore transparent meshes", swControlAlign_LeftEdge,
        kEnabled, L"Don't snap to the meshes which are transparent");
    // The box starts checked, matching the member's initial 1. AfterActivation then sets it from
    // the stored preference.
    Check(m_iIgnoreTransparentBox, true);
    m_iIndividualBox = AddGroupControl<IPropertyManagerPageCheckbox>(
        options, kIndividualId, swControlType_Checkbox, L"Create as individual sketches", swControlAlign_LeftEdge,
        kEnabled, L"Every curve or point will be created as a separate 3D sketch");

    AddPopupMenuItem(m_iHostPage, kMenuModify, Localise(L"Modify"));
    AddPopupMenuItem(m_iHostPage, kMenuAddSpline, Localise(L"Add Spline"));
    AddPopupMenuItem(m_iHostPage, kMenuAddPoints, Localise(L"Add points"));
    AddPopupMenuItem(m_iHostPage, kMenuRemoveLast, Localise(L"Remove Last"));
    AddPopupMenuItem(m_iHostPage, kMenuFinish, Localise(L"Finish"));

    // The buttons keep their places, so the row is laid out once rather than at every opening.
    LayOutToolButtons();
}

void CPMP3DSketchPage::LayOutToolButtons()
{
    // The Modify button is left out of the row because it keeps the place the host gave it.
    const std::pair<IPropertyManagerPageBitmapButton*, short> row[] = {{m_iCreateSplineButton, kToolButtonStep},
                                                                       {m_iCreatePointsButton, 2 * kToolButtonStep}};
    // Querying a null button gives a null control, so a button that was not made is skipped and
    // the other one is still placed.
    for (const auto& [button, left] : row)
        if (CComQIPtr<IPropertyManagerPageControl> control{button}; control)
        {
            control->put_Left(left);
            control->put_Top(0);
        }
}

void CPMP3DSketchPage::ReleasePage()
{
    ReleaseHostObjects();
    // The display is given empty controls before the page drops its own, so that it holds no
    // pointer into a page that is going away.
    m_Deviation.SetControls({});
    m_iToolsGroup.Release();
    m_iModifyButton.Release();
    m_iCreateSplineButton.Release();
    m_iCreatePointsButton.Release();
    m_iRealTimeBox.Release();
    m_DeviationControls.Release();
    m_iIndividualBox.Release();
    m_iIgnoreTransparentBox.Release();
    IZDPage::ReleasePage();
}

// ---- Activation and closing ----

void CPMP3DSketchPage::TakeHostObjects()
{
    // The old set is dropped first, so that a second activation without a full close in between
    // never mixes objects of two sketches.
    ReleaseHostObjects();
    stActiveSketch taken = TakeActiveSketch(m_iSldWorks);
    m_iModel = taken.model;
    m_iSketchManager = taken.manager;
    m_iOpenSketch = taken.sketch;
    m_iToSketch = taken.toSketch;
    m_iFromSketch = taken.fromSketch;
    m_iMathUtility = taken.mathUtility;
    m_iModeler = taken.modeller;
    // The tessellator is built from the modeller, so this line must follow its assignment.
    // ReleaseHostObjects clears the two together for the same reason.
    m_Tessellator = MakeHostCurveTessellator(m_iModeler);
}

void CPMP3DSketchPage::ReleaseHostObjects()
{
    m_iModel.Release();
    m_iSketchManager.Release();
    m_iOpenSketch.Release();
    m_iToSketch.Release();
    m_iFromSketch.Release();
    m_iMathUtility.Release();
    m_iModeler.Release();
    m_Tessellator = nullptr;
}

// Runs at each activation so that the meshes of the scene get evaluators built from their present
// state. Scene objects that are not meshes are skipped, and without a document there is nothing to
// do.
void CPMP3DSketchPage::RestartEvaluators()
{
    IZDDocument* document = Document();
    if (!document)
        return;
    std::vector<stSceneObjectLocation> objects;
    document->GetAllSceneObjects(objects);
    for (const stSceneObjectLocation& entry : objects)
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object))
            RestartEvaluator(*mesh);
}

// The frame is computed from the objects TakeHostObjects fetched, so it must run after that method
// and again whenever another sketch is taken.
void CPMP3DSketchPage::BuildSketchFrame()
{
    BuildSketchPlaneFrame(
        {m_iModel, m_iSketchManager, m_iOpenSketch, m_iToSketch, m_iFromSketch, m_iMathUtility, m_iModeler},
        m_SketchFrame);
}

void CPMP3DSketchPage::SwitchHeldStateOff()
{
    if (!m_iSldWorks)
        return;
    // The value first read is the one given back at closing: the second read finds it switched off.
    CComVariant state;
    m_iSldWorks->GetSelectionFilters(&state);
    // Only an empty holder is filled. AfterActivation calls this method twice, and a page reopened
    // after Escape still holds the user's filters; overwriting them would make the closing restore
    // an already switched-off set.
    if (m_HeldState.vt == VT_EMPTY)
        m_HeldState = state;
    m_iSldWorks->SetSelectionFilters(state, VARIANT_FALSE);
}

// Sets the page up for the sketch now open. The host objects come first, since the snap points,
// the filters and the frame depend on them. The keep-open flag is read for the real-time box and
// cleared only afterwards.
HRESULT CPMP3DSketchPage::AfterActivation()
{
    m_bActive = true;
    m_Editor.ResetForActivation();
    TakeHostObjects();
    RestartEvaluators();
    VARIANT_BOOL is3D = VARIANT_FALSE;
    // All three tests must hold: a sketch is open, the host answers the call, and the answer is
    // yes. With no sketch open the flag is false, which disables the mode items of the popup menu.
    m_bIn3DSketch = m_iOpenSketch && SUCCEEDED(m_iOpenSketch->Is3D(&is3D)) && is3D != VARIANT_FALSE;
    m_Editor.SetSketchSnapPoints(CollectHostSketchSnapPoints(m_iModel, m_iMathUtility, m_iOpenSketch));
    if (m_iToolsGroup)
        m_iToolsGroup->put_Expanded(VARIANT_TRUE);
    SwitchHeldStateOff();
    m_bConfirmed = false;
    LoadSelectionToolSettings();
    // The editor is set directly and not through the page's SetMode, which would also redraw the
    // view in the middle of the set-up. UpdateToolButtons reads the editor's mode, so it has to
    // come later.
    m_Editor.SetMode(cSketchOnScanEditor::ModeCreateSpline);
    m_DeviationControls.RefreshBar();
    UpdateToolButtons();
    SwitchHeldStateOff();

    IZDDocument* document = Document();
    m_Style.normal = document ? document->GetScene().GetFit2DEntitiesColour() : kSketchDefaultColour;
    m_Style.selection = kSketchSelectionColour;
    BuildSketchFrame();

    // Real-time deviation survives only a reopening after Escape. On a fresh opening the keep-open
    // flag is false, so the box starts unchecked even if the display was on before.
    const bool realTime = m_bKeepOpen && m_Deviation.IsOn();
    Check(m_iRealTimeBox, realTime);
    m_Deviation.LoadTolerance();
    m_Deviation.UpdateInspectionBar(realTime, true);

    // With nothing stored the fallback 1 leaves the box checked; a stored 0 clears it.
    m_nIndividualSketches = ReadSetting(kIndividualValue, 1);
    Check(m_iIndividualBox, m_nIndividualSketches >= 1);
    m_nIgnoreTransparent = ReadSetting(kIgnoreTransparentValue, 1);
    Check(m_iIgnoreTransparentBox, m_nIgnoreTransparent >= 1);
    m_Deviation.SetIgnoreTransparentMeshes(m_nIgnoreTransparent != 0);

    // Cleared only now because the real-time state above depends on it. Left set, it would make a
    // later AfterClose reopen the page.
    m_bKeepOpen = false;
    if (document)
        m_iModel->GraphicsRedraw2();
    return S_OK;
}

// Only records how the page is closing; the commit and the clean-up wait for AfterClose. Escape
// sets the keep-open flag, which AfterClose reads if the host closes the page in spite of the
// refusal.
HRESULT CPMP3DSketchPage::OnClose(long reason)
{
    if (reason == swPropertyManagerPageClose_UserEscape)
    {
        m_bKeepOpen = true;
        // A host that keeps the page shown calls no AfterClose: the page is back in Modify mode now.
        OnButtonPress(kModifyId);
        return RefusePageClose();
    }
    m_bKeepOpen = false;
    // Any reason other than Okay counts as not confirmed, so the sketch is then discarded and not
    // committed.
    m_bConfirmed = reason == swPropertyManagerPageClose_Okay;
    return S_OK;
}

// Has three ways out: a reopening after Escape, a reopening with refused entities, and a real end.
// Only the real end clears the sketch and releases the host objects, so both reopenings keep their
// geometry.
HRESULT CPMP3DSketchPage::AfterClose()
{
    if (m_bKeepOpen)
    {
        Open();
        // An activation selects Create Spline, so Modify is pressed after Open; pressed before, it
        // could be overridden.
        OnButtonPress(kModifyId);
        return S_OK;
    }
    m_bActive = false;
    if (m_iSldWorks && m_HeldState.vt != VT_EMPTY)
        m_iSldWorks->SetSelectionFilters(m_HeldState, VARIANT_TRUE);
    // Emptied after the restore so that the next activation records the filters the user has then.
    // The Escape path returns earlier and keeps the held value.
    m_HeldState.Clear();
    SetTargetObject(nullptr, nullptr, L"");
    if (m_bConfirmed && m_Editor.GetSketch().empty())
    {
        // OK with nothing drawn would leave an empty sketch in the tree: it ends as Cancel does,
        // with the OK's choice of individual sketches kept.
        theApp.GetSettings()->SetInt(L"Preferences", L"CreateAsIndividualSketchs", m_nIndividualSketches);
        MessageBoxW(nullptr, Localise(L"Nothing was drawn on the scan, so no sketch was created."), L"ZYLDOR",
                    MB_OK | MB_ICONINFORMATION);
        m_bConfirmed = false;
    }
    // The tests run from left to right, so CommitSketch is called only for a confirmed close with
    // a model. A cancelled close counts as committed and goes on to the clean-up.
    const bool committed = !m_bConfirmed || !m_iModel || CommitSketch();
    if (!committed)
    {
        // What the host refused stays on the page, which opens again to keep it.
        Open();
        return S_OK;
    }
    m_Editor.ClearSketch();
    // Must come before ReleaseHostObjects, as it compares the active sketch with the one the page
    // still holds.
    EndEmptyOwnSketch();
    RedrawView();
    ReleaseHostObjects();
    return S_OK;
}

void CPMP3DSketchPage::EndEmptyOwnSketch()
{
    // The flag is taken and reset in one step, so the sketch is ended at most once. After a
    // refused commit this method is not reached, and the flag stays set for the reopened page.
    const bool own = std::exchange(m_bOwnSketch, false);
    if (!own || !m_iSketchManager || !m_iOpenSketch)
        return;
    CComPtr<ISketch> active;
    m_iSketchManager->get_ActiveSketch(&active);
    // Three conditions guard the user's work: a sketch is active, it is the very one the page
    // held, and it is empty. Insert3DSketch closes the sketch when one is active; with none active
    // it would open a new one.
    if (active && active.IsEqualObject(m_iOpenSketch) && IsEmpty3DSketch(*active))
        m_iSketchManager->Insert3DSketch(VARIANT_TRUE);
}

bool CPMP3DSketchPage::CommitSketch()
{
    stHostSketchTarget target{m_iSldWorks, m_iModel, m_iSketchManager, m_iOpenSketch};
    std::vector<cPrimitive> refused = CommitSketchToHost(target, m_Editor.GetSketch(), m_nIndividualSketches);
    // The commit may leave another manager or open sketch in the target, so both are taken back
    // before the result is examined; EndEmptyOwnSketch relies on them.
    m_iSketchManager = target.manager;
    m_iOpenSketch = target.openSketch;
    if (refused.empty())
        return true;
    // The old sketch is cleared before the refused entities replace it, so entities already made
    // in the host are not committed a second time. Snap points are then collected anew from what
    // remains.
    m_Editor.ClearSketch();
    m_Editor.GetSketch() = std::move(refused);
    m_Editor.CollectOwnSnapPoints();
    // The count is read from the editor because the refused list has been moved from. With 5
    // entities drawn and 2 refused, the message says 2.
    const std::wstring message = std::to_wstring(m_Editor.GetSketch().size()) + L" " +
                                 Localise(L"sketch entities could not be created. They stay on the page.");
    MessageBoxW(nullptr, message.c_str(), L"ZYLDOR", MB_OK | MB_ICONWARNING);
    return false;
}

void CPMP3DSketchPage::ClosePage()
{
    // VARIANT_FALSE closes the page as not confirmed, so a close from here commits nothing.
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
}

HRESULT CPMP3DSketchPage::OnHelp(VARIANT_BOOL* handled)
{
    return OpenOnlineHelp(m_bIn3DSketch ? L"3dsketch" : L"fit2dprimitives", handled);
}

// ---- Controls ----

void CPMP3DSketchPage::SetMode(std::int32_t mode)
{
    // The editor changes first, since the buttons are drawn from its mode. Entering Modify also
    // marks the splines' pick image stale, because hovering reads it to find the curve under the
    // cursor.
    m_Editor.SetMode(mode);
    UpdateToolButtons();
    if (mode == cSketchOnScanEditor::ModeModify)
        InvalidatePickImage();
    RedrawView();
}

void CPMP3DSketchPage::UpdateToolButtons()
{
    const std::pair<IPropertyManagerPageBitmapButton*, const stToolButton*> tools[] = {
        {m_iModifyButton, &kModifyTool},
        {m_iCreatePointsButton, &kCreatePointsTool},
        {m_iCreateSplineButton, &kCreateSplineTool}};
    for (const auto& [button, tool] : tools)
        if (button)
        {
            // At most one button matches the mode, so the three behave as a radio group. The check
            // is set before the bitmap update, which is given both bitmaps but no state.
            button->put_Checked(m_Editor.GetMode() == tool->mode ? VARIANT_TRUE : VARIANT_FALSE);
            UpdateToggleButtonImage(button, tool->off, tool->on);
        }
}

// Also called by the page itself, from OnClose, AfterClose and the popup menu, so a mode change
// takes one path whatever started it. Other ids are ignored and still answered with S_OK.
HRESULT CPMP3DSketchPage::OnButtonPress(long id)
{
    switch (id)
    {
    case kModifyId:
        SetMode(cSketchOnScanEditor::ModeModify);
        break;
    case kCreatePointsId:
        SetMode(cSketchOnScanEditor::ModeCreatePoints);
        break;
    case kCreateSplineId:
        SetMode(cSketchOnScanEditor::ModeCreateSpline);
        break;
    case kEditColoursId:
        EditColours();
        break;
    default:
        break;
    }
    return S_OK;
}

void CPMP3DSketchPage::EditColours()
{
    // MFC looks up dialog resources in the current module state. The switch must precede the
    // dialog's construction, or the template would be sought in the host's module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CCompareColorsDialog dialog;
    // Leaving the dialog without OK changes neither the colours nor the bar.
    if (dialog.DoModal() != IDOK)
        return;
    std::array<COLORREF, CCompareColorsDialog::kRows> colours{};
    for (int row = 0; row < CCompareColorsDialog::kRows; ++row)
        colours[static_cast<std::size_t>(row)] = dialog.m_Swatches[row].GetColor();
    m_Deviation.ApplyEditedColours(colours, m_Editor.GetSketch());
    // The bar is refreshed after the new colours are applied, as it would otherwise show the old
    // ones.
    m_DeviationControls.RefreshBar();
    // Switched off and on so that the host draws the new bar.
    if (CComQIPtr<IPropertyManagerPageControl> bar{m_DeviationControls.bar}; bar)
    {
        bar->put_Enabled(VARIANT_FALSE);
        bar->put_Enabled(VARIANT_TRUE);
    }
}

HRESULT CPMP3DSketchPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    const std::int32_t on = checked != VARIANT_FALSE ? 1 : 0;
    if (id == kRealTimeId)
    {
        // The box itself is asked for its state, and that answer is used; the argument serves only
        // when there is no box to ask.
        VARIANT_BOOL state = checked;
        if (m_iRealTimeBox)
            m_iRealTimeBox->get_Checked(&state);
        m_Deviation.OnRealTimeSwitched(state != VARIANT_FALSE, m_Editor.GetSketch());
    }
    else if (id == kIndividualId)
        m_nIndividualSketches = on;
    else if (id == kIgnoreTransparentId)
    {
        m_nIgnoreTransparent = on;
        m_Deviation.SetIgnoreTransparentMeshes(on != 0);
        // Stored at once, so this choice holds even if the page is cancelled. The
        // individual-sketches choice above only changes the member that the commit reads.
        theApp.GetSettings()->SetInt(kPreferences, kIgnoreTransparentValue, on);
    }
    return S_OK;
}

HRESULT CPMP3DSketchPage::OnNumberboxChanged(long id, double)
{
    if (id == kToleranceId)
        m_Deviation.OnToleranceChanged(m_Editor.GetSketch());
    return E_NOTIMPL;
}

HRESULT CPMP3DSketchPage::OnUndo()
{
    m_Editor.Undo();
    return S_OK;
}

HRESULT CPMP3DSketchPage::OnPopupMenuItem(long id)
{
    switch (id)
    {
    case kMenuModify:
    case kMenuAddSpline:
    case kMenuAddPoints:
        // The three mode items act only inside a 3D sketch, matching the update method, which
        // reports them disabled elsewhere. Finish and Remove Last go to the editor without this
        // test.
        if (m_bIn3DSketch)
            OnButtonPress(id == kMenuModify ? kModifyId : id == kMenuAddSpline ? kCreateSplineId : kCreatePointsId);
        break;
    case kMenuFinish:
        m_Editor.Finish();
        break;
    case kMenuRemoveLast:
        m_Editor.RemoveLast();
        break;
    default:
        break;
    }
    return E_NOTIMPL;
}

// Answers with the host's state codes: 0 is disabled, 1 enabled and 3 enabled with a check mark.
// The mode items are 0 outside a 3D sketch, 3 for the current mode and 1 otherwise.
HRESULT CPMP3DSketchPage::OnPopupMenuItemUpdate(long id, long* state)
{
    const std::int32_t mode = m_Editor.GetMode();
    const std::size_t placed = m_Editor.GetCurrentSpline().points.size();
    const bool placing = mode == cSketchOnScanEditor::ModeCreateSpline;
    long answer = 0;
    switch (id)
    {
    case kMenuModify:
        answer = !m_bIn3DSketch ? 0 : mode == cSketchOnScanEditor::ModeModify ? 3 : 1;
        break;
    case kMenuAddSpline:
        answer = !m_bIn3DSketch ? 0 : placing ? 3 : 1;
        break;
    case kMenuAddPoints:
        answer = !m_bIn3DSketch ? 0 : mode == cSketchOnScanEditor::ModeCreatePoints ? 3 : 1;
        break;
    case kMenuFinish:
        // Finish needs three placed points and Remove Last one. With two points placed, Finish
        // answers 0 and Remove Last 1; the third point turns Finish to 1. In the other modes both
        // answer 0.
        answer = placing && placed >= 3 ? 1 : 0;
        break;
    case kMenuRemoveLast:
        answer = placing && placed >= 1 ? 1 : 0;
        break;
    default:
        return E_NOTIMPL;
    }
    // A null state pointer is tolerated: the answer is dropped and the call still succeeds.
    // Unknown ids have already returned E_NOTIMPL and leave the state untouched.
    if (state)
        *state = answer;
    return S_OK;
}
