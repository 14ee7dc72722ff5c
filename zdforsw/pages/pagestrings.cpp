/*
 * Looks up the module's strings by id, entering the page controls' captions and tips into the
 * shared resource tables before the first lookup. The once flag keeps that to a single
 * registration, even with several threads asking.
 */
#include "zdforsw/pages/pagestrings.h"

#include <mutex>

#include "platform/mfc/afxstr.h"
#include "platform/mfc/resources.h"

namespace
{
void RegisterPageStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        cResourceTables& tables = cResourceTables::Instance();
        tables.AddString(kStringEmptyNumberCaption, L"EMPTY");
        tables.AddString(kStringEmptyComboCaption, L"EMPTY");
        tables.AddString(kStringNumberTip, L"This control allows you to enter numbers");
        tables.AddString(kStringEmptyComboTip, L"EMPTY");
    });
}
} // namespace

std::wstring ModuleString(UINT id)
{
    RegisterPageStrings();
    CString text;
    return text.LoadString(id) ? text.str() : std::wstring();
}
