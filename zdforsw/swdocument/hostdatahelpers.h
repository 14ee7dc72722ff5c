#pragma once
// Small helpers for the data the add-in exchanges with the host and its own files.

#include <string>

// The folder of the add-in module with a trailing backslash; empty when the module's handle
// cannot be had.
std::wstring GetModuleDirectory();
