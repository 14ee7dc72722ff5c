// The Edit Model page's answers to its controls and its shortcut menu. Every callback reads the
// state from the control itself, writes the preference it changed at once (closing the page
// writes nothing) and redraws the view.
#include "appkernel/core/system/processorcount.h"
#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/editmodel/cagemarks.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/editmodelpreferences.h"
#include "zdforsw/pages/editmodel/pagecontrolaccess.h"

using namespace editmodel;

namespace
{

// Shortcut-menu items and the host's item states.
enum eMenuItem : long
{
    kMenuSnapping = 20001,
    kMenuIsolateSelected = 20002,
    kMenuHideSelected = 20003,
    kMenuShowHidden = 20004,
    kMenuSplit = 20005,
    kMenuIncreaseResolution = 20006,
    kMenuCrease = 20007,
    kMenuRemoveCrease = 20008,
    kMenuSmooth = 20009,
    kMenuSnapToMesh = 20010,
    kMenuBridgeEdges = 20011,
    kMenuDeleteSelected = 20012,
};
constexpr long kItemDisabled = 0;
constexpr long kItemEnabled = 1;
constexpr long kItemChecked = 3;

// The name is the one the value is stored under, so a changed spelling would start a new setting
// instead of updating the existing one.
void WriteFreeform(const wchar_t* name, std::int32_t value) { theApp.GetSettings()->SetInt(kFreeformKey, name, value); }

// Accepts null, so callers can pass GetSurface() straight in.
void MarkAllFacesForDeviation(ST_CSubDSurface* surface)
{
    if (surface)
        MarkDeviationStale(*surface);
}

} // namespace

// Most cases only forward to a handler that OnPopupMenuItem may call too, so a change to such an
// operation belongs in the handler, where the button and the menu item both get it. Ids not listed
// are ignored and still answer S_OK.
HRESULT CPMPEditModelPage::OnButtonPress(long id)
{
    switch (id)
    {
    case kSelectManipulate:
        ChooseTool(eEditModelTool::Select);
        break;
    case kAddQuadFace:
        ChooseTool(eEditModelTool::AddFace);
        break;
    case kExtrapolate:
        // The extrapolation starts from a selection of its own.
        ClearSelection();
        ChooseTool(eEditModelTool::Extrapolate);
        break;
    case kBrushSmooth:
        ChooseTool(eEditModelTool::BrushSmooth);
        break;
    case kAlign:
        // Alignment works on edges that are already selected. Without them no tool is chosen, and
        // the buttons are refreshed to show the tool still in force.
        if (m_bEdgeSelected)
            ChooseTool(eEditModelTool::Align);
        else
        {
            MessageBoxW(nullptr, Localise(L"Preselect edges or edges chain that need to be aligned first."),
                        Localise(L"Align"), MB_OK);
            UpdateToolButtons();
        }
        break;
    case kSnappingMode:
        SetSnapMode(IsChecked(m_btnSnappingMode.p) ? 1 : 0);
        break;
    case kEditColours:
        OnEditColours();
        break;
    case kSnapToMesh:
        OnSnapToMesh();
        break;
    case kPlaceOnSymmetryPlane:
        OnPlaceOnSymmetryPlane();
        break;
    case kIncreaseResolution:
        OnIncreaseResolution();
        break;
    case kSplit:
        OnSplit();
        break;
    case kSmooth:
        OnSmooth();
        break;
    case kCrease:
        OnCrease();
        break;
    case kRemoveCrease:
        OnRemoveCrease();
        break;
    case kRepairExtraordinaries:
        OnRepairExtraordinaries();
        break;
    case kThicken:
        OnThicken();
        break;
    case kBridgeEdges:
        OnBridgeEdges();
        break;
    default:
        break;
    }
    return S_OK;
}

// The one route for changing the snap mode, used by the button and the menu item alike, so that
// member, button, stored setting and dependent controls stay in step. The check state is set
// before the image is updated, because that call is not told the mode; UpdateSnapControls takes no
// argument either and so comes after the member is set.
void CPMPEditModelPage::SetSnapMode(std::int32_t mode)
{
    m_nSnapMode = mode;
    SetChecked(m_btnSnappingMode.p, mode == 1);
    UpdateToggleButtonImage(m_btnSnappingMode, kSnapOffImage, kSnapOnImage);
    WriteFreeform(L"Snap Mode", m_nSnapMode);
    UpdateSnapControls();
}

