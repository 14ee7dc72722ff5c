/*
 * Gathers the names under which an add-in's commands can be clicked, and resolves a shortened name
 * to a full one. ClickableNames walks the add-in's own commands, then the toolbars and popups that
 * carry its cookie. CommandByLeadingWords runs it for each add-in and accepts a single distinct
 * match.
 */
#include "platform/host/script/clickablecommands.h"

#include <algorithm>
#include <cwctype>

namespace
{

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

void AddOnce(std::vector<std::wstring>& names, const std::wstring& name)
{
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

std::vector<std::wstring> ClickableNames(cSldWorks& app, long cookie)
{
    std::vector<std::wstring> names;
    if (stAddIn* addIn = app.AddIns().Find(cookie); addIn && addIn->commands)
        for (const stCommandItem* item : addIn->commands->Commands())
            AddOnce(names, item->name);
    for (const stToolbar& toolbar : app.Menus().Toolbars())
        if (toolbar.cookie == cookie)
            for (const stCommandItem& button : toolbar.buttons)
                AddOnce(names, button.name);
    for (const stPopupItem& popup : app.Menus().Popups())
        if (popup.cookie == cookie)
        {
            // Only the last '@' counts: "Tools@Scan@Align" gives "Align".
            const std::size_t at = popup.item.name.find_last_of(L'@');
            AddOnce(names, at == std::wstring::npos ? popup.item.name : popup.item.name.substr(at + 1));
        }
    return names;
}

std::wstring CommandByLeadingWords(cSldWorks& app, const std::wstring& typed)
{
    // The added space makes the match end at a word: "about" finds "About v0.1.0" but neither
    // "Aboutness" nor a plain "About".
    const std::wstring prefix = Lower(typed) + L" ";
    std::vector<std::wstring> found;
    for (stAddIn& addIn : app.AddIns().All())
        for (const std::wstring& name : ClickableNames(app, addIn.cookie))
            if (Lower(name).starts_with(prefix))
                AddOnce(found, name);
    // Equal names were merged by AddOnce, so two add-ins sharing one name still give one match.
    return found.size() == 1 ? found.front() : std::wstring();
}
