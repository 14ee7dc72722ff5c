/*
 * Keeps strings, dialog templates and bitmaps in one shared object that is made on first use. Each
 * kind has a map of its own, and one mutex guards all three, for adding as well as for finding.
 */
#include "platform/mfc/resources.h"

namespace
{

// Gives the address of the map's own entry, not a copy; std::map leaves its entries in place when
// others are added. The callers hold m_mutex.
template <typename Table>
const typename Table::mapped_type* Lookup(const Table& table, UINT id)
{
    const auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

} // namespace

cResourceTables& cResourceTables::Instance()
{
    static cResourceTables tables;
    return tables;
}

void cResourceTables::AddString(UINT id, std::wstring text)
{
    std::lock_guard lock(m_mutex);
    m_strings[id] = std::move(text);
}

void cResourceTables::AddDialog(UINT id, stDialogTemplate dialog)
{
    std::lock_guard lock(m_mutex);
    m_dialogs[id] = std::move(dialog);
}

void cResourceTables::AddBitmap(UINT id, std::vector<std::uint8_t> bmpFile)
{
    std::lock_guard lock(m_mutex);
    m_bitmaps[id] = std::move(bmpFile);
}

const std::wstring* cResourceTables::FindString(UINT id) const
{
    std::lock_guard lock(m_mutex);
    return Lookup(m_strings, id);
}

const stDialogTemplate* cResourceTables::FindDialog(UINT id) const
{
    std::lock_guard lock(m_mutex);
    return Lookup(m_dialogs, id);
}

const std::vector<std::uint8_t>* cResourceTables::FindBitmap(UINT id) const
{
    std::lock_guard lock(m_mutex);
    return Lookup(m_bitmaps, id);
}
