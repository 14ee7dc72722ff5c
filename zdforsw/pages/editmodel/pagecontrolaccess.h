#pragma once
// Small reads and writes of the Edit Model page's host controls, each doing nothing for a control
// the host did not make: the typed interfaces' checked state, slider position and current combo
// item (visibility and the enabled state are pagecontrolstate.h's).
#include <cstdint>

#include "platform/atl/atlbase.h"
#include "platform/host/pages/ipagecontrols.h"
#include "zdforsw/pages/pagecontrolstate.h"

namespace editmodel
{

// Control: a raw or counted pointer to an interface with a checked state.
template <typename Control>
void SetChecked(const Control& control, bool checked)
{
    if (control)
        control->put_Checked(checked ? VARIANT_TRUE : VARIANT_FALSE);
}

template <typename Control>
bool IsChecked(const Control& control)
{
    VARIANT_BOOL checked = VARIANT_FALSE;
    return control && SUCCEEDED(control->get_Checked(&checked)) && checked != VARIANT_FALSE;
}

inline void SetPosition(IPropertyManagerPageSlider* slider, std::int32_t position)
{
    if (slider)
        slider->put_Position(position);
}

// The slider's position; the fallback when there is no slider.
inline std::int32_t GetPosition(IPropertyManagerPageSlider* slider, std::int32_t fallback)
{
    long position = fallback;
    if (slider && SUCCEEDED(slider->get_Position(&position)))
        return static_cast<std::int32_t>(position);
    return fallback;
}

inline void SetSelection(IPropertyManagerPageCombobox* combo, std::int32_t item)
{
    if (combo)
        combo->put_CurrentSelection(static_cast<short>(item));
}

// The combo box's current item; -1 for none or no box.
inline std::int32_t GetSelection(IPropertyManagerPageCombobox* combo)
{
    short item = -1;
    if (combo && SUCCEEDED(combo->get_CurrentSelection(&item)))
        return item;
    return -1;
}

} // namespace editmodel
