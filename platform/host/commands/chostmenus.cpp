/*
 * Keeps the menus and file types of add-ins in three flat lists, each entry tagged with the cookie
 * of its owner. Removal matches on that cookie, so one add-in cannot take away what another made,
 * and RemoveAll sweeps an owner out of all three. Extensions are compared through
 * NormalisedExtension, so different spellings meet in one form.
 */
#include "platform/host/commands/chostmenus.h"

#include <algorithm>
#include <cwctype>

std::wstring NormalisedExtension(const std::wstring& extension)
{
    // A filter ("Scans (*.e57)|*.e57") names its extension last.
    std::wstring e =
        extension.substr(extension.find_last_of(L'|') == std::wstring::npos ? 0 : extension.find_last_of(L'|') + 1);
    // At most one prefix goes: "*.E57" and ".E57" both end as "e57".
    if (e.rfind(L"*.", 0) == 0)
        e.erase(0, 2);
    else if (!e.empty() && e[0] == L'.')
        e.erase(0, 1);
    std::transform(e.begin(), e.end(), e.begin(), [](wchar_t c) { return std::towlower(static_cast<wint_t>(c)); });
    return e;
}

long cHostMenus::AddToolbar(stToolbar toolbar)
{
    // The counter only goes up, so the id of a removed toolbar is not given to a later one; an id
    // set by the caller is overwritten.
    toolbar.id = m_NextToolbarId++;
    m_Toolbars.push_back(std::move(toolbar));
    return m_Toolbars.back().id;
}

stToolbar* cHostMenus::Toolbar(long cookie, long id)
{
    // The pointer leads into the vector, so it must not be kept past a call that adds or removes
    // toolbars.
    for (stToolbar& toolbar : m_Toolbars)
        if (toolbar.cookie == cookie && toolbar.id == id)
            return &toolbar;
    return nullptr;
}

bool cHostMenus::RemoveToolbar(long cookie, long id)
{
    const auto at = std::find_if(m_Toolbars.begin(), m_Toolbars.end(),
                                 [&](const stToolbar& t) { return t.cookie == cookie && t.id == id; });
    if (at == m_Toolbars.end())
        return false;
    m_Toolbars.erase(at);
    return true;
}

bool cHostMenus::AddFileOpenItem(stFileOpenItem item)
{
    const std::wstring extension = NormalisedExtension(item.extension);
    for (const stFileOpenItem& existing : m_FileOpen)
        if (existing.method == item.method && NormalisedExtension(existing.extension) == extension)
            return false;
    m_FileOpen.push_back(std::move(item));
    return true;
}

bool cHostMenus::RemoveFileOpenItem(long cookie, const std::wstring& method, const std::wstring& extension)
{
    const std::wstring wanted = NormalisedExtension(extension);
    const auto at = std::find_if(m_FileOpen.begin(), m_FileOpen.end(), [&](const stFileOpenItem& item) {
        return item.cookie == cookie && item.method == method && NormalisedExtension(item.extension) == wanted;
    });
    if (at == m_FileOpen.end())
        return false;
    m_FileOpen.erase(at);
    return true;
}

const stFileOpenItem* cHostMenus::FileOpenItemFor(const std::wstring& path) const
{
    const std::size_t dot = path.find_last_of(L'.');
    // A dot in a folder name is no extension: in "scans.old/part" a separator follows the last
    // dot.
    if (dot == std::wstring::npos || path.find_first_of(L"/\\", dot) != std::wstring::npos)
        return nullptr;
    const std::wstring extension = NormalisedExtension(path.substr(dot));
    for (const stFileOpenItem& item : m_FileOpen)
    {
        // An item may list several extensions separated by ';' ("e57;E57").
        std::size_t from = 0;
        // For "e57;xyz" the pieces run from 0 to 3 and from 4 to 7; then from is 8, past the size
        // of 7, and the loop ends.
        for (std::size_t end = 0; from <= item.extension.size(); from = end + 1)
        {
            end = std::min(item.extension.find(L';', from), item.extension.size());
            if (NormalisedExtension(item.extension.substr(from, end - from)) == extension)
                return &item;
        }
    }
    return nullptr;
}

void cHostMenus::RemoveAll(long cookie)
{
    std::erase_if(m_Toolbars, [&](const stToolbar& t) { return t.cookie == cookie; });
    std::erase_if(m_Popups, [&](const stPopupItem& p) { return p.cookie == cookie; });
    std::erase_if(m_FileOpen, [&](const stFileOpenItem& f) { return f.cookie == cookie; });
}
