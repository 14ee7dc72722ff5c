// The session's actions on what surrounds a run: the environment the add-in's helper programs see,
// what they leave in the process table and in folders, and the registry's values.
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/registry.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

namespace
{

// The processes (not yet ended) whose command name is `name` and whose working folder is ours: the
// programs this session started, and their helpers even when their parent is gone, but not those
// of other runs elsewhere on the machine.
std::size_t CountProcesses(const std::string& name)
{
    std::size_t count = 0;
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::current_path(ignored);
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored))
    {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "PID (COMM) STATE ...": the name may hold blanks and parentheses, the state follows the last ')'.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open || close + 2 >= line.size())
            continue;
        const char state = line[close + 2];
        if (line.substr(open + 1, close - open - 1) != name.substr(0, 15) || state == 'Z' || state == 'X')
            continue;
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path() / "cwd", unreadable) == here && !unreadable)
            ++count;
    }
    return count;
}

} // namespace

bool cHostSession::Environment(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n != 2 && n != 3)
        return WrongArguments(error, w[0]);
    if (n == 3)
        setenv(w[1].c_str(), w[2].c_str(), 1);
    else
        unsetenv(w[1].c_str());
    m_Out << "environment: " << w[1] << (n == 3 ? "=" + w[2] : " unset") << "\n";
    return true;
}

bool cHostSession::TempFolder(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    const std::filesystem::path folder = PathOf(w[1]);
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed)
        return Fail(error, "cannot make " + folder.string() + ": " + failed.message());
    setenv("TMPDIR", folder.c_str(), 1);
    m_Out << "temp-folder: " << w[1] << "\n";
    return true;
}

bool cHostSession::Processes(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    m_Out << "processes: " << w[1] << " " << CountProcesses(w[1]) << "\n";
    return true;
}

bool cHostSession::Folder(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    const std::filesystem::path folder = PathOf(w[1]);
    std::error_code failed;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        names.insert(entry.path().filename().string());
    if (failed)
        return Fail(error, "cannot list " + folder.string() + ": " + failed.message());
    m_Out << "folder: " << w[1] << " " << names.size() << " entries\n";
    for (const std::string& name : names)
        m_Out << "entry: " << name << "\n";
    return true;
}

bool cHostSession::RegistrySet(const tWords& w, std::string& error)
{
    if (w.size() != 4)
        return WrongArguments(error, w[0]);
    // A value under HKEY_CURRENT_USER as text, as the user would set it in the registry editor.
    const std::wstring key = Utf8ToWide(w[1]), name = Utf8ToWide(w[2]), value = Utf8ToWide(w[3]);
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS)
        return Fail(error, "cannot open the registry key " + w[1]);
    const LSTATUS set = RegSetValueExW(opened, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
    if (set != ERROR_SUCCESS)
        return Fail(error, "cannot set " + w[2] + " under " + w[1]);
    m_Out << "registry: " << w[1] << " " << w[2] << " = " << w[3] << "\n";
    return true;
}
