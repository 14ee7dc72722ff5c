/*
 * Ties a unit's place in the array to its row in the combo box.
 */
#include "zdforsw/dialogs/unitchoice.h"

#include "appservices/localise.h"

double MillimetresOfChoice(std::span<const stUnitChoice> units, int index)
{
    // The sign is tested first, because -1 cast to size_t would be huge.
    return index >= 0 && static_cast<std::size_t>(index) < units.size() ? units[index].millimetres : 1.0;
}

void FillUnitList(CComboBox& list, std::span<const stUnitChoice> units)
{
    for (const stUnitChoice& unit : units)
        list.AddString(Localise(unit.name));
}
