#pragma once
// The add-in's resources compiled in as tables: the string table, the dialog templates (each a
// caption and its list of controls) and the bitmaps (each the bytes of a .bmp file). The add-in registers its tables at start-up; dialogs and
// LoadString read them. Registering an id again replaces the entry.
#include "platform/win32/windows.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

enum class eControlKind
{
    Static,
    Edit,
    PushButton,
    CheckBox,
    RadioButton,
    ComboBox,
    ListBox,
    Progress,
};

struct stControlTemplate
{
    int id = 0;
    eControlKind kind = eControlKind::Static;
    std::wstring text;
    bool ownerDraw = false;
    // A radio button that starts a new group (the first of each group).
    bool groupStart = false;
};

struct stDialogTemplate
{
    std::wstring caption;
    std::vector<stControlTemplate> controls;
};

class cResourceTables
{
public:
    static cResourceTables& Instance();

    void AddString(UINT id, std::wstring text);
    void AddDialog(UINT id, stDialogTemplate dialog);
    void AddBitmap(UINT id, std::vector<std::uint8_t> bmpFile);
    // Null when the id has no entry. Entries are never removed, so the pointers stay valid.
    const std::wstring* FindString(UINT id) const;
    const stDialogTemplate* FindDialog(UINT id) const;
    const std::vector<std::uint8_t>* FindBitmap(UINT id) const;

private:
    mutable std::mutex m_mutex;
    std::map<UINT, std::wstring> m_strings;
    std::map<UINT, stDialogTemplate> m_dialogs;
    std::map<UINT, std::vector<std::uint8_t>> m_bitmaps;
};
