// The Edit Scan Data page: its controls, its life from the Edit Scan command to closing, its group
// handling and the point information of a cloud.
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"

#include <chrono>
#include <thread>

#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "render/chwmeshrenderer.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "scene/scanedits.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/addinmessages.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/pages/editscan/pointsinformation.h"
#include "zdforsw/pages/selection/selectiontoolcontrols.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// The OK button and the host's option bits 256, 2048 and 4096; no Cancel button.
constexpr long kPageOptions = 6401;
constexpr long kGroupExpanded = 12;
constexpr long kGroupCollapsed = 4;
constexpr long kControlOptions = 3;
constexpr long kBoxHintColour = 0x80FFFF;
// Group expansion gives this answer to the host whether or not the page acted on the event.
constexpr long kNotImplemented = static_cast<long>(E_NOTIMPL);

// Alpha is dropped: only red, green and blue go into the packed value.
std::uint32_t PackedColour(const ColorRGBA& c) { return ColorToRGB(c.r, c.g, c.b); }
} // namespace

CPMPMeshSelectionPage::CPMPMeshSelectionPage() = default;

// Defined here and not in the header because the undo copy is a unique_ptr to cMesh, which the
// header only declares; destroying it needs the full type that cmesh.h brings in.
CPMPMeshSelectionPage::~CPMPMeshSelectionPage() = default;

void CPMPMeshSelectionPage::Show(IZDAddinServices* addin)
{
    IZDPage::Show(addin);
    Create();
}

// The result tells only whether the host page came into being. Controls are added only then, while
// the selection mode is set in both cases.
bool CPMPMeshSelectionPage::Create()
{
    const bool created = CreateHostPage(Localise(L"Edit Scan Data"), kPageOptions);
    if (created)
        AddControls();
    // The page starts with the wand; the mode has to be stored before ApplySelectionMode puts it
    // into effect.
    m_nSelectionMode = SelectionWand;
    ApplySelectionMode();
    return created;
}

