#include "autofreeform/runner/cremesherworkfolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "platform/win32/files.h"

cRemesherWorkFolder::cRemesherWorkFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        return;
    std::string pattern = NativePath(base) + "zyldor-remesh-XXXXXX";
    if (mkdtemp(pattern.data()))
        m_Path = WideFromUtf8(pattern.c_str()) + L"/";
}

cRemesherWorkFolder::~cRemesherWorkFolder()
{
    if (m_Path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(NativePath(m_Path.c_str())), ignored);
}
