#pragma once
// The unit lists of the import dialogs: each entry a unit's English name (translated as it is
// added) and the millimetres one unit holds.
#include <span>

#include "platform/mfc/controls.h"

struct stUnitChoice
{
    const wchar_t* name;
    double millimetres;
};

// The entry's millimetres; 1.0 for an index outside the list (no selection).
double MillimetresOfChoice(std::span<const stUnitChoice> units, int index);
// Adds the translated names in order.
void FillUnitList(CComboBox& list, std::span<const stUnitChoice> units);