// Builds the groups and keeps a pointer to each control that is read or changed later. A pointer
// may stay null when its control could not be made, so users of these members test them first.
void CPMPMeshSelectionPage::AddControls()
{
    IPropertyManagerPage2* page = m_iHostPage;
    AddSelectionPopupMenu(page);
    m_pGroupSelection = AddLocalisedGroup(page, kGroupSelection, L"Selection", kGroupExpanded);
    AddSelectionGroup(m_pGroupSelection);
    IPropertyManagerPageGroup* selection = m_pGroupSelection;
    // The returned control is not kept: the page needs only the id, which comes back through
    // OnButtonPress.
    AddLocalisedControl(selection, kButtonDeleteSelected, swControlType_Button, L"Delete Selected",
                        swControlAlign_Indent, kControlOptions, L"Delets all selected triangles");
    // The doubled ampersand shows as a single one; alone it would mark the next character as the
    // shortcut key.
    m_pButtonCutCreate = AddGroupControl<IPropertyManagerPageButton>(
        selection, kButtonCutCreate, swControlType_Button, L"Cut && Create", swControlAlign_Indent, kControlOptions,
        L"Creates a new mesh feature from the selected triangles and deletes them from the current mesh");
    m_pButtonCopyCreate = AddGroupControl<IPropertyManagerPageButton>(
        selection, kButtonCopyCreate, swControlType_Button, L"Copy && Create", swControlAlign_Indent, kControlOptions,
        L"Creates a new mesh feature from the selected triangles but does not change the current mesh");

    m_pGroupPointCloud = AddLocalisedGroup(page, kGroupPointCloud, L"Point Cloud Properties", kGroupCollapsed);
    IPropertyManagerPageGroup* cloud = m_pGroupPointCloud;
    // The plain caption labels share kLabelId, since nothing addresses them after they are made. A
    // label whose text changes, such as kLabelPointsInfo, needs its own id and a kept pointer.
    AddLocalisedControl(cloud, kLabelId, swControlType_Label, L"Point Size", swControlAlign_LeftEdge, kControlOptions,
                        L"");
    m_pSliderPointSize =
        AddGroupControl<IPropertyManagerPageSlider>(cloud, kSliderPointSize, swControlType_Slider,
                                                    L"Display point size", swControlAlign_Indent, kControlOptions, L"");
    // SyncPointCloudControls clamps the cloud's point size to these same limits, so a change of
    // the range has to be made in both places.
    if (m_pSliderPointSize)
        m_pSliderPointSize->SetRange(1, 10);
    AddLocalisedControl(cloud, kLabelId, swControlType_Label, L"Brightness", swControlAlign_LeftEdge, kControlOptions,
                        L"");
    m_pSliderBrightness = AddGroupControl<IPropertyManagerPageSlider>(
        cloud, kSliderBrightness, swControlType_Slider, L"Brightness", swControlAlign_Indent, kControlOptions, L"");
    if (m_pSliderBrightness)
        m_pSliderBrightness->SetRange(0, 100);
    m_pCheckAdaptiveDraw = AddGroupControl<IPropertyManagerPageCheckbox>(
        cloud, kCheckAdaptiveDraw, swControlType_Checkbox, L"Adaptive Draw", swControlAlign_LeftEdge, kControlOptions,
        L"Draws full point cloud or adaptive rendering for large data");
    m_pButtonIncreaseResolution = AddGroupControl<IPropertyManagerPageButton>(
        cloud, kButtonIncreaseResolution, swControlType_Button, L"Increase Tree Resolution", swControlAlign_Indent,
        kControlOptions, L"Increases the resolution of the tree");
    AddLocalisedControl(cloud, kLabelId, swControlType_Label, L"Points information", swControlAlign_LeftEdge,
                        kControlOptions, L"");
    // The caption is a placeholder until FillPointsInformation or ShowTreeLevel writes a real
    // text.
    m_pLabelPointsInfo = AddGroupControl<IPropertyManagerPageLabel>(
        cloud, kLabelPointsInfo, swControlType_Label, L"XXXX - XXXX", swControlAlign_Indent, kControlOptions, L"");
    m_pSliderTreeLevel = AddGroupControl<IPropertyManagerPageSlider>(
        cloud, kSliderTreeLevel, swControlType_Slider, L"Tree node size", swControlAlign_Indent, kControlOptions, L"");
    // A provisional range: FillPointsInformation narrows it to the levels the tree really has.
    if (m_pSliderTreeLevel)
        m_pSliderTreeLevel->SetRange(0, 100);
    m_pButtonCreateFromResolution = AddGroupControl<IPropertyManagerPageButton>(
        cloud, kButtonCreateFromResolution, swControlType_Button, L"Create new from this resolution",
        swControlAlign_Indent, kControlOptions, L"Creates a new point cloud from the nodes of the tree");

    // These controls go into the Selection group, although the point cloud group was filled in
    // between; the group pointer decides where they land, not the order of the calls.
    AddLocalisedControl(selection, kLabelId, swControlType_Label, L"Stored statuses", swControlAlign_LeftEdge,
                        kControlOptions, L"");
    // Stays empty here; ListStoredStatuses fills it anew at each activation.
    m_pComboStatus =
        AddGroupControl<IPropertyManagerPageCombobox>(selection, kComboStatus, swControlType_Combobox, L"",
                                                      swControlAlign_Indent, kControlOptions, L"Selection Status");
    m_pButtonSaveStatus = AddGroupControl<IPropertyManagerPageButton>(
        selection, kButtonSaveStatus, swControlType_Button, L"Save current ...", swControlAlign_Indent, kControlOptions,
        L"Stores the current visibility and selected status of the triangles of the mesh");
    m_pButtonUpdateStatus = AddGroupControl<IPropertyManagerPageButton>(
        selection, kButtonUpdateStatus, swControlType_Button, L"Update current", swControlAlign_Indent, kControlOptions,
        L"Updates the currently preselected status to the current status of the selected and visible triangles on "
        L"the mesh.");
    m_pButtonDeleteStatus = AddGroupControl<IPropertyManagerPageButton>(
        selection, kButtonDeleteStatus, swControlType_Button, L"Delete ...", swControlAlign_Indent, kControlOptions,
        L"Removes the selected status. It will not delete anything from the mesh, but just forget about this status.");

    m_pGroupClippingBox = AddLocalisedGroup(page, kGroupClippingBox, L"Clipping Box", kGroupCollapsed);
    IPropertyManagerPageGroup* box = m_pGroupClippingBox;
    // The background colour belongs to the general control interface, so the label is queried for
    // it; the pointer is null when the label was not made.
    CComQIPtr<IPropertyManagerPageControl> hint(AddLocalisedControl(
        box, kLabelBoxHint, swControlType_Label, L"Use the point handles on the screen to change the size of the box",
        swControlAlign_LeftEdge, kControlOptions, L""));
    if (hint)
        hint->put_BackgroundColor(kBoxHintColour);
    m_pButtonIsolate = AddGroupControl<IPropertyManagerPageButton>(
        box, kButtonIsolate, swControlType_Button, L"Isolate", swControlAlign_Indent, kControlOptions,
        L"Hides all points or triangles outside of the clipping box");
    m_pButtonDeleteNonVisible = AddGroupControl<IPropertyManagerPageButton>(
        box, kButtonDeleteNonVisible, swControlType_Button, L"Delete non-visible", swControlAlign_Indent,
        kControlOptions, L"Deletes all points or triangles outside of the clipping box");
    m_pButtonCreateNew = AddGroupControl<IPropertyManagerPageButton>(
        box, kButtonCreateNew, swControlType_Button, L"Create New", swControlAlign_Indent, kControlOptions,
        L"Creates new point cloud or mesh object from the visible elements in the clipping box");
    m_pButtonReset = AddGroupControl<IPropertyManagerPageButton>(
        box, kButtonReset, swControlType_Button, L"Reset", swControlAlign_Indent, kControlOptions,
        L"Sets the clipping box back to the original bounding box");
}

