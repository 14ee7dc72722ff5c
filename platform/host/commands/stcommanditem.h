#pragma once
// One command a user can click: a command-group or flyout item, a toolbar button, a context-menu
// item or icon. The callbacks are method names on the add-in's dispatch interface.
#include <string>

struct stCommandItem
{
    std::wstring name;
    std::wstring hint;
    std::wstring tooltip;
    long imageIndex = -1;
    std::wstring callback;
    std::wstring enable;
    long userId = 0;
    long options = 0;
    long commandId = -1;
};
