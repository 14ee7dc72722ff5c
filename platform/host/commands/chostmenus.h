#pragma once
// The application's menus of the older kind, kept per add-in cookie: toolbars and their buttons,
// context-menu items and icons, and the file types the File Open command offers.
#include "platform/host/commands/stcommanditem.h"

#include <string>
#include <vector>

struct stToolbar
{
    long cookie = 0;
    long id = 0;
    std::wstring title;
    std::wstring smallBitmap;
    std::wstring largeBitmap;
    long documentTypes = 0;
    bool shown = false;
    std::vector<stCommandItem> buttons;
};

struct stPopupItem
{
    long cookie = 0;
    long documentType = 0;
    long selectType = 0;
    // The item's text: the part after the last '@' is the item, what is before it the submenu.
    stCommandItem item;
    std::vector<std::wstring> images; // context-menu icons only
    bool icon = false;
};

struct stFileOpenItem
{
    long cookie = 0;
    std::wstring method;
    std::wstring description;
    std::wstring extension; // as given, e.g. "*.e57" or "e57"
};

class cHostMenus
{
public:
    long AddToolbar(stToolbar toolbar);
    stToolbar* Toolbar(long cookie, long id);
    bool RemoveToolbar(long cookie, long id);
    void AddPopupItem(stPopupItem item) { m_Popups.push_back(std::move(item)); }
    // False when the same method and extension are registered already.
    bool AddFileOpenItem(stFileOpenItem item);
    bool RemoveFileOpenItem(long cookie, const std::wstring& method, const std::wstring& extension);
    // The item for a file's extension (compared without regard to case; "*." and "." ignored; an
    // item's extension may be a list separated by ';').
    const stFileOpenItem* FileOpenItemFor(const std::wstring& path) const;
    // Drops everything an add-in made (when it is unloaded).
    void RemoveAll(long cookie);

    const std::vector<stToolbar>& Toolbars() const { return m_Toolbars; }
    const std::vector<stPopupItem>& Popups() const { return m_Popups; }
    const std::vector<stFileOpenItem>& FileOpenItems() const { return m_FileOpen; }

private:
    std::vector<stToolbar> m_Toolbars;
    std::vector<stPopupItem> m_Popups;
    std::vector<stFileOpenItem> m_FileOpen;
    long m_NextToolbarId = 1;
};

// An extension without "*." or "." and in lower case.
std::wstring NormalisedExtension(const std::wstring& extension);
