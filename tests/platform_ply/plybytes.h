// Test-side encoder of PLY bodies, independent of the library's writer: a literal header and then
// values appended in the chosen encoding; and the values a read gives, copied out of its buffer.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ply/tinyply.h"

// T must be the block's own value type, since the number of values is the byte size divided by
// sizeof(T): 12 bytes read as float give 3. Copying with memcpy asks no alignment of the buffer,
// and an empty block skips the copy.
template <typename T>
std::vector<T> Values(const tinyply::PlyData& data)
{
    std::vector<T> values(data.buffer.size_bytes() / sizeof(T));
    if (!values.empty())
        std::memcpy(values.data(), data.buffer.get_const(), data.buffer.size_bytes());
    return values;
}

enum class Encoding
{
    Ascii,
    LittleEndian,
    BigEndian
};

inline const char* EncodingName(Encoding encoding)
{
    switch (encoding)
    {
    case Encoding::Ascii:
        return "ascii";
    case Encoding::LittleEndian:
        return "binary_little_endian";
    case Encoding::BigEndian:
        return "binary_big_endian";
    }
    return "";
}

// Values are not checked against the header: the caller appends them in declared order, a list's
// count before its items, and calls EndRow after each row.
class PlyBytes
{
public:
    // headerLines: everything between the format line and "end_header", each line ending in '\n'.
    PlyBytes(Encoding encoding, const std::string& headerLines) : encoding_(encoding)
    {
        bytes_ = "ply\nformat " + std::string(EncodingName(encoding)) + " 1.0\n" + headerLines + "end_header\n";
    }

    // A double holds every 32-bit integer exactly, so one parameter type serves all cases as long
    // as the value fits the chosen type. INVALID appends nothing.
    PlyBytes& Value(tinyply::Type type, double value)
    {
        using tinyply::Type;
        switch (type)
        {
        case Type::INT8:
            return Put(int8_t(value));
        case Type::UINT8:
            return Put(uint8_t(value));
        case Type::INT16:
            return Put(int16_t(value));
        case Type::UINT16:
            return Put(uint16_t(value));
        case Type::INT32:
            return Put(int32_t(value));
        case Type::UINT32:
            return Put(uint32_t(value));
        case Type::FLOAT32:
            return Put(float(value));
        case Type::FLOAT64:
            return Put(value);
        case Type::INVALID:
            break;
        }
        return *this;
    }

    // Binary rows have no separator, so there this adds no bytes.
    PlyBytes& EndRow()
    {
        if (encoding_ == Encoding::Ascii)
            bytes_ += '\n';
        pendingSpace_ = false;
        return *this;
    }

    const std::string& Bytes() const { return bytes_; }

private:
    template <typename T>
    PlyBytes& Put(T value)
    {
        if (encoding_ == Encoding::Ascii)
        {
            if (pendingSpace_)
                bytes_ += ' ';
            // One-byte types are written as numbers: 200 becomes the three characters "200".
            if constexpr (sizeof(T) == 1)
                bytes_ += std::to_string(int(value));
            else if constexpr (std::is_floating_point_v<T>)
                bytes_ += FloatText(value);
            else
                bytes_ += std::to_string(value);
            pendingSpace_ = true;
            return *this;
        }
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // The raw bytes are in host order, taken to be little-endian: int32 1 is 01 00 00 00,
        // reversed here to 00 00 00 01.
        if (encoding_ == Encoding::BigEndian)
        {
            for (size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(raw[i], raw[sizeof(T) - 1 - i]);
        }
        bytes_.append(raw, sizeof(T));
        return *this;
    }

    // to_chars gives the shortest text that reads back as the same double, so a widened float
    // survives the round trip. It writes no terminating NUL, hence the end pointer.
    template <typename T>
    static std::string FloatText(T value)
    {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, double(value));
        return std::string(text, result.ptr);
    }

    Encoding encoding_;
    std::string bytes_;
    bool pendingSpace_ = false;
};
