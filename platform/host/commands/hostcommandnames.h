#pragma once
// The host's own menu commands that a user names (Edit > Undo, Redo and Delete, Insert > Sketch),
// with the numbers the host hands the add-ins for them in CommandOpenPreNotify.
#include <optional>
#include <string>

// The number of the host command of that name ("Undo", "Redo", "Delete", "Sketch"), compared
// without case; none for a name the host has no command of.
std::optional<long> HostCommandByName(const std::wstring& name);

// The names HostCommandByName knows, comma separated, for a message.
std::wstring HostCommandNames();