// Lets go of the group and control pointers and of the undo mesh before the base does its own
// release. A control pointer added to the class needs its line here too, or it keeps its reference
// beyond the page's release.
void CPMPMeshSelectionPage::ReleasePage()
{
    m_pGroupSelection.Release();
    m_pGroupClippingBox.Release();
    m_pGroupPointCloud.Release();
    m_pButtonReset.Release();
    m_pButtonIsolate.Release();
    m_pButtonDeleteNonVisible.Release();
    m_pButtonCreateNew.Release();
    m_pButtonIncreaseResolution.Release();
    m_pButtonCreateFromResolution.Release();
    m_pButtonSaveStatus.Release();
    m_pButtonUpdateStatus.Release();
    m_pButtonDeleteStatus.Release();
    m_pButtonCutCreate.Release();
    m_pButtonCopyCreate.Release();
    m_pSliderPointSize.Release();
    m_pSliderBrightness.Release();
    m_pSliderTreeLevel.Release();
    m_pCheckAdaptiveDraw.Release();
    m_pLabelPointsInfo.Release();
    m_pComboStatus.Release();
    TakeUndoCopy(true);
    IZDPage::ReleasePage();
}

// Wand seed and picked id name triangles of the scan as it was, so they go even when the same
// object is set again. The undo copy goes only when the object differs.
void CPMPMeshSelectionPage::SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name)
{
    // Must be compared before the base call below, while GetTargetObject still answers with the
    // previous object.
    if (object != GetTargetObject())
        TakeUndoCopy(true);
    ClearWandSeed();
    m_nPickedId = 0;
    IZDPage::SetTargetObject(object, feature, name);
}

void CPMPMeshSelectionPage::ResetDocument()
{
    TakeUndoCopy(true);
    m_nPickedId = 0;
    // These are plain pointers to scene objects which the page does not own, so none may be kept
    // past the document.
    m_StoredStatuses.clear();
    IZDPage::ResetDocument();
}

