// The Extract Primitives page's layout: three group boxes, the primitive buttons with the
// symmetry plane's fine adjustment and the creation options, the deviation analysis; and the rules
// that show and enable them for the current kind.
#include "appservices/localise.h"
#include "primitives/shapes/zdplane.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/pages/pagecontrolstate.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/swdocument/hostarrays.h"

#include <iterator>

namespace
{
// Without the enabled flag a control is shown greyed until something enables it; the deviation
// controls start this way.
constexpr long kVisible = swControlOptions_Visible;
constexpr long kVisibleEnabled = swControlOptions_Visible | swControlOptions_Enabled;
constexpr long kGroupVisible = 4;
constexpr long kGroupVisibleExpanded = 12;
constexpr short kLeft = swControlAlign_LeftEdge;
constexpr short kIndent = swControlAlign_Indent;
constexpr double kBoxMinimum = -100000;
constexpr double kBoxMaximum = 100000000;
// The host takes angles in radians: this is pi / 1800, and ten such steps make the one degree
// below.
constexpr double kTenthDegree = 0.0017453292519943296;
constexpr double kOneDegree = 0.017453292519943295;
// The host takes lengths in metres, so one step is 0.01 mm.
constexpr double kLengthStep = 1e-05;
constexpr short kButtonSpacing = 20;

// The two bitmap resources of a primitive button, one for each check state, and its tooltip.
struct stKindButton
{
    std::uint32_t unchecked, checked;
    const wchar_t* tip;
};
// The index ties three sequences together: the button ids from kPlaneButtonId, the kinds from
// PrimitivePlane and these rows. Index 3, for example, is id 28, kind PrimitivePlane + 3, the
// sphere tip and bitmaps 239 and 240. Reordering one of them alone makes a button fit a shape
// other than the one it shows.
constexpr stKindButton kKindButtons[5] = {
    {233, 234, L"Find the best fit plane to the selected triangles"},
    {235, 236, L"Find the best fit cylinder to the selected triangles"},
    {237, 238, L"Find the best fit cone to the selected triangles"},
    {239, 240, L"Find the best fit sphere to the selected triangles"},
    {241, 242, L"Find a symmetry plane, starting from the plane fit of the selected triangles"},
};

// Gives a box its unit, limits and first value. The same step serves as the normal, fast and slow
// increment, the upper limit is shared by lengths and angles, and the value is set last so that it
// meets the new limits. A box that was not created is skipped.
void SetRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double step, double value)
{
    if (!box)
        return;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    box->SetRange2(units, minimum, kBoxMaximum, VARIANT_TRUE, step, step, step, &ignored);
    box->put_Value(value);
}
} // namespace

void CPMPPrimitivesPage::AddControls()
{
    IPropertyManagerPage2* page = m_iHostPage;
    if (!page)
        return;
    // The page base is told before the first control is added. Without a host page nothing is
    // built and the control pointers stay empty, which is why the other methods test them.
    OnBeginAddControls(page);
    // The host stacks groups in the order they are added, so Analysis stands last although its id
    // is lower than that of Primitives. This group starts collapsed; ApplyControlStates opens it
    // when the current kind needs the selection tools.
    m_iGroupSelection = AddLocalisedGroup(page, kMeshSelectionGroupId, L"Mesh Selection", kGroupVisible);
    m_iGroupPrimitives = AddLocalisedGroup(page, kPrimitivesGroupId, L"Primitives", kGroupVisibleExpanded);
    m_iGroupAnalysis = AddLocalisedGroup(page, kAnalysisGroupId, L"Analysis", kGroupVisibleExpanded);
    AddSelectionGroup(m_iGroupSelection);
    AddPrimitiveControls(m_iGroupPrimitives);
    AddAnalysisControls(m_iGroupAnalysis);
}

