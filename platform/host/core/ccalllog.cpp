/*
 * Appends and reads entries under one mutex, so calls from several threads keep one order.
 */
#include "platform/host/core/ccalllog.h"

#include <algorithm>

void cCallLog::Record(std::wstring entry)
{
    std::lock_guard lock(m_Mutex);
    m_Entries.push_back(std::move(entry));
}

std::vector<std::wstring> cCallLog::Entries() const
{
    std::lock_guard lock(m_Mutex);
    // Copied under the lock, so the caller can walk it while others record.
    return m_Entries;
}

std::size_t cCallLog::Count(const std::wstring& entry) const
{
    std::lock_guard lock(m_Mutex);
    return static_cast<std::size_t>(std::count(m_Entries.begin(), m_Entries.end(), entry));
}

void cCallLog::Clear()
{
    std::lock_guard lock(m_Mutex);
    m_Entries.clear();
}
