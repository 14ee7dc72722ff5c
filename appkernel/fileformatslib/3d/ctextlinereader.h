#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads a text stream line by line in large blocks. Lines end at LF, CR LF or a CR alone, so
// files from every system read alike. A line longer than MaxLineLength keeps its first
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
    // Where the next CR and LF lie in the block at or behind the read position (the block's end for
    // none), searched again only once the read position passes them.
    size_t NextInBlock(char c, size_t& cached);

    std::FILE* m_File;
    std::vector<char> m_Block;
    size_t m_Begin = 0;
    size_t m_End = 0;
    bool m_AtEnd = false;
    std::string m_Line;
    static constexpr size_t kUnknown = ~size_t(0);
    size_t m_CarriageReturn = kUnknown;
    size_t m_LineFeed = kUnknown;
    // A CR ended the last block: an LF that opens the next one belongs to it.
    bool m_SkipLineFeed = false;
    uint64_t m_BytesRead = 0;
};