// Asks the host each time and caches nothing, so a switch of documents is seen at the next call.
// The result is null without a host, without an open document, or when the document does not offer
// IModelDoc2.
CComPtr<IModelDoc2> CPMPMeshSelectionPage::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    CComPtr<IModelDoc2> model;
    if (m_iSldWorks && SUCCEEDED(m_iSldWorks->get_ActiveDoc(&active)) && active)
        active->QueryInterface(IID_IModelDoc2, reinterpret_cast<void**>(&model));
    return model;
}

// Null when there is no active model, no add-in, or no document registered for the model; callers
// have to test it. A result that is not null also proves that m_pAddin is set.
IZDDocument* CPMPMeshSelectionPage::GetController() const
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    return model && m_pAddin ? m_pAddin->FindDocument(model) : nullptr;
}

void CPMPMeshSelectionPage::RedrawDocument() const
{
    if (const CComPtr<IModelDoc2> model = GetActiveModel())
        model->GraphicsRedraw2();
}

// Redraws the active view, or the whole model when no view can be had.
void CPMPMeshSelectionPage::RedrawViews() const
{
    const CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return;
    CComPtr<IDispatch> viewObject;
    model->get_ActiveView(&viewObject);
    if (CComQIPtr<IModelView> view(viewObject); view)
    {
        // An empty variant names no rectangle, so the entire view is redrawn.
        VARIANT everything;
        VariantInit(&everything);
        view->GraphicsRedraw(everything);
    }
    else
        model->GraphicsRedraw2();
}

// Starts from the document's own box and can only widen it with the mesh's box, never shrink it.
void CPMPMeshSelectionPage::UpdateHostBox(IZDDocument& controller, bool withMesh) const
{
    tAlignedBBox<float> box;
    controller.GetBoundingBox(box);
    if (withMesh && m_pTargetMesh && m_pTargetMesh->GetMesh())
        box.AddBox(m_pTargetMesh->GetMesh()->GetBoundingBox());
    controller.UpdateHostGraphicsBox(box);
}

// Does nothing for a null group, so callers need not check whether the group was made or has
// already been released.
void CPMPMeshSelectionPage::ExpandGroup(IPropertyManagerPageGroup* group, bool expanded) const
{
    if (group)
        group->put_Expanded(expanded ? VARIANT_TRUE : VARIANT_FALSE);
}

void CPMPMeshSelectionPage::ShowGroup(IPropertyManagerPageGroup* group, bool shown) const
{
    if (group)
        group->put_Visible(shown ? VARIANT_TRUE : VARIANT_FALSE);
}

// Only a mesh widens the extent here; a point cloud adds nothing.
void CPMPMeshSelectionPage::AddDrawExtent(tAlignedBBox<float>& box)
{
    if (m_bActive && m_pTargetMesh && m_pTargetMesh->GetMesh())
        box.AddBox(m_pTargetMesh->GetMesh()->GetBoundingBox());
}

void CPMPMeshSelectionPage::ClosePage()
{
    // False tells the host that this is not an OK, so the steps OnClose keeps for reason 1 do not
    // apply.
    if (m_iHostPage)
        m_iHostPage->Close(VARIANT_FALSE);
}

// The mesh has precedence over the cloud. With neither, the box is handed on as constructed.
void CPMPMeshSelectionPage::FitClippingBox(IZDDocument& controller)
{
    tAlignedBBox<float> box;
    if (m_pTargetMesh && m_pTargetMesh->GetMesh())
        box = m_pTargetMesh->GetMesh()->GetBoundingBox();
    else if (m_pPointCloud && m_pPointCloud->GetCloud())
        box = m_pPointCloud->GetCloud()->GetBoundingBox();
    // The handles get their pick ids from this base upwards, which is how the mouse code tells
    // them apart.
    controller.GetScene().GetClippingBox().FitTo(box, kBoxPickIdBase);
    UpdateHostBox(controller, false);
}

