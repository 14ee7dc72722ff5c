#pragma once
// Each test gets its own registry store file and starts as a fresh process would.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win32/registry.h"

class TempRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zyldor-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        ::setenv("ZYLDOR_REGISTRY_FILE", (m_Folder / "registry.dat").c_str(), 1);
        RegResetStandIn();
    }
    void TearDown() override
    {
        RegResetStandIn();
        ::unsetenv("ZYLDOR_REGISTRY_FILE");
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // What a new process would see.
    static void Restart() { RegResetStandIn(); }

    std::filesystem::path m_Folder;
};
