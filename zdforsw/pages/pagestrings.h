#pragma once
// The module's own string table entries that page controls carry as they stand, untranslated
// (captions and tips the host shows for controls without a text of their own).
#include <string>

#include "platform/win32/windows.h"

enum ePageStringId : UINT
{
    kStringEmptyNumberCaption = 120,
    kStringEmptyComboCaption = 121,
    kStringNumberTip = 129,
    kStringEmptyComboTip = 132,
};

// The entry's text, the table registered first; empty for an id without an entry.
std::wstring ModuleString(UINT id);