// Fills the combo box and m_StoredStatuses in step. Entry 0 is the full mesh and has no element,
// so entry n belongs to element n - 1: the third status found is entry 3 and element 2.
void CPMPMeshSelectionPage::ListStoredStatuses(IZDDocument* controller)
{
    // Cleared before the first return, so that no old pointers remain even without a combo box.
    m_StoredStatuses.clear();
    if (!m_pComboStatus)
        return;
    m_pComboStatus->Clear();
    short ignored = 0;
    // Index -1 appends. This entry has to go in first, because the mapping from entries to
    // elements counts on it being entry 0.
    m_pComboStatus->InsertItem(-1, CComBSTR(Localise(L"Full mesh")), &ignored);
    if (!controller || !m_pTargetMesh)
        return;
    const GUID* mesh = m_pTargetMesh->GetGUID();
    for (ISceneObject* object : controller->GetScene().GetContainer().GetList())
    {
        auto* status = dynamic_cast<cMeshStatusObject*>(object);
        // A status belongs to a mesh by GUID, so those of other meshes in the scene are passed
        // over; a mesh without a GUID lists none.
        if (!status || !mesh || status->GetMeshGuid() != *mesh)
            continue;
        // The two insertions belong together: skipping one of them would shift the later entries
        // against their elements.
        m_pComboStatus->InsertItem(-1, CComBSTR(status->GetTitle()), &ignored);
        m_StoredStatuses.push_back(status);
    }
}

// Brings the page into a fresh state for the object set beforehand: counters and picks first, then
// colours and lists, then the groups that suit a mesh or a cloud.
HRESULT CPMPMeshSelectionPage::AfterActivation()
{
    m_bActive = true;
    m_bScanChanged = false;
    // Counting starts anew with each opening, so OK asks only about deletions made since then.
    m_nDeletionsKept = 0;
    m_iCutFeature.Release();
    LoadSelectionToolSettings();
    OnAfterActivation();
    IZDDocument* controller = GetController();
    m_nPickedId = 0;
    // The view's image may hold another page's picture or a mesh changed since the last opening.
    m_bPickImageStale = true;
    if (CDocView* view = controller ? controller->GetActiveDocView() : nullptr)
    {
        m_pAddin->SetMouseEventHandled(false);
        view->SetDirty();
        view->UpdatePagesIfDirty();
    }
    if (controller)
    {
        // The colours are copied at activation; a later change of the draw options reaches these
        // two members only at the next opening.
        const cDrawOptions* options = controller->GetScene().GetMeshDrawOptions();
        m_SelectColour = PackedColour(*options->GetSelectionColor());
        m_UnselectColour = PackedColour(*options->GetFrontColor());
    }
    ListStoredStatuses(controller);
    // Comes after the list was rebuilt, and leaves no entry chosen, since the mesh's present state
    // need not match any stored status.
    if (m_pComboStatus)
        m_pComboStatus->put_CurrentSelection(-1);
    if (controller && m_pTargetMesh)
        if (const CComPtr<IModelDoc2> model = GetActiveModel())
            model->ClearSelection2(VARIANT_TRUE);
    // The Selection group appears for a mesh and the cloud group for a cloud; the clipping box
    // group serves both and is left visible.
    ShowGroup(m_pGroupSelection, m_pTargetMesh != nullptr);
    ShowGroup(m_pGroupPointCloud, m_pPointCloud != nullptr);
    if (controller && m_pPointCloud)
    {
        // Can hold up the opening for as long as kTreeWaitMilliseconds while the tree is being
        // built.
        FillPointsInformation();
        ExpandGroup(m_pGroupClippingBox, true);
        // Takes the same path as the button, so a cloud opens with the box just as Reset leaves
        // it.
        OnButtonPress(kButtonReset);
    }
    else if (controller)
    {
        // A mesh opens without the box, because an active box would take the left button away from
        // the selection tools.
        controller->GetScene().GetClippingBox().Disable();
        UpdateHostBox(*controller, false);
    }
    if (m_pComboStatus)
        m_pComboStatus->put_CurrentSelection(-1);
    return S_OK;
}

