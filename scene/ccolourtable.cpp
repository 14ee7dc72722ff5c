/*
 * Appends, finds, loads and saves a list of colour items; an item must be registered before
 * LoadColours or SaveColours runs, because both walk only the items present at that moment.
 */
#include "scene/ccolourtable.h"

#include "appservices/cregistrysettings.h"

void cColourTable::RegisterColour(std::uint32_t id, const wchar_t* label, const wchar_t* name, COLORREF initial,
                                  COLORREF defaultColour)
{
    m_Items.push_back({id, defaultColour, initial, label ? label : L"", name ? name : L""});
}

COLORREF* cColourTable::FindColour(std::uint32_t id)
{
    // The answer points into the vector, so a later RegisterColour that makes it grow leaves the
    // pointer dangling.
    for (stColourItem& item : m_Items)
        if (item.id == id)
            return &item.current;
    return m_Items.empty() ? nullptr : &m_Items.front().current;
}

void cColourTable::LoadColours()
{
    if (!m_pStore)
        return;
    const wchar_t* subKey = m_SubKey.empty() ? nullptr : m_SubKey.c_str();
    for (stColourItem& item : m_Items)
    {
        // A text that does not parse keeps the default too.
        std::int32_t value = static_cast<std::int32_t>(item.defaultColour);
        item.current =
            m_pStore->GetInt(subKey, item.name.c_str(), value) ? static_cast<COLORREF>(value) : item.defaultColour;
    }
}

void cColourTable::SaveColours() const
{
    if (!m_pStore)
        return;
    const wchar_t* subKey = m_SubKey.empty() ? nullptr : m_SubKey.c_str();
    // The cast keeps the packed bits: RGB(255, 128, 0) is 0x000080FF and goes out as 33023.
    for (const stColourItem& item : m_Items)
        m_pStore->SetInt(subKey, item.name.c_str(), static_cast<std::int32_t>(item.current));
}
