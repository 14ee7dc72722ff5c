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

#include "tests/support/scratchfolder.h"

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

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
