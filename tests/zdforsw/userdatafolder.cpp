// Every test of the add-in runs with a per-user data folder of its own, so the image files the
// add-in writes at connection never reach the real user's folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace
{

class cUserDataFolder : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_Path = std::filesystem::temp_directory_path() / ("zyldor_userdata_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Path);
        ::setenv("XDG_DATA_HOME", m_Path.c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_Path, ignored);
    }

private:
    std::filesystem::path m_Path;
};

[[maybe_unused]] ::testing::Environment* const g_UserDataFolder =
    ::testing::AddGlobalTestEnvironment(new cUserDataFolder);

} // namespace