// Creates the controls of all kinds once, in the order they appear on the page. Nearly all start
// visible; ApplyControlStates later hides those the current kind has no use for, so a new control
// that depends on the kind must be added there too.
void CPMPPrimitivesPage::AddPrimitiveControls(IPropertyManagerPageGroup* group)
{
    for (int i = 0; i < 5; ++i)
    {
        // The ids must stay consecutive, because OnButtonPress works out the kind from the
        // distance to kPlaneButtonId.
        m_iKindButtons[i] = AddGroupControl<IPropertyManagerPageBitmapButton>(
            group, kPlaneButtonId + i, swControlType_CheckableBitmapButton, L"", kLeft, kVisibleEnabled,
            kKindButtons[i].tip);
        // Each button starts with its unchecked picture; SetPrimitiveKind changes the picture
        // together with the check state.
        SetButtonBitmaps(m_iKindButtons[i], kKindButtons[i].unchecked, true);
    }
    m_iFineAdjustLabel = AddGroupControl<IPropertyManagerPageLabel>(
        group, kFineAdjustLabelId, swControlType_Label, L"Fine adjust symmetry plane", kLeft, kVisibleEnabled, L"");
    m_iDragStrengthLabel = AddGroupControl<IPropertyManagerPageLabel>(group, kDragStrengthLabelId, swControlType_Label,
                                                                      L"Drag Strength", kLeft, kVisibleEnabled, L"");
    m_iDragStrength = AddGroupControl<IPropertyManagerPageSlider>(group, kDragStrengthId, swControlType_Slider,
                                                                  L"Drag Strength", kLeft, kVisibleEnabled, L"");
    if (m_iDragStrength)
    {
        // The range comes first so that the stored strength, 50 by default, is placed on the 0 to
        // 100 scale. Taking the position from the member keeps the slider and the drag strength in
        // step.
        m_iDragStrength->SetRange(0, 100);
        m_iDragStrength->put_Position(m_DragStrength);
    }
    m_iRotationLabel = AddGroupControl<IPropertyManagerPageLabel>(group, kRotationLabelId, swControlType_Label,
                                                                  L"Rotation", kLeft, kVisibleEnabled, L"");
    // The third rotation box moves ten times as far per step as the other two: 1 degree against
    // 0.1.
    const double rotationSteps[3] = {kTenthDegree, kTenthDegree, kOneDegree};
    for (int i = 0; i < 3; ++i)
    {
        // X, Y and Z need consecutive ids, here 37, 38 and 39.
        m_iRotation[i] = AddGroupControl<IPropertyManagerPageNumberbox>(
            group, kRotationXId + i, swControlType_Numberbox, L"", kIndent, kVisibleEnabled, L"");
        SetRange(m_iRotation[i], swNumberBox_Angle, kBoxMinimum, rotationSteps[i], 0);
    }
    m_iOffsetLabel = AddGroupControl<IPropertyManagerPageLabel>(group, kOffsetLabelId, swControlType_Label, L"Offset",
                                                                kLeft, kVisibleEnabled, L"");
    m_iOffset = AddGroupControl<IPropertyManagerPageNumberbox>(group, kOffsetId, swControlType_Numberbox, L"", kIndent,
                                                               kVisibleEnabled, L"");
    SetRange(m_iOffset, swNumberBox_Length, kBoxMinimum, kLengthStep, 0);
    m_iRebuild = AddGroupControl<IPropertyManagerPageButton>(
        group, kRebuildId, swControlType_Button, L"Rebuild", kIndent, kVisibleEnabled,
        L"Finds again the symmetry plane starting from the current plane");
    // Created without the visible flag, so it starts hidden. ApplyControlStates does not touch it:
    // whether it is needed depends on the constraint and not on the kind alone.
    m_iWarning = AddGroupControl<IPropertyManagerPageLabel>(
        group, kWarningId, swControlType_Label,
        L"The primitive is not constrained. This may cause issues when using it as a reference in assemblies for "
        L"mates.",
        kLeft, swControlOptions_Enabled, L"");
    if (CComQIPtr<IPropertyManagerPageControl> warning{m_iWarning})
        warning->put_BackgroundColor(long(kWarningColour));
    m_iConstrainLabel = AddGroupControl<IPropertyManagerPageLabel>(
        group, kConstrainLabelId, swControlType_Label, L"Constrain", kLeft, kVisibleEnabled,
        L"Constrain the orientation while keeping the best fit or sets the symmetry plane initially to the selected "
        L"one.");
    m_iConstrainBox = AddGroupControl<IPropertyManagerPageSelectionbox>(
        group, kConstrainBoxId, swControlType_Selectionbox, L"", kIndent, kVisibleEnabled, L"");
    if (m_iConstrainBox)
    {
        VARIANT_BOOL ignored = VARIANT_FALSE;
        // Only entities that can give a direction are accepted: faces, reference planes and
        // reference axes.
        const std::int32_t types[] = {swSelFACES, swSelDATUMPLANES, swSelDATUMAXES};
        const CComVariant filters = Int32ArrayVariant(types, std::size(types));
        m_iConstrainBox->SetSelectionFilters(filters, &ignored);
        // At most one entity can be held, so a constraint is never a mix of several, and an item
        // count above zero means exactly one.
        m_iConstrainBox->put_SingleEntityOnly(VARIANT_TRUE);
    }
    // Ticking or clearing this refits at once when the Constrain box holds an entity; a change of
    // kind clears it.
    m_iCoincident = AddGroupControl<IPropertyManagerPageCheckbox>(
        group, kCoincidentId, swControlType_Checkbox, L"Coincident with the axis", kIndent, kVisibleEnabled,
        L"Fit the primitive while locking the resulting primitive to be coincident with the axis");
    m_iCreateCaption = AddGroupControl<IPropertyManagerPageLabel>(
        group, kCreateCaptionId, swControlType_Label, L"Create in SOLIDWORKS", kLeft, kVisibleEnabled,
        L"Constrain the orientation while keeping the best fit");
    m_iReferenceOnly = AddGroupControl<IPropertyManagerPageOption>(
        group, kReferenceOnlyId, swControlType_Option, L"Reference only", kIndent, kVisibleEnabled,
        L"Create the primitive only as a reference geometry");
    // One of the three outputs is chosen from the start, so Create has an answer before the user
    // touches the options.
    if (m_iReferenceOnly)
        m_iReferenceOnly->put_Checked(VARIANT_TRUE);
    m_iSurface =
        AddGroupControl<IPropertyManagerPageOption>(group, kSurfaceId, swControlType_Option, L"Surface", kIndent,
                                                    kVisibleEnabled, L"Create the primitive as a surface");
    m_iSolid = AddGroupControl<IPropertyManagerPageOption>(group, kSolidId, swControlType_Option, L"Solid", kIndent,
                                                           kVisibleEnabled, L"Create the primitive as a solid");
    m_iGroupInFolder = AddGroupControl<IPropertyManagerPageCheckbox>(
        group, kGroupInFolderId, swControlType_Checkbox, L"Group in a folder", kIndent, kVisibleEnabled,
        L"Group the new reference geometries forming cylinder, cone or sphere in a folder");
    m_iCreate =
        AddGroupControl<IPropertyManagerPageButton>(group, kCreateId, swControlType_Button, L"Create", kIndent,
                                                    kVisibleEnabled, L"Create the primitive as a SOLIDWORKS entity");
}

