#pragma once
// A registry of its own for one test: the store file lives in a fresh temporary folder, and the
// stand-in starts as a fresh process would; both are undone at the end.

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

#include "platform/win32/registry.h"

class cScratchRegistry
{
public:
    cScratchRegistry()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zyldor-registry-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_Folder = pattern;
        ::setenv("ZYLDOR_REGISTRY_FILE", (m_Folder / "registry.dat").c_str(), 1);
        RegResetStandIn();
    }
    ~cScratchRegistry()
    {
        RegResetStandIn();
        ::unsetenv("ZYLDOR_REGISTRY_FILE");
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    cScratchRegistry(const cScratchRegistry&) = delete;
    cScratchRegistry& operator=(const cScratchRegistry&) = delete;

private:
    std::filesystem::path m_Folder;
};
