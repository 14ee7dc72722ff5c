#pragma once
// The values an enable-state callback writes for the host's command bar, and the one way to write
// them: the host may pass no status, and the callback answers S_OK whatever it wrote.
#include "platform/win32/windows.h"

constexpr long kCommandDisabled = 0;
constexpr long kCommandEnabled = 1;
// Enabled and shown checked (toggles).
constexpr long kCommandChecked = 3;
// The context-menu item or icon is not offered.
constexpr long kCommandNotOffered = 4;

inline HRESULT SetCommandState(long* status, long value)
{
    if (status)
        *status = value;
    return S_OK;
}
