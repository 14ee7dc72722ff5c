// The Fit Surface page's layout (three groups, the inspection bar) and its answers to the
// controls: Preview, "Find best U and V", Apply, the deviation switch and the colour editor.
#include "appservices/cregistrysettings.h"
#include "appservices/localise.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{
constexpr long kGroupExpandedVisible = 12;
constexpr long kVisibleEnabled = swControlOptions_Visible | swControlOptions_Enabled;
constexpr long kVisibleOnly = swControlOptions_Visible;
constexpr short kLeft = swControlAlign_LeftEdge, kIndent = swControlAlign_Indent;
// Both patch counts, U and V, share this range.
constexpr double kCountMinimum = 2, kCountMaximum = 100000;
constexpr double kNumberBoxMaximum = 100000000;
// Lengths in the host's API are in metres, so one step is 0.01 mm.
constexpr double kToleranceIncrement = 0.00001;
constexpr long kSmoothnessMaximum = 5, kDefaultSmoothness = 1;
constexpr long kExpandUnits = 11;

// Sets the range before the value, so that the value is put into a box that already accepts it.
// The one step serves as the normal, fast and slow increment, and both range ends are inclusive. A
// control that could not be created arrives as null and is skipped.
void SetNumberRange(IPropertyManagerPageNumberbox* box, long units, double minimum, double maximum, double step,
                    double value)
{
    if (!box)
        return;
    VARIANT_BOOL ignored = VARIANT_FALSE;
    box->SetRange2(units, minimum, maximum, VARIANT_TRUE, step, step, step, &ignored);
    box->put_Value(value);
}
} // namespace