// The order matters: refused reasons first, then the question about deletions, then the clipping
// of a cloud, and the lasso last. A refusal further up therefore leaves scan and lasso untouched.
HRESULT CPMPMeshSelectionPage::OnClose(long reason)
{
    // Escape and the unspecified reason keep the page; the refusal leaves no error information.
    if (reason == 0 || reason == 5)
        return 1;
    // The host's Undo cannot give deleted triangles back: OK says so first, and No keeps the page
    // (and its undo of the last deletion).
    if (reason == 1 && m_bActive && m_nDeletionsKept > 0 && m_LassoPoints.empty() &&
        ShowAddinMessage(Localise(L"The deleted triangles will be removed from the scan.\nThere is no undo for this "
                                  L"operation.\nDo you want to continue?"),
                         MB_YESNO | MB_ICONQUESTION) != IDYES)
        return 1;
    IZDDocument* controller = GetController();
    // With false the points outside the box are hidden, not flagged as removed.
    if (reason == 1 && controller && controller->GetScene().GetClippingBox().IsActive() && m_pPointCloud &&
        m_pPointCloud->GetCloud())
        ClipPointCloud(false);
    // Without a lasso the close is granted, and the page already counts as inactive before
    // AfterClose runs.
    if (m_LassoPoints.empty())
    {
        m_bActive = false;
        return 0;
    }
    // An unfinished lasso uses up the request, for Cancel as well as OK: with three points drawn,
    // the first click returns 1 and drops them, and the second finds none and returns 0.
    m_LassoPoints.clear();
    RedrawViews();
    return 1;
}

// Undoes what the open page put into the scene and forgets the mesh. The undo copy goes first, so
// a deletion can no longer be taken back after closing.
HRESULT CPMPMeshSelectionPage::AfterClose()
{
    TakeUndoCopy(true);
    m_iCutFeature.Release();
    if (IZDDocument* controller = GetController())
    {
        controller->GetScene().GetClippingBox().Disable();
        UpdateHostBox(*controller, false);
    }
    if (m_pTargetMesh)
    {
        // Has to run before the pointer is set to null in the next statement, since it works on
        // the mesh that was just edited.
        StartDeviationReevaluation(theApp, m_pTargetMesh);
        m_pTargetMesh = nullptr;
        ClearWandSeed();
        m_nPickedId = 0;
    }
    // Reason 2 passes by the question and the clipping; what remains is dropping a leftover lasso
    // and clearing the active flag.
    const HRESULT result = OnClose(2);
    // OnClose leaves the flag set when it had a lasso to drop, so it is cleared here in any case.
    m_bActive = false;
    // The redraw waits until the page is inactive, so that the views no longer take in its extent.
    if (GetActiveModel())
    {
        RedrawViews();
        RedrawDocument();
    }
    m_StoredStatuses.clear();
    return result;
}

HRESULT CPMPMeshSelectionPage::OnHelp(VARIANT_BOOL* handled) { return OpenOnlineHelp(L"meshselection", handled); }

// Keeps the groups exclusive: opening one collapses the others and switches the clipping box on or
// off to match.
HRESULT CPMPMeshSelectionPage::OnGroupExpand(long id, VARIANT_BOOL expanded)
{
    // Collapsing needs no action. The early return also means that a collapse caused by the calls
    // below cannot set off another round.
    if (expanded == VARIANT_FALSE)
        return kNotImplemented;
    IZDDocument* controller = GetController();
    if (id == kGroupSelection)
    {
        ExpandGroup(m_pGroupClippingBox, false);
        if (controller)
        {
            // While active, the box would keep the left button for its handles and the selection
            // tools would get no clicks.
            controller->GetScene().GetClippingBox().Disable();
            UpdateHostBox(*controller, false);
        }
        RefreshView(0);
    }
    else if (id == kGroupClippingBox)
    {
        // Opening the group fits the box to the whole object again, so a size dragged earlier is
        // lost.
        if (controller)
            FitClippingBox(*controller);
        ExpandGroup(m_pGroupSelection, false);
        ExpandGroup(m_pGroupPointCloud, false);
        RefreshView(0);
    }
    else if (id == kGroupPointCloud)
    {
        if (controller)
        {
            controller->GetScene().GetClippingBox().Disable();
            // The controls are loaded from the cloud each time the group opens, as its settings
            // may differ from what they last showed.
            SyncPointCloudControls();
        }
        ExpandGroup(m_pGroupSelection, false);
        ExpandGroup(m_pGroupClippingBox, false);
        RefreshView(0);
    }
    return kNotImplemented;
}

