#pragma once
// A scratch folder of its own for each test (named after the test and the process, so that two
// test runs at once never share one), removed afterwards.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

class cScratchFolder
{
public:
    cScratchFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_Path = std::filesystem::temp_directory_path() / ("zyldor_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~cScratchFolder() { std::filesystem::remove_all(m_Path); }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_Path / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::filesystem::path Path(const std::string& name) const { return m_Path / name; }
    const std::filesystem::path& Folder() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};