void CPMPPrimitivesPage::AddAnalysisControls(IPropertyManagerPageGroup* group)
{
    m_iDeviation = AddGroupControl<IPropertyManagerPageCheckbox>(
        group, kDeviationCheckId, swControlType_Checkbox, L"Deviation", kLeft, kVisibleEnabled,
        L"A coloured deviation of the resulted surface from the reference mesh");
    stDeviationDisplayLayout layout;
    layout.toleranceLabelId = kToleranceLabelId;
    layout.toleranceId = kToleranceBoxId;
    layout.applyId = kApplyId;
    // This label and the range label below share one id. That works because labels raise no
    // events, so no callback has to tell them apart.
    layout.inToleranceId = kAnalysisLabelId;
    layout.barId = kInspectionBarId;
    layout.rangeId = kAnalysisLabelId;
    layout.editColoursId = kEditColoursId;
    // The deviation controls start greyed until ShowDeviationControls or an edited tolerance
    // enables them. The in-tolerance label is the exception: it starts enabled, since
    // ShowDeviationControls changes only its visibility.
    layout.options = kVisible;
    layout.inToleranceOptions = kVisibleEnabled;
    m_Display.AddControls(group, layout, m_pAddin, m_Tolerance);
}

// Asking for the current kind does nothing, not even a new fit; code that wants the same kind
// fitted again calls FitPrimitive itself, as the Coincident check box does.
void CPMPPrimitivesPage::SetPrimitiveKind(std::int32_t kind)
{
    if (kind == m_Kind)
        return;
    // Set before the fit, because FitPrimitive works for the kind stored here.
    m_Kind = kind;
    for (int i = 0; i < 5; ++i)
        if (m_iKindButtons[i])
        {
            // At most one button ends up checked: PrimitivePlane + 2 checks index 2 and clears the
            // rest, and PrimitiveNone clears all five.
            m_iKindButtons[i]->put_Checked(kind == PrimitivePlane + i ? VARIANT_TRUE : VARIANT_FALSE);
            UpdateToggleButtonImage(m_iKindButtons[i], kKindButtons[i].unchecked, kKindButtons[i].checked);
        }
    // FitPrimitive stands first so that it runs for every kind, PrimitiveNone included. Its true
    // is not enough by itself: it also returns true for PrimitiveNone and for a run that found
    // nothing, so the kind and the result are tested as well.
    const bool fitted = FitPrimitive() && kind != PrimitiveNone && m_pResult;
    // True for a fitted plane and for a symmetry plane, since both are ZD_Plane objects.
    const bool plane = m_pResult && dynamic_cast<ZD_Plane*>(m_pResult.get());
    if (m_iCoincident)
        m_iCoincident->put_Checked(VARIANT_FALSE);
    // Comes last because the states depend on the outcome of the fit as well as on the kind.
    ApplyControlStates(PrimitiveControlStates(kind, fitted, plane));
}

