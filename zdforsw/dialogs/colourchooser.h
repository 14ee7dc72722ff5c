#pragma once
// The standard colour chooser as the add-in's dialogs open it: the full custom-colour panel open
// and the current colour preset.
#include "platform/mfc/controls.h"

#include <optional>

class CWnd;

// The chosen colour after OK; nothing after Cancel.
std::optional<COLORREF> ChooseColour(COLORREF current, CWnd* parent);
