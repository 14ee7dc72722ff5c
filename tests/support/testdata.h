#pragma once
// Fixture files that travel with the repository (tests/data). A missing fixture is a failure of
// the test that wants it, never a skip, so a clean clone either runs every file-based test or says
// which file is gone.

#include <filesystem>
#include <stdexcept>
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

} // namespace testdata
