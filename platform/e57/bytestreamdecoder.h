// Decodes the bytestream of one prototype field (bitPackCodec): integers and scaled integers as
// value - minimum in ceil(log2(maximum - minimum + 1)) bits, LSB first and continuous across
// records and packets; floats as raw little-endian IEEE values. Converts into a SourceDestBuffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/e57/nodeimpl.h"
#include "platform/e57/sourcedestbuffer.h"

namespace e57
{

class BytestreamDecoder
{
public:
    // field is an Integer, ScaledInteger or Float prototype element; path names it for messages.
    BytestreamDecoder(const NodeImpl& field, std::string path, uint64_t recordCount);

    const std::string& path() const { return m_path; }
    // Bits one record takes in the stream; 0 for an integer whose minimum equals its maximum.
    unsigned bitsPerRecord() const { return m_bits; }

    // Sets the buffer that decoded values go to (null: values are skipped). Throws
    // ErrorConversionRequired, ErrorExpectingNumeric for a combination the buffer's flags refuse.
    void attach(const SourceDestBuffer* dest);

    // Appends the next bytes of the stream; bytes beyond what the remaining records need are dropped,
    // so hostile packets cannot grow the queue past the record count.
    void append(const uint8_t* data, size_t size);
    // Records that can be decoded from the bytes at hand.
    uint64_t availableRecords() const;
    // Decodes count records (count <= availableRecords()) into the buffer, starting at its element
    // destIndex. Throws ErrorValueOutOfBounds, ErrorValueNotRepresentable, ErrorReal64TooLarge.
    void decode(size_t count, size_t destIndex);

private:
    enum class Encoding
    {
        Bits,
        Float32,
        Float64
    };
    template <class Dest>
    void decodeInto(size_t count, size_t destIndex);
    template <class Dest, class Fetch>
    void convertLoop(size_t count, Dest* out, size_t stride, Fetch fetch);
    void skip(size_t count);
    uint64_t neededBits() const;

    std::string m_path;
    Encoding m_encoding = Encoding::Bits;
    NodeType m_nodeType;
    unsigned m_bits = 0;
    int64_t m_minimum = 0;
    int64_t m_maximum = 0;
    bool m_checkMaximum = false; // the bit width can hold values above the declared maximum
    double m_scale = 1.0;
    double m_offset = 0.0;
    uint64_t m_recordCount;
    uint64_t m_recordsDecoded = 0;

    const SourceDestBuffer* m_dest = nullptr;
    bool m_scaledOut = false; // deliver raw * scale + offset

    // Stream bytes not yet decoded, followed by kPadding zero bytes for word-wide loads.
    std::vector<uint8_t> m_queue;
    size_t m_size = 0;
    uint64_t m_bitPos = 0;
};

} // namespace e57