// Builds the page once per host page and keeps the control pointers that ReadSettings, Apply and
// FindBestUV use later. Every use of those pointers tests for null, so one control that fails to
// appear costs only its own setting.
void CPMPFitSurfacePage::AddControls()
{
    IPropertyManagerPage2* page = m_iHostPage;
    if (!page)
        return;
    OnBeginAddControls(page);
    // The groups are created in their order on the page, so detection stands above properties even
    // though the properties group is filled first.
    m_iGroupDetection = AddLocalisedGroup(page, kGroupDetectionId, L"Automatic detection", kGroupExpandedVisible);
    m_iGroupProperties = AddLocalisedGroup(page, kGroupPropertiesId, L"Surface properties", kGroupExpandedVisible);
    m_iGroupAnalysis = AddLocalisedGroup(page, kGroupAnalysisId, L"Analysis", kGroupExpandedVisible);
    IPropertyManagerPageGroup* properties = m_iGroupProperties;
    IPropertyManagerPageGroup* detection = m_iGroupDetection;
    IPropertyManagerPageGroup* analysis = m_iGroupAnalysis;
    constexpr short label = swControlType_Label, number = swControlType_Numberbox, check = swControlType_Checkbox;
    constexpr short button = swControlType_Button;

    m_iCountU = AddGroupControl<IPropertyManagerPageNumberbox>(properties, kCountUId, number, L"", kIndent,
                                                               kVisibleEnabled, L"");
    SetNumberRange(m_iCountU, swNumberBox_UnitlessInteger, kCountMinimum, kCountMaximum, 1, kDefaultCount);
    m_iCountV = AddGroupControl<IPropertyManagerPageNumberbox>(properties, kCountVId, number, L"", kIndent,
                                                               kVisibleEnabled, L"");
    SetNumberRange(m_iCountV, swNumberBox_UnitlessInteger, kCountMinimum, kCountMaximum, 1, kDefaultCount);
    // The result is dropped and no callback here tests for this id, so the plain labels can share
    // it.
    AddLocalisedControl(properties, kLabelId, label, L"Expand by:", kLeft, kVisibleEnabled, L"");
    m_iExpand = AddGroupControl<IPropertyManagerPageNumberbox>(properties, kExpandId, number, L"", kIndent,
                                                               kVisibleEnabled, L"");
    SetNumberRange(m_iExpand, kExpandUnits, 0, 100, 1, kDefaultExpand);
    AddLocalisedControl(properties, kLabelId, label, L"Surface smoothness", kLeft, kVisibleEnabled, L"");
    m_iSmoothness = AddGroupControl<IPropertyManagerPageSlider>(properties, kSmoothnessId, swControlType_Slider, L"",
                                                                kIndent, kVisibleEnabled, L"");
    if (m_iSmoothness)
    {
        m_iSmoothness->SetRange(0, kSmoothnessMaximum);
        m_iSmoothness->put_Position(kDefaultSmoothness);
    }
    AddLocalisedControl(properties, kLabelId, label, L"Surface orientation", kLeft, kVisibleEnabled, L"");
    m_iOrientation = AddGroupControl<IPropertyManagerPageCombobox>(properties, kOrientationId, swControlType_Combobox,
                                                                   L"", kIndent, kVisibleEnabled, L"");
    if (m_iOrientation)
    {
        // The order of these items is a contract: ReadSettings stores the selected index directly
        // as the patch orientation, from ZD_Patch::SelectionBounds to ZD_Patch::RightPlaneYZ.
        // Moving or inserting an item here needs the same change there.
        std::vector<std::wstring> items;
        for (const wchar_t* item :
             {L"Selection bounds", L"Axis aligned", L"Front Plane (OXY)", L"Top Plane (OXZ)", L"Right Plane (OYZ)"})
            items.emplace_back(Localise(item));
        VARIANT_BOOL ignored = VARIANT_FALSE;
        m_iOrientation->AddItems(TextArray(items), &ignored);
    }
    AddLocalisedControl(properties, kPreviewButtonId, button, L"Preview", kIndent, kVisibleEnabled,
                        L"Apply the new orientation of the surface");
    m_iUnselectOnClose = AddGroupControl<IPropertyManagerPageCheckbox>(
        properties, kUnselectOnCloseId, check, L"Unselect mesh on close", kLeft, kVisibleEnabled,
        L"When closing the tools with OK it will deselect the triangles of the mesh");

    AddLocalisedControl(detection, kLabelId, label, L"Target tolerance", kLeft, kVisibleEnabled, L"");
    m_iTargetTolerance = AddGroupControl<IPropertyManagerPageNumberbox>(
        detection, kTargetToleranceId, number, L"Target tolerance", kLeft, kVisibleEnabled,
        L"The surface will aim to get in this tolerance.");
    // The range lets zero through. FindBestUV passes the typed value through
    // TargetToleranceFromValue and writes any correction back into the box.
    SetNumberRange(m_iTargetTolerance, swNumberBox_Length, 0, kNumberBoxMaximum, kToleranceIncrement,
                   kDefaultTargetTolerance);
    m_iFindBest = AddGroupControl<IPropertyManagerPageButton>(
        detection, kFindBestButtonId, button, L"Find best U and V", kIndent, kVisibleEnabled,
        L"Automatically detect the best U V values based on a tolerance");

    m_iDeviation = AddGroupControl<IPropertyManagerPageCheckbox>(
        analysis, kDeviationCheckId, check, L"Deviation", kLeft, kVisibleEnabled,
        L"A coloured deviation of the resulted surface from the reference mesh");
    // The shared options leave out the enabled flag because the deviation map starts switched off.
    // Ticking Deviation enables the controls through ShowDeviationControls, while the Apply button
    // waits for an edit of the tolerance.
    stDeviationDisplayLayout layout;
    layout.toleranceLabelId = kToleranceLabelId;
    layout.toleranceId = kZeroRangeId;
    layout.applyId = kApplyButtonId;
    layout.inToleranceId = kValueLabelId;
    layout.barId = kInspectionBarId;
    layout.rangeId = kValueLabelId;
    layout.editColoursId = kEditColoursButtonId;
    layout.options = kVisibleOnly;
    layout.inToleranceOptions = kVisibleEnabled;
    m_Display.AddControls(analysis, layout, m_pAddin, m_ZeroRangeTolerance);
}

// Collects the settings for the next fit. A field is overwritten only when its control exists and
// the read succeeds; otherwise it keeps the default from stFitSurfaceSettings. The boundaries flag
// has no control here and comes from the member, so RefitSurface refreshes that member before this
// runs.
fitsurface::stFitSurfaceSettings CPMPFitSurfacePage::ReadSettings() const
{
    fitsurface::stFitSurfaceSettings settings;
    double value = 0;
    if (m_iCountU && SUCCEEDED(m_iCountU->get_Value(&value)))
        settings.countU = fitsurface::PatchCountFromValue(value);
    if (m_iCountV && SUCCEEDED(m_iCountV->get_Value(&value)))
        settings.countV = fitsurface::PatchCountFromValue(value);
    if (m_iExpand && SUCCEEDED(m_iExpand->get_Value(&value)))
        settings.expandPercent = fitsurface::ExpandFromValue(value);
    long position = 0;
    if (m_iSmoothness && SUCCEEDED(m_iSmoothness->get_Position(&position)))
        settings.smoothness = static_cast<std::int32_t>(position);
    short item = 0;
    // An index outside the known orientations, such as a negative one, is ignored and leaves the
    // default orientation in place.
    if (m_iOrientation && SUCCEEDED(m_iOrientation->get_CurrentSelection(&item)) && item >= ZD_Patch::SelectionBounds &&
        item <= ZD_Patch::RightPlaneYZ)
        settings.orientation = item;
    settings.boundaries = m_bBoundaries;
    return settings;
}

