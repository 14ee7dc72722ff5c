#pragma once
// Named display colours kept in the registry: each item has an id by which the scene finds it, a
// label for the user, a registry value name, a default and the value in use. Colours are stored
// as "%d" text of the COLORREF under the table's sub-key. Without a store nothing is read or
// written and the items keep their initial values.
#include <cstdint>
#include <string>
#include <vector>

#include "appservices/gditypes.h"

class cRegistrySettings;

class cColourTable
{
public:
    struct stColourItem
    {
        std::uint32_t id;
        COLORREF defaultColour;
        COLORREF current;
        std::wstring label; // already translated
        std::wstring name;  // registry value name
    };

    explicit cColourTable(cRegistrySettings* store) : m_pStore(store) {}

    void SetSubKey(const wchar_t* subKey) { m_SubKey = subKey ? subKey : L""; }
    const std::wstring& GetSubKey() const { return m_SubKey; }

    // Appends an item with current = initial.
    void RegisterColour(std::uint32_t id, const wchar_t* label, const wchar_t* name, COLORREF initial,
                        COLORREF defaultColour);
    // The current colour of the first item with that id; of the first item when none has it; null
    // for an empty table.
    COLORREF* FindColour(std::uint32_t id);

    // Each item: the stored integer when there is one, else its default.
    void LoadColours();
    void SaveColours() const;

    std::size_t GetItemCount() const { return m_Items.size(); }
    stColourItem& GetItem(std::size_t i) { return m_Items[i]; }
    const stColourItem& GetItem(std::size_t i) const { return m_Items[i]; }

private:
    cRegistrySettings* m_pStore;
    std::vector<stColourItem> m_Items;
    std::wstring m_SubKey;
};
