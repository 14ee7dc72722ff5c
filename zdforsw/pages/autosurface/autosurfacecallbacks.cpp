// The Automatic Surface page's answers to its controls: Preview, the quad presets, Apply, the
// "Deviation" switch and the colour editor.
#include "zdforsw/dialogs/editdeviationcolours.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace
{
// Position of "Custom" in the target quads list, directly after the three presets that
// PresetQuadCount knows.
constexpr long kCustomPreset = 3;

} // namespace

HRESULT CPMPAutoSurfacePage::OnPreview(VARIANT_BOOL*)
{
    RunPreview();
    return S_OK;
}

HRESULT CPMPAutoSurfacePage::OnButtonPress(long id)
{
    switch (id)
    {
    case kPreviewButtonId:
        RunPreview();
        return S_OK;
    case kApplyButtonId:
        return Apply();
    case kEditColoursButtonId:
        return EditColours();
    default:
        return S_OK;
    }
}

HRESULT CPMPAutoSurfacePage::OnCheckboxCheck(long id, VARIANT_BOOL checked)
{
    if (id == kDeviationCheckId)
    {
        ShowDeviation(checked != VARIANT_FALSE, false);
        // Follows the member and not the checkbox, because ShowDeviation leaves the state
        // unchanged when there is no active model.
        EnableDeviationControls(m_bShowDeviation);
    }
    return S_OK;
}

HRESULT CPMPAutoSurfacePage::OnComboboxSelectionChanged(long id, long item)
{
    if (id != kTargetQuadsComboId || !m_numTargetQuads)
        return S_OK;
    // "Custom" gives 0 here, so the number box keeps its last value as the starting point for
    // editing; "Fine" writes 4000.
    if (const std::int32_t count = PresetQuadCount(item))
        m_numTargetQuads->put_Value(count);
    SetControlEnabled(m_numTargetQuads, item == kCustomPreset);
    return S_OK;
}

// Any change of the zero range offers Apply; the host goes on with its own handling.
HRESULT CPMPAutoSurfacePage::OnTextboxChanged(long id, BSTR)
{
    if (id == kZeroRangeNumberId)
        SetControlEnabled(m_display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPAutoSurfacePage::OnNumberboxChanged(long id, double)
{
    if (id == kZeroRangeNumberId)
        SetControlEnabled(m_display.apply, true);
    return E_NOTIMPL;
}

HRESULT CPMPAutoSurfacePage::Apply()
{
    double value = m_zeroRangeTolerance;
    if (m_display.tolerance)
        m_display.tolerance->get_Value(&value);
    // Written as a negated comparison so that a NaN is replaced by the minimum too. The corrected
    // value is put back into the box, so the page shows what is applied.
    if (!(value >= kMinimumZeroRangeTolerance))
    {
        value = kMinimumZeroRangeTolerance;
        if (m_display.tolerance)
            m_display.tolerance->put_Value(value);
    }
    if (!ActiveModel())
        return E_NOTIMPL;
    m_zeroRangeTolerance = value;
    SetControlEnabled(m_display.apply, false);
    m_display.ShowRange(ActiveController(), m_zeroRangeTolerance);
    // Must precede ShowDeviation: ComputeDeviation returns at once while the colours count as
    // valid. The forced call is needed as well, since the switch itself has not changed.
    m_bDeviationValid = false;
    ShowDeviation(m_bShowDeviation, true);
    return S_OK;
}

HRESULT CPMPAutoSurfacePage::EditColours()
{
    if (!EditDeviationColours(m_pAddin))
        return S_OK;
    m_display.RefreshBar();
    SetControlEnabled(m_display.bar, false);
    SetControlEnabled(m_display.bar, true);
    // Recolours the map with the new scheme, because Apply marks the old colours as out of date.
    // It also takes over a tolerance typed but not yet applied.
    Apply();
    return S_OK;
}
