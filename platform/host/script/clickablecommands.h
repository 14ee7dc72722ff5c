#pragma once
// What a script's `click` takes: the names of the commands an add-in gave the host (its group and
// flyout items, toolbar buttons and context-menu items), and the one command a shorter name a
// user types stands for.
#include "platform/host/application/csldworks.h"

#include <string>
#include <vector>

// The names of the add-in's commands in the host's order (groups, flyouts, toolbars, context
// menus), each once; a context-menu item by its label, the part after its submenu's '@'.
std::vector<std::wstring> ClickableNames(cSldWorks& app, long cookie);

// The full name of the one command of any add-in whose name begins with the typed words ("About"
// for "About v0.1.0"), compared without case; empty when no command or more than one does.
std::wstring CommandByLeadingWords(cSldWorks& app, const std::wstring& typed);
