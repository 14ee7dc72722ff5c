#pragma once
// Fixture files that travel with the repository (tests/data). A missing fixture is a failure of
// the test that wants it, never a skip, so a clean clone either runs every file-based test or says
// which file is gone.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testdata
{
// The path of tests/data/`relative` (a file or a folder); throws (GoogleTest reports it as a failure) when absent.
inline std::filesystem::path File(std::string_view relative)
{
    const std::filesystem::path path = std::filesystem::path(ZYLDOR_TEST_DATA) / relative;
    if (!std::filesystem::exists(path))
        throw std::runtime_error("missing test fixture " + path.string());
    return path;
}

// The bytes of the fixture file, checked as File does.
inline std::string Read(std::string_view relative)
{
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace testdata
