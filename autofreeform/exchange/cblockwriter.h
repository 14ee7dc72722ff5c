#pragma once
// Little-endian binary output of the exchange files, gathered in blocks before each write. Every
// failure (open, write, close) is remembered, so a writer checks once at the end and a full disk
// never passes for a written file.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class cBlockWriter
{
public:
    // Creates (or empties) the file for binary writing.
    explicit cBlockWriter(const std::wstring& path);
    ~cBlockWriter();
    cBlockWriter(const cBlockWriter&) = delete;
    cBlockWriter& operator=(const cBlockWriter&) = delete;

    bool IsOpen() const { return m_File != nullptr; }
    void PutBytes(const void* data, std::size_t size);
    void PutText(std::string_view text) { PutBytes(text.data(), text.size()); }
    void PutU8(std::uint8_t value) { PutBytes(&value, 1); }
    void PutU32(std::uint32_t value);
    void PutI32(std::int32_t value) { PutU32(std::uint32_t(value)); }
    void PutF32(float value);
    // Writes what is gathered and closes the file; true when the file was opened and every byte
    // reached it.
    bool Close();

private:
    void Flush();

    std::FILE* m_File = nullptr;
    std::vector<char> m_Block;
    bool m_Failed = false;
};
