// Block-buffered reading of a PLY body of known length from a stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string_view>
#include <vector>

namespace tinyply
{

// Each byte's class in an ASCII body, looked up once per byte on the readers' hot loops: bit 0
// for the characters that separate values, bit 1 for those that also end a line (CR LF reads as a
// line end and an empty line).
struct AsciiClasses
{
    uint8_t of[256] = {};
    constexpr AsciiClasses()
    {
        for (const char c : {' ', '\t', '\v', '\f'})
            of[uint8_t(c)] = 1;
        of[uint8_t('\n')] = of[uint8_t('\r')] = 3;
    }
};
inline constexpr AsciiClasses kAsciiClasses{};

inline bool IsAsciiSpace(uint8_t c) { return kAsciiClasses.of[c] != 0; }
inline bool IsAsciiLineBreak(uint8_t c) { return kAsciiClasses.of[c] > 1; }

class PlyByteSource
{
public:
    // The body is the next `bytes` bytes of the stream.
    PlyByteSource(std::istream& is, uint64_t bytes);

    // Bytes of the body not consumed yet.
    uint64_t Remaining() const { return uint64_t(end_ - pos_) + streamLeft_; }

    // Pointer to the next n bytes (n <= Remaining(), else throws); valid until the next call.
    const uint8_t* Ensure(size_t n);
    void Advance(size_t n) { pos_ += n; }

    // Moves the next n bytes into dst, or skips them when dst is null; large runs go straight from
    // the stream into dst. Throws when the body holds fewer than n bytes.
    void CopyTo(uint8_t* dst, uint64_t n);

    // Next whitespace-separated token of an ASCII body; false at the end of the body. Throws for a
    // token longer than kMaxToken characters.
    bool NextToken(std::string_view& token) { return NextTokenFrom<true>(token); }
    // The same within the current line: false when the line or the body ends first.
    bool NextTokenInLine(std::string_view& token) { return NextTokenFrom<false>(token); }
    // Moves behind the end of the current line, or to the end of the body.
    void SkipLine()
    {
        // The usual row ends at once: its line break is the next byte.
        if (pos_ < end_ && IsAsciiLineBreak(block_[pos_]))
            ++pos_;
        else
            SkipLineAcrossBlocks();
    }

    static constexpr size_t kBlockBytes = size_t(1) << 18;
    static constexpr size_t kMaxToken = 256;

private:
    void ReadFromStream(uint8_t* dst, size_t n);
    void Refill();
    // The rows' hot path, inline: a token behind a few blanks and ended by a space, all in the
    // block, is handed out in place; anything else goes the way that refills the block.
    template <bool acrossLines>
    bool NextTokenFrom(std::string_view& token)
    {
        size_t p = pos_;
        while (p < end_ && IsAsciiSpace(block_[p]) && (acrossLines || !IsAsciiLineBreak(block_[p])))
            ++p;
        pos_ = p;
        if (p < end_ && IsAsciiSpace(block_[p]))
            return false; // the line ends first
        size_t q = p;
        while (q < end_ && !IsAsciiSpace(block_[q]))
            ++q;
        if (p < end_ && q < end_ && q - p <= kMaxToken)
        {
            token = std::string_view(reinterpret_cast<const char*>(block_.data()) + p, q - p);
            pos_ = q;
            return true;
        }
        return NextTokenAcrossBlocks(token, acrossLines);
    }
    bool NextTokenAcrossBlocks(std::string_view& token, bool acrossLines);
    void SkipLineAcrossBlocks();
    // Moves to the next token, across line ends or within the line; false when the body (or the
    // line) ends first.
    bool SkipToToken(bool acrossLines);
    // The token at the position, which is not a space.
    std::string_view TakeToken();

    std::istream& is_;
    uint64_t streamLeft_;
    std::vector<uint8_t> block_;
    size_t pos_ = 0;
    size_t end_ = 0;
    char token_[kMaxToken];
};

} // namespace tinyply
