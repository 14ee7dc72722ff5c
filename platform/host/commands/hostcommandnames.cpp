/*
 * Maps command names to numbers through one small table, which both functions walk from the top,
 * so a new row is at once found by name and listed in the message.
 */
#include "platform/host/commands/hostcommandnames.h"

#include "platform/host/application/csldworks.h"
#include "platform/mfc/afxstr.h"

#include <utility>

namespace
{

constexpr std::pair<const wchar_t*, long> kCommands[] = {
    {L"Undo", cSldWorks::kEditUndoCommand},
    {L"Redo", cSldWorks::kEditRedoCommand},
    {L"Delete", 16},
    {L"Sketch", 45},
};

} // namespace

std::optional<long> HostCommandByName(const std::wstring& name)
{
    for (const auto& [known, command] : kCommands)
        if (CString(name.c_str()).CompareNoCase(known) == 0)
            return command;
    return std::nullopt;
}

std::wstring HostCommandNames()
{
    std::wstring names;
    // The separator precedes each name but the first: "Undo, Redo, Delete, Sketch".
    for (const auto& [known, command] : kCommands)
        names += (names.empty() ? L"" : L", ") + std::wstring(known);
    return names;
}
