#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads a text stream line by line in large blocks. Lines end at LF; a CR before the LF is
// dropped, so LF and CR LF files read alike. A line longer than MaxLineLength keeps its first
// MaxLineLength characters and the rest is skipped, so no input makes the reader hold more than a
// block and one line. The block starts at FirstBlockSize and doubles up to BlockSize while the
// stream fills it, so a small file does not set up a large block.
class cTextLineReader
{
public:
    static constexpr size_t FirstBlockSize = 1 << 16;
    static constexpr size_t BlockSize = 1 << 20;
    static constexpr size_t MaxLineLength = 4096;

    explicit cTextLineReader(std::FILE* file) : m_File(file), m_Block(FirstBlockSize) {}

    // The next line without its line end; false at the end of the stream. The view stays valid
    // until the next call.
    bool ReadLine(std::string_view& line);
    // Bytes consumed so far, line ends included.
    uint64_t GetBytesRead() const { return m_BytesRead; }

private:
    bool Fill();

    std::FILE* m_File;
    std::vector<char> m_Block;
    size_t m_Begin = 0;
    size_t m_End = 0;
    bool m_AtEnd = false;
    std::string m_Line;
    uint64_t m_BytesRead = 0;
};