void CPMPEditModelPage::OnEditColours()
{
    // A false answer from the dialog leaves the bar, the deviation and the view as they were.
    if (!EditDeviationColours(m_pAddin))
        return;
    m_display.RefreshBar();
    // Disabled and enabled again so that the host repaints the picture.
    SetControlEnabled(m_display.bar, false);
    SetControlEnabled(m_display.bar, true);
    // Faces have to be marked stale before UpdateDeviation runs, so that deviations worked out
    // earlier are not taken as current. With real-time deviation off, only the bar and the view
    // are refreshed.
    if (m_bRealTimeDeviation && GetSurface())
    {
        MarkAllFacesForDeviation(GetSurface());
        UpdateDeviation(nullptr);
    }
    RefreshView(0);
}

// The flags are kept as 0 or 1 rather than bool so that they can go straight into the integer
// settings. Most cases read the control itself; kIgnoreTransparent uses the argument instead.
HRESULT CPMPEditModelPage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    switch (id)
    {
    case kControlNet:
        m_bShowControlNet = IsChecked(m_checkControlNet.p) ? 1 : 0;
        // What was selected under the previous display does not carry over when the control net is
        // shown or hidden.
        ClearSelection();
        RefreshView(0);
        break;
    case kFixNeighbours:
        m_bFixNeighbours = IsChecked(m_checkFixNeighbours.p) ? 1 : 0;
        WriteFreeform(L"Fix Neighbours", m_bFixNeighbours);
        break;
    case kShowDupHandle:
        m_bShowDupHandle = IsChecked(m_checkShowDupHandle.p) ? 1 : 0;
        WriteFreeform(L"Show Dup Handle", m_bShowDupHandle);
        break;
    case kIgnoreTransparent:
        m_bIgnoreTransparent = checked != VARIANT_FALSE ? 1 : 0;
        theApp.GetSettings()->SetInt(kPreferencesKey, L"IgnoreTransparentMeshes", m_bIgnoreTransparent);
        RebuildSearchTree();
        // The setting decides which meshes count, so a search tree built under the old choice no
        // longer fits.
        break;
    case kRealTimeDeviation:
        ShowRealTimeDeviation(IsChecked(m_checkRealTimeDeviation.p), true);
        // Tested only after ShowRealTimeDeviation has been given the new state. Marking is needed
        // just when the display is on, while UpdateDeviation and the redraw follow in both cases.
        if (m_bRealTimeDeviation)
            MarkAllFacesForDeviation(GetSurface());
        UpdateDeviation(nullptr);
        RefreshView(0);
        break;
    default:
        break;
    }
    return S_OK;
}

// Each pair of options shares one branch, and comparing the id gives the flag: kAdd4SidedFace
// yields false and kAddRectangularFace true. Changing the face shape also resets the tool;
// changing the alignment direction does not. Neither choice is written to the settings here.
HRESULT CPMPEditModelPage::OnOptionCheck(long id)
{
    switch (id)
    {
    case kAdd4SidedFace:
    case kAddRectangularFace:
        m_AddFaceTool.SetRectangular(id == kAddRectangularFace);
        ResetTool();
        break;
    case kHorizontally:
    case kVertically:
        m_AlignTool.SetHorizontal(id == kHorizontally);
        break;
    default:
        break;
    }
    return S_OK;
}

