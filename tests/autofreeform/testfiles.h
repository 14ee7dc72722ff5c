#pragma once
// Files of the automatic freeform tests: whole files as bytes, written from bytes, and little-endian
// words, all in a scratch folder of the test's own.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appkernel/fileformatslib/3d/filepath.h"

inline std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(NativePath(path.c_str()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream(NativePath(path.c_str()), std::ios::binary | std::ios::trunc) << bytes;
}

template <typename T>
void AppendWord(std::string& bytes, T value)
{
    static_assert(sizeof(T) == 4);
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}

inline std::string Words(std::initializer_list<std::uint32_t> words)
{
    std::string bytes;
    for (std::uint32_t w : words)
        AppendWord(bytes, w);
    return bytes;
}
