#pragma once
// A binary stream over a growable byte array in memory: the scene stream of a copy or an undo
// step, the stand-in for a storage stream, and the way tests and the fuzzer feed bytes in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"

class cMemoryBinStream : public IBinStream
{
public:
    // An empty stream opened for writing.
    cMemoryBinStream() = default;
    // A stream over a copy of the bytes, positioned at 0, for reading.
    cMemoryBinStream(const void* bytes, std::size_t size);
    explicit cMemoryBinStream(std::vector<std::uint8_t> bytes);
    ~cMemoryBinStream() override = default;

    // False for a short read (the bytes that were there are copied and the position moves past
    // them); done receives the count copied.
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) override;
    // Overwrites and grows the array from the position; false when it cannot grow.
    bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override;
    bool Rewind() override;
    std::uint64_t Tell() override { return m_Position; }
    // Within [0, size] only: from the start, or back from the end when fromStart is false.
    bool Seek(std::uint64_t position, bool fromStart) override;
    bool IsEOF() override { return m_Position >= m_Bytes.size(); }
    bool IsWriting() override { return m_Writing; }

    const std::vector<std::uint8_t>& GetBytes() const { return m_Bytes; }
    std::vector<std::uint8_t> TakeBytes();

private:
    std::vector<std::uint8_t> m_Bytes;
    std::size_t m_Position = 0;
    bool m_Writing = true;
};
