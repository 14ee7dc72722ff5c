#pragma once
#include <string>

// The folder of the add-in module with a trailing backslash; empty when the module's handle
// cannot be had.
std::wstring GetModuleDirectory();