HRESULT CPMPFitSurfacePage::OnButtonPress(long id)
{
    switch (id)
    {
    case kEditColoursButtonId:
        return EditColours();
    case kFindBestButtonId:
        FindBestUV();
        return S_OK;
    case kPreviewButtonId:
        // Preview keeps the current patch if there is one and fits it again with the settings now
        // on the page.
        RefitSurface(true);
        return S_OK;
    case kApplyButtonId:
        return Apply();
    default:
        return S_OK;
    }
}

HRESULT CPMPFitSurfacePage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    // The selection tools see each control event first; an id they claim goes no further.
    if (OnSelectionCheckboxCheck(id, checked != VARIANT_FALSE))
        return S_OK;
    if (id == kDeviationCheckId)
    {
        SetDeviationShown(checked != VARIANT_FALSE, false);
        // The controls follow the member rather than the checkbox argument, because
        // SetDeviationShown leaves the member unchanged when there is no active model.
        ShowDeviationControls(m_bDeviationShown);
    }
    else if (id == kUnselectOnCloseId)
        theApp.GetSettings()->SetInt(L"Preferences", L"FitSurfaceUnselectonClose", checked != VARIANT_FALSE ? 1 : 0);
    return S_OK;
}

// An edit of the zero range only enables the Apply button; the map keeps its old tolerance until
// Apply runs. The answer is E_NOTIMPL even for an edit handled here. OnNumberboxChanged works the
// same way.
HRESULT CPMPFitSurfacePage::OnTextboxChanged(long id, BSTR text)
{
    // A null BSTR stands for an empty string, and std::wstring must not be built from a null
    // pointer.
    if (OnSelectionTextboxChanged(id, text ? std::wstring(text) : std::wstring()))
        Redraw();
    else if (id == kZeroRangeId)
        SetControlEnabled(m_Display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPFitSurfacePage::OnNumberboxChanged(long id, double value)
{
    if (OnSelectionNumberboxChanged(id, value))
        Redraw();
    else if (id == kZeroRangeId)
        SetControlEnabled(m_Display.apply, true);
    return E_NOTIMPL;
}

// The page's forwarding table sends both slider callbacks here, so this also runs while a slider
// is still moving. Nothing is done for the smoothness slider, whose position ReadSettings picks up
// at the next fit.
HRESULT CPMPFitSurfacePage::OnSliderTrackingCompleted(long id, double)
{
    if (OnSelectionSliderReleased(id))
        Redraw();
    return E_NOTIMPL;
}

// Takes the tolerance from the box, raises it to the minimum if needed, then rebuilds the colour
// range and the deviation map with it. A typed 0, for example, becomes kMinimumZeroRangeTolerance,
// and the box shows that value.
HRESULT CPMPFitSurfacePage::Apply()
{
    // Starting from the current tolerance keeps it in force when the box is missing.
    double value = m_ZeroRangeTolerance;
    if (m_Display.tolerance)
        m_Display.tolerance->get_Value(&value);
    // A zero or negative band would give the colour scale no range to blend over.
    if (!(value >= kMinimumZeroRangeTolerance))
    {
        value = kMinimumZeroRangeTolerance;
        if (m_Display.tolerance)
            m_Display.tolerance->put_Value(value);
    }
    // Without a model the stored tolerance stays as it was and Apply stays enabled, though the box
    // may already show the corrected value.
    if (!ActiveModel())
        return E_NOTIMPL;
    m_ZeroRangeTolerance = static_cast<float>(value);
    SetControlEnabled(m_Display.apply, false);
    m_Display.ShowRange(ActiveController(), m_ZeroRangeTolerance);
    // Both the cleared flag and the forced call are needed. ComputeDeviation returns at once while
    // the map counts as up to date, and an unforced call with an unchanged switch would only
    // redraw.
    m_bDeviationUpToDate = false;
    SetDeviationShown(m_bDeviationShown, true);
    return S_OK;
}

HRESULT CPMPFitSurfacePage::EditColours()
{
    if (!EditDeviationColours(m_pAddin))
        return S_OK;
    m_Display.RefreshBar();
    SetControlEnabled(m_Display.bar, false);
    SetControlEnabled(m_Display.bar, true);
    // The vertex colours are computed with the colour scheme, so a new scheme shows on the scan
    // only after a recomputation. This also takes over a tolerance that was typed but not yet
    // applied.
    return Apply();
}
