/*
 * Feeds a PLY body through one block and takes no more than the announced number of bytes from the
 * stream. The unread buffered bytes are block_[pos_, end_), and streamLeft_ counts those still in
 * the stream. Ensure and CopyTo serve binary data, the token and line functions ASCII, where the
 * loops here take over from the inline fast paths at a block's edge. Refill may move the buffered
 * bytes, so indices and pointers into the block do not survive it.
 */
#include "platform/ply/plybytesource.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tinyply
{
namespace
{

[[noreturn]] void Truncated()
{
    throw std::runtime_error("PLY body: the file ends before the data the header declares");
}

} // namespace

// The block is never larger than the body: 100 bytes of body allocate 100 bytes, not 256 KiB.
PlyByteSource::PlyByteSource(std::istream& is, uint64_t bytes)
    : is_(is), streamLeft_(bytes), block_(size_t(std::min<uint64_t>(bytes, kBlockBytes)))
{
}

void PlyByteSource::ReadFromStream(uint8_t* dst, size_t n)
{
    is_.read(reinterpret_cast<char*>(dst), std::streamsize(n));
    if (size_t(is_.gcount()) != n)
        Truncated();
    streamLeft_ -= n;
}

void PlyByteSource::Refill()
{
    if (pos_ > 0)
    {
        std::memmove(block_.data(), block_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    const size_t room = block_.size() - end_;
    const size_t n = size_t(std::min<uint64_t>(room, streamLeft_));
    if (n == 0)
        return;
    ReadFromStream(block_.data() + end_, n);
    end_ += n;
}

const uint8_t* PlyByteSource::Ensure(size_t n)
{
    if (end_ - pos_ >= n)
        return block_.data() + pos_;
    if (n > Remaining())
        Truncated();
    if (block_.size() < n)
    {
        // Only a row or list larger than a block gets here; n is bounded by the body's own length.
        if (pos_ > 0)
        {
            std::memmove(block_.data(), block_.data() + pos_, end_ - pos_);
            end_ -= pos_;
            pos_ = 0;
        }
        // With the unread bytes at the front, n bytes of space hold the whole request, and the
        // check against Remaining() means Refill can complete it.
        block_.resize(n);
    }
    Refill();
    return block_.data() + pos_;
}

void PlyByteSource::CopyTo(uint8_t* dst, uint64_t n)
{
    // Checked before anything moves. The skip loop below would otherwise never end, as Refill adds
    // nothing once the stream's share is used up.
    if (n > Remaining())
        Truncated();
    const size_t buffered = std::min<uint64_t>(n, end_ - pos_);
    if (dst != nullptr)
        std::memcpy(dst, block_.data() + pos_, buffered);
    // With 300 bytes buffered and n = 1000, 300 come from the block and 700 from the stream.
    pos_ += buffered;
    n -= buffered;
    if (n == 0)
        return;
    if (dst != nullptr)
    {
        ReadFromStream(dst + buffered, size_t(n));
        return;
    }
    while (n > 0)
    {
        Refill();
        const size_t step = std::min<uint64_t>(n, end_ - pos_);
        pos_ += step;
        n -= step;
    }
}

bool PlyByteSource::SkipToToken(bool acrossLines)
{
    for (;;)
    {
        while (pos_ < end_ && IsAsciiSpace(block_[pos_]) && (acrossLines || !IsAsciiLineBreak(block_[pos_])))
            ++pos_;
        // Stopped at a token's first byte, or at the line break that ends an in-line search.
        if (pos_ < end_)
            return !IsAsciiSpace(block_[pos_]);
        if (streamLeft_ == 0)
            return false;
        Refill();
    }
}

bool PlyByteSource::NextTokenAcrossBlocks(std::string_view& token, bool acrossLines)
{
    if (!SkipToToken(acrossLines))
        return false;
    token = TakeToken();
    return true;
}

void PlyByteSource::SkipLineAcrossBlocks()
{
    for (;;)
    {
        while (pos_ < end_ && !IsAsciiLineBreak(block_[pos_]))
            ++pos_;
        if (pos_ < end_)
        {
            ++pos_;
            return;
        }
        if (streamLeft_ == 0)
            return;
        Refill();
    }
}

std::string_view PlyByteSource::TakeToken()
{
    size_t length = 0;
    for (;;)
    {
        const size_t start = pos_;
        while (pos_ < end_ && !IsAsciiSpace(block_[pos_]))
            ++pos_;
        const size_t run = pos_ - start;
        if (length + run > kMaxToken)
            throw std::runtime_error("PLY body: ASCII value longer than 256 characters");
        // Copied because Refill overwrites the block: "12" at its end and ".5" in the next join
        // here to "12.5".
        std::memcpy(token_ + length, block_.data() + start, run);
        length += run;
        if (pos_ < end_ || streamLeft_ == 0)
            break;
        Refill();
    }
    return std::string_view(token_, length);
}

} // namespace tinyply
