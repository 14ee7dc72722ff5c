#pragma once
// Small STL fixtures built in memory and written to a per-test scratch folder.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct stTestFacet
{
    float corners[3][3];
};

// A binary STL: the given header text, a count (the number of facets unless given), the records
// with a zero normal and a zero attribute word.
inline std::string BinaryStl(const std::vector<stTestFacet>& facets, int64_t count = -1,
                             const std::string& header = "test")
{
    std::string bytes(84, '\0');
    std::memcpy(bytes.data(), header.data(), std::min<size_t>(header.size(), 80));
    const uint32_t n = count < 0 ? static_cast<uint32_t>(facets.size()) : static_cast<uint32_t>(count);
    std::memcpy(bytes.data() + 80, &n, 4);
    for (const stTestFacet& f : facets)
    {
        char record[50] = {};
        std::memcpy(record + 12, f.corners, 36);
        bytes.append(record, 50);
    }
    return bytes;
}

// A scratch folder of its own for each test, removed afterwards.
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
        m_Path = std::filesystem::temp_directory_path() / ("zyldor_fileformats3d_" + name);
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

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
