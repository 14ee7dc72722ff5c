#pragma once
// The host's record of the calls whose effect is only seen on screen (redraws, graphics extents,
// the modified flag, view updates) and of the calls it makes into add-ins (connection, callbacks,
// events, macro-feature rebuilds), so that a test can check the exact sequence a caller made.
//
// Entries read "Interface::Method(arguments)" with the arguments as text; one log per application.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class cCallLog
{
public:
    void Record(std::wstring entry);
    std::vector<std::wstring> Entries() const;
    // How many entries equal `entry`.
    std::size_t Count(const std::wstring& entry) const;
    void Clear();

private:
    mutable std::mutex m_Mutex;
    std::vector<std::wstring> m_Entries;
};
