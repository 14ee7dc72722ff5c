#include "platform/mfc/resources.h"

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

const std::wstring* cResourceTables::FindString(UINT id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? nullptr : &it->second;
}

const stDialogTemplate* cResourceTables::FindDialog(UINT id) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second;
}