HRESULT CPMPEditModelPage::OnComboboxSelectionChanged(long id, long)
{
    switch (id)
    {
    case kSymmetryPlane:
        ApplySymmetryPlane();
        break;
    case kMeshDisplayType:
        m_nDisplayMeshMode = GetSelection(m_comboMeshDisplayType.p);
        // One slider serves two values, the offset in mode 0 and the transparency otherwise. With
        // an offset of 30 and a transparency of 70, switching from mode 0 to mode 1 moves it to
        // 70. Without this step the slider would go on showing the other mode's value.
        SetPosition(m_sliderMesh.p, m_nDisplayMeshMode == 0 ? m_nDisplayMeshOffset : m_nDisplayMeshTransparency);
        WriteFreeform(L"DisplayMesh Mode", m_nDisplayMeshMode);
        RefreshView(0);
        break;
    case kSelectWhat:
        m_nSelectionType = GetSelection(m_comboSelectWhat.p);
        WriteFreeform(L"SelectionType", m_nSelectionType);
        RefreshView(0);
        break;
    case kSnappingType:
        // The same combo box lists manipulator types while snapping is off and snap types while it
        // is on, so the mode decides which member and which setting the selection belongs to. Only
        // the manipulator type changes what is drawn, hence the widget and view refresh in this
        // branch alone.
        if (m_nSnapMode == 0)
        {
            m_nManipulatorType = GetSelection(m_comboSnappingType.p);
            WriteFreeform(L"Manipulator Type", m_nManipulatorType);
            ShowWidget(true);
            RefreshView(0);
        }
        else
        {
            m_nSnapType = GetSelection(m_comboSnappingType.p);
            WriteFreeform(L"Snap Type", m_nSnapType);
        }
        break;
    default:
        break;
    }
    return S_OK;
}

// Handles the tolerance box only. The new value is read from the control, not from the unnamed
// argument, and E_NOTIMPL is returned even after the change has been handled.
HRESULT CPMPEditModelPage::OnNumberboxChanged(long id, double)
{
    if (id != kZeroRangeTolerance)
        return E_NOTIMPL;
    if (m_bRealTimeDeviation)
        MarkAllFacesForDeviation(GetSurface());
    // Starting from the current tolerance means a missing box leaves the value as it is.
    double value = m_compareTolerance;
    if (m_display.tolerance)
        m_display.tolerance->get_Value(&value);
    // A negative tolerance becomes zero, and the box is corrected as well: entering -0.5 stores
    // 0.0 and shows 0.0. This comes before the member is assigned, so neither the setting nor the
    // deviation colours see a negative value.
    if (value < 0.0)
    {
        value = 0.0;
        if (m_display.tolerance)
            m_display.tolerance->put_Value(value);
    }
    m_compareTolerance = value;
    theApp.GetSettings()->SetDouble(kFreeformKey, L"CompareTolerance", m_compareTolerance);
    // The colours take the new range at once; so does the range they are read against.
    UpdateInspectionRangeLabel();
    UpdateDeviation(nullptr);
    RefreshView(0);
    return E_NOTIMPL;
}

HRESULT CPMPEditModelPage::OnSliderPositionChanged(long id, double)
{
    switch (id)
    {
    case kSurfaceSlider:
        m_nSurfaceTransparency = GetPosition(m_sliderSurface.p, m_nSurfaceTransparency);
        WriteFreeform(L"DisplaySurface Transparency", m_nSurfaceTransparency);
        RefreshView(0);
        break;
    case kMeshSlider:
        // The slider's meaning follows the display mode, matching the position set in
        // OnComboboxSelectionChanged. Testing the mode here keeps an offset from being stored as a
        // transparency or the reverse; in a mode other than 0 or 1 nothing is stored and the view
        // is just redrawn.
        if (m_nDisplayMeshMode == 0)
        {
            m_nDisplayMeshOffset = GetPosition(m_sliderMesh.p, m_nDisplayMeshOffset);
            WriteFreeform(L"DisplayMesh Offset", m_nDisplayMeshOffset);
        }
        else if (m_nDisplayMeshMode == 1)
        {
            m_nDisplayMeshTransparency = GetPosition(m_sliderMesh.p, m_nDisplayMeshTransparency);
            WriteFreeform(L"DisplayMesh Transparency", m_nDisplayMeshTransparency);
        }
        RefreshView(0);
        break;
    case kDragStrength:
        m_nDragStrength = GetPosition(m_sliderDragStrength.p, m_nDragStrength);
        WriteFreeform(L"Drag Strength", m_nDragStrength);
        break;
    default:
        break;
    }
    return E_NOTIMPL;
}