// Carries out the decisions in states and makes none about the primitive itself; the rules are in
// PrimitiveControlStates. Only the selection mode also depends on what was active before.
void CPMPPrimitivesPage::ApplyControlStates(const stPrimitiveControlStates& states)
{
    SetControlVisible(m_iConstrainLabel, states.constrain);
    SetControlVisible(m_iConstrainBox, states.constrain);
    SetControlVisible(m_iCoincident, states.coincidentWithAxis);
    SetControlVisible(m_iGroupInFolder, states.groupInFolder);
    // The casts bring pointers to different host interfaces to one type, which the braced list
    // needs.
    for (IUnknown* control :
         {static_cast<IUnknown*>(m_iCreateCaption), static_cast<IUnknown*>(m_iReferenceOnly),
          static_cast<IUnknown*>(m_iSurface), static_cast<IUnknown*>(m_iSolid), static_cast<IUnknown*>(m_iCreate)})
        SetControlVisible(control, states.creation);
    // Separate from visibility: Solid can stay on view with the other outputs but greyed when it
    // cannot be chosen.
    SetControlEnabled(m_iSolid, states.solidEnabled);
    for (IUnknown* control : {static_cast<IUnknown*>(m_iFineAdjustLabel), static_cast<IUnknown*>(m_iDragStrengthLabel),
                              static_cast<IUnknown*>(m_iDragStrength), static_cast<IUnknown*>(m_iRotationLabel),
                              static_cast<IUnknown*>(m_iRotation[0]), static_cast<IUnknown*>(m_iRotation[1]),
                              static_cast<IUnknown*>(m_iRotation[2]), static_cast<IUnknown*>(m_iOffsetLabel),
                              static_cast<IUnknown*>(m_iOffset), static_cast<IUnknown*>(m_iRebuild)})
        SetControlVisible(control, states.fineAdjustment);
    if (states.selectionTools)
    {
        if (m_iGroupSelection)
            m_iGroupSelection->put_Expanded(VARIANT_TRUE);
        // The wand is only a fallback; a tool the user has already chosen stays active.
        if (GetSelectionMode() == SelectionNone)
            SetSelectionMode(SelectionWand);
    }
    else
    {
        // With the tools put away the mode goes to none as well, so no selection tool stays active
        // behind a closed group.
        SetSelectionMode(SelectionNone);
        if (m_iGroupSelection)
            m_iGroupSelection->put_Expanded(VARIANT_FALSE);
    }
    // The branches above only set the mode; this one call applies it for both.
    ApplySelectionMode();
}

// The tolerance and its label stay on view and are only greyed, while the label, bar, range and
// colour button of the map itself disappear. Apply is left out on purpose of this list: an edited
// tolerance enables it.
void CPMPPrimitivesPage::ShowDeviationControls(bool shown)
{
    SetControlEnabled(m_Display.toleranceLabel, shown);
    SetControlEnabled(m_Display.tolerance, shown);
    SetControlVisible(m_Display.inTolerance, shown);
    SetControlVisible(m_Display.bar, shown);
    // These two were created greyed, so showing them is not enough; they must be enabled too.
    for (IUnknown* control : {static_cast<IUnknown*>(m_Display.range), static_cast<IUnknown*>(m_Display.editColours)})
    {
        SetControlEnabled(control, shown);
        SetControlVisible(control, shown);
    }
}

// Puts the five primitive buttons side by side in one row, where the host would stack them. The
// first button keeps its place and sets the start: if its left edge is 10, the others go to 30,
// 50, 70 and 90. Needs the controls from AddControls and does nothing without the first button.
void CPMPPrimitivesPage::LayoutPrimitiveButtons()
{
    CComQIPtr<IPropertyManagerPageControl> first{m_iKindButtons[0]};
    if (!first)
        return;
    short left = 0;
    first->get_Left(&left);
    for (int i = 1; i < 5; ++i)
        if (CComQIPtr<IPropertyManagerPageControl> button{m_iKindButtons[i]})
        {
            // Advanced only for a button that exists, so a missing one leaves no gap in the row.
            left = static_cast<short>(left + kButtonSpacing);
            button->put_Left(left);
            button->put_Top(0);
        }
}