HRESULT CPMPMeshSelectionPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    // The selection tools are asked first; the page looks at the id only when they did not take
    // it.
    if (!OnSelectionCheckboxCheck(id, checked != VARIANT_FALSE) && id == kCheckAdaptiveDraw)
    {
        // The drawing mode stays with the cloud, so it counts as a kept edit, which MadeKeptEdits
        // reports.
        m_bScanChanged = true;
        ApplyAdaptiveDraw(checked != VARIANT_FALSE);
    }
    return S_OK;
}

HRESULT CPMPMeshSelectionPage::OnTextboxChanged(long id, BSTR text)
{
    // A null BSTR stands for an empty string, but building a wstring from a null pointer is
    // undefined, hence the test.
    if (OnSelectionTextboxChanged(id, text ? std::wstring(text) : std::wstring()))
        RedrawViews();
    return E_NOTIMPL;
}

HRESULT CPMPMeshSelectionPage::OnNumberboxChanged(long id, double value)
{
    if (OnSelectionNumberboxChanged(id, value))
        RedrawViews();
    return E_NOTIMPL;
}

// Point size and tree level follow the slider while it moves. Brightness waits for the release,
// because ApplyBrightness has the cloud's display colours updated each time.
HRESULT CPMPMeshSelectionPage::OnSliderPositionChanged(long id, double)
{
    if (OnSelectionSliderPosition(id))
        RedrawViews();
    else if (id == kSliderPointSize)
    {
        m_bScanChanged = true;
        ApplyPointSize();
    }
    else if (id == kSliderTreeLevel)
        ShowTreeLevel();
    return E_NOTIMPL;
}

HRESULT CPMPMeshSelectionPage::OnSliderTrackingCompleted(long id, double)
{
    if (OnSelectionSliderReleased(id))
        RedrawViews();
    else if (id == kSliderPointSize || id == kSliderBrightness)
    {
        m_bScanChanged = true;
        id == kSliderPointSize ? ApplyPointSize() : ApplyBrightness();
    }
    return E_NOTIMPL;
}

// The slider handlers read the position here and ignore the value the host passes. The result is 0
// when the slider is missing or gives no position.
long CPMPMeshSelectionPage::SliderPosition(IPropertyManagerPageSlider* slider) const
{
    long position = 0;
    if (slider)
        slider->get_Position(&position);
    return position;
}

void CPMPMeshSelectionPage::ApplyPointSize()
{
    if (m_pPointCloud)
        m_pPointCloud->GetDrawOptions()->SetPointSize(static_cast<float>(SliderPosition(m_pSliderPointSize)));
    RefreshView(0);
}

void CPMPMeshSelectionPage::ApplyBrightness()
{
    if (m_pPointCloud)
    {
        m_pPointCloud->SetBrightness(SliderPosition(m_pSliderBrightness));
        // Follows SetBrightness so that the display colours are worked out with the new value.
        m_pPointCloud->UpdateDisplayColours();
        m_pPointCloud->InvalidateStatistics();
    }
    RefreshView(0);
}

void CPMPMeshSelectionPage::ShowTreeLevel()
{
    const long level = SliderPosition(m_pSliderTreeLevel);
    // The slider position is an index into the texts, one for each tree level. A position without
    // a text, as before the first fill, leaves the caption as it is.
    if (m_pLabelPointsInfo && level >= 0 && static_cast<std::size_t>(level) < m_ResolutionTexts.size())
        m_pLabelPointsInfo->put_Caption(CComBSTR(m_ResolutionTexts[level].c_str()));
}

