#include "platform/host/commands/hostcommandnames.h"

#include "platform/host/application/csldworks.h"

#include <cwctype>
#include <utility>

namespace
{

constexpr std::pair<const wchar_t*, long> kCommands[] = {
    {L"Undo", cSldWorks::kEditUndoCommand},
    {L"Redo", cSldWorks::kEditRedoCommand},
    {L"Delete", 16},
    {L"Sketch", 45},
};

bool SameWithoutCase(const std::wstring& a, const wchar_t* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return i == a.size() && b[i] == L'\0';
}

} // namespace

std::optional<long> HostCommandByName(const std::wstring& name)
{
    for (const auto& [known, command] : kCommands)
        if (SameWithoutCase(name, known))
            return command;
    return std::nullopt;
}

std::wstring HostCommandNames()
{
    std::wstring names;
    for (const auto& [known, command] : kCommands)
        names += (names.empty() ? L"" : L", ") + std::wstring(known);
    return names;
}