// Switching symmetry on applies the plane at once. Switching it off asks first, because the
// mirrored half must either stay as ordinary geometry or go, and the user can still back out.
HRESULT CPMPEditModelPage::OnGroupCheck(long id, VARIANT_BOOL checked)
{
    if (id != kGroupSymmetry)
        return S_OK;
    if (checked != VARIANT_FALSE)
    {
        // Set before ApplySymmetryPlane, which gets no argument telling it that symmetry is now
        // on.
        m_bSymmetry = true;
        ApplySymmetryPlane();
        return S_OK;
    }
    const int answer = MessageBoxW(nullptr, Localise(L"Do you want to keep mirrored points?"), Localise(L"Symmetry"),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
    // Covers Cancel and a message box that could not be shown (answer 0). The group has already
    // been unchecked by then, so its check mark is put back to agree with m_bSymmetry, and the
    // surface is left alone.
    if (answer != IDYES && answer != IDNO)
    {
        m_bSymmetry = true;
        SetChecked(m_groupSymmetry.p, true);
        return S_OK;
    }
    // Outside the edit history: m_bModified makes OK keep the change.
    m_bModified = true;
    m_bSymmetry = false;
    if (ST_CSubDSurface* surface = GetSurface())
    {
        // Yes passes true and keeps the mirrored points, No passes false. The surface is updated
        // before the graphics box and the view, which depend on its new shape.
        surface->RemoveSymmetry(answer == IDYES);
        surface->Update(ProcessorCount, true, true, false);
        UpdateGraphicsBox();
        RefreshView(0);
    }
    return S_OK;
}

HRESULT CPMPEditModelPage::OnPopupMenuItem(long id)
{
    switch (id)
    {
    case kMenuSnapping:
        // A menu item has no check state of its own to read, so the mode is flipped from the
        // member: 0 becomes 1, and any other value becomes 0.
        SetSnapMode(m_nSnapMode == 0 ? 1 : 0);
        break;
    case kMenuIsolateSelected:
        OnIsolateSelected();
        break;
    case kMenuHideSelected:
        OnHideSelected();
        break;
    case kMenuShowHidden:
        OnShowHidden();
        break;
    case kMenuSplit:
        OnSplit();
        break;
    case kMenuIncreaseResolution:
        OnIncreaseResolution();
        break;
    case kMenuCrease:
        OnCrease();
        break;
    case kMenuRemoveCrease:
        OnRemoveCrease();
        break;
    case kMenuSmooth:
        OnSmooth();
        break;
    case kMenuBridgeEdges:
        OnBridgeEdges();
        break;
    case kMenuSnapToMesh:
        OnSnapToMesh();
        break;
    case kMenuDeleteSelected:
        DeleteSelected();
        break;
    default:
        break;
    }
    return S_OK;
}

// Supplies the state of one menu item per call. A null pointer answers E_POINTER; for an id not
// listed, *state keeps the value it came with and the answer is still S_OK. A new menu item needs
// a case here as well as in OnPopupMenuItem.
HRESULT CPMPEditModelPage::OnPopupMenuItemUpdate(long id, long* state)
{
    if (!state)
        return E_POINTER;
    const bool anySelected = m_bVertexSelected || m_bEdgeSelected || m_bFaceSelected;
    const auto enabledWhen = [](bool on) { return on ? kItemEnabled : kItemDisabled; };
    switch (id)
    {
    case kMenuSnapping:
        *state = IsSnapping() ? kItemChecked : kItemEnabled;
        break;
    case kMenuIsolateSelected:
    case kMenuHideSelected:
    case kMenuDeleteSelected:
        *state = enabledWhen(anySelected);
        break;
    case kMenuShowHidden:
        *state = enabledWhen(m_bHiddenElements);
        break;
    // These need at least one selected edge, which is only a first condition for bridging:
    // OnBridgeEdges itself checks the number, length and kind of the runs and explains a refusal
    // in a message.
    case kMenuSplit:
    case kMenuCrease:
    case kMenuRemoveCrease:
    case kMenuBridgeEdges:
        *state = enabledWhen(m_bEdgeSelected);
        break;
    // Offered whatever is selected, even when nothing is.
    case kMenuIncreaseResolution:
    case kMenuSmooth:
    case kMenuSnapToMesh:
        *state = kItemEnabled;
        break;
    default:
        break;
    }
    return S_OK;
}