void CPMPMeshSelectionPage::IncreaseTreeResolution()
{
    if (!m_pPointCloud)
        return;
    // The texts have to be rebuilt after refining: their number sets the slider's range, and the
    // slider then jumps to the new deepest level.
    m_pPointCloud->GetTree().Refine();
    FillPointsInformation();
    RedrawViews();
}

HRESULT CPMPMeshSelectionPage::OnPopupMenuItem(long id)
{
    for (const selectiontools::stPopupItem& item : selectiontools::kPopupItems)
        if (item.id == id)
            m_bScanChanged = m_bScanChanged || ShowsOrHidesTriangles(item.button);
    return OnSelectionPopupMenuItem(id, m_iSldWorks, m_pAddin) ? S_OK : E_NOTIMPL;
}

HRESULT CPMPMeshSelectionPage::OnPopupMenuItemUpdate(long id, long* state)
{
    return OnSelectionPopupMenuItemUpdate(id, state) ? S_OK : E_NOTIMPL;
}

void CPMPMeshSelectionPage::SyncPointCloudControls()
{
    if (!m_pPointCloud)
        return;
    const float size = m_pPointCloud->GetDrawOptions()->GetPointSize();
    // Clamps to the slider's range and cuts off the fraction: 12.5 gives 10, 3.7 gives 3 and 0.4
    // gives 1. Only the slider is set from this value; the cloud's own size is not written here.
    const long position = size >= 10.0f ? 10 : size >= 1.0f ? static_cast<long>(size) : 1;
    if (m_pSliderPointSize)
        m_pSliderPointSize->put_Position(position);
    if (m_pSliderBrightness)
        m_pSliderBrightness->put_Position(m_pPointCloud->GetBrightness());
    if (m_pCheckAdaptiveDraw)
        m_pCheckAdaptiveDraw->put_Checked(m_pPointCloud->IsAdaptiveDrawing() ? VARIANT_TRUE : VARIANT_FALSE);
}

// Writes one text for each level of the cloud's tree and sets slider and label to the deepest. It
// blocks the calling thread while it waits for the tree.
void CPMPMeshSelectionPage::FillPointsInformation()
{
    IZDDocument* controller = GetController();
    if (!m_pPointCloud || !controller || !m_pPointCloud->GetCloud())
        return;
    // Comes after the checks, so a call without a cloud or document leaves the earlier texts
    // standing.
    m_ResolutionTexts.clear();
    // A tree rebuild that does not end must not hang the host: after the wait the texts show the
    // levels the tree has so far.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTreeWaitMilliseconds);
    // Looks every 10 milliseconds; the steady clock keeps the limit right even if the system time
    // is changed meanwhile.
    while (!m_pPointCloud->IsTreeReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cPointCloudTree& tree = m_pPointCloud->GetTree();
    const std::uint64_t points = m_pPointCloud->GetCloud()->GetCount();
    const std::uint64_t nodes = tree.GetOctree().GetNodeCount();
    const std::wstring unit = controller->GetLengthUnitString();
    // Point and node counts are the same in each text; only the cell side differs, converted to
    // the document's length unit.
    for (double side : tree.GetCellSides())
        m_ResolutionTexts.push_back(
            PointsInformationText(points, nodes, controller->GetLengthUnitConversionFactor(side), unit));
    // Seven levels give a range of 0 to 6 with the slider at 6. Without levels the range is 0 to 0
    // and the label keeps its caption.
    const long deepest = m_ResolutionTexts.empty() ? 0 : static_cast<long>(m_ResolutionTexts.size()) - 1;
    if (m_pSliderTreeLevel)
    {
        m_pSliderTreeLevel->SetRange(0, deepest);
        m_pSliderTreeLevel->put_Position(deepest);
    }
    if (m_pLabelPointsInfo && !m_ResolutionTexts.empty())
        m_pLabelPointsInfo->put_Caption(CComBSTR(m_ResolutionTexts.back().c_str()));
}
