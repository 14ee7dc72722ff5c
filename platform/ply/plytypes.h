// Sizes, header names and byte order of the PLY scalar types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ply/tinyply.h"

namespace tinyply::detail
{

inline size_t TypeSize(Type type)
{
    switch (type)
    {
    case Type::INT8:
    case Type::UINT8:
        return 1;
    case Type::INT16:
    case Type::UINT16:
        return 2;
    case Type::INT32:
    case Type::UINT32:
    case Type::FLOAT32:
        return 4;
    case Type::FLOAT64:
        return 8;
    case Type::INVALID:
        break;
    }
    return 0;
}

inline bool IsIntegerType(Type type) { return type != Type::INVALID && type != Type::FLOAT32 && type != Type::FLOAT64; }

// Classic names ("uchar") and sized names ("uint8") both; INVALID for anything else.
Type TypeFromName(std::string_view name);

// The classic name written into headers ("uchar", "float", ...).
const char* TypeName(Type type);

// Largest list count a count of this integer type can hold.
uint64_t MaxCountOfType(Type type);

// Reverses the bytes of every value of `stride` bytes in [data, data + bytes).
void SwapBytesInPlace(uint8_t* data, size_t bytes, size_t stride);

// A list count stored at p as the integer type; -1 when the stored value is negative.
inline int64_t LoadCount(const uint8_t* p, Type type, bool bigEndian)
{
    switch (type)
    {
    case Type::INT8:
        return int8_t(p[0]) < 0 ? -1 : p[0];
    case Type::UINT8:
        return p[0];
    case Type::INT16:
    case Type::UINT16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        if (bigEndian)
            v = __builtin_bswap16(v);
        return type == Type::INT16 && int16_t(v) < 0 ? -1 : int64_t(v);
    }
    case Type::INT32:
    case Type::UINT32: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        if (bigEndian)
            v = __builtin_bswap32(v);
        return type == Type::INT32 && int32_t(v) < 0 ? -1 : int64_t(v);
    }
    default:
        return -1;
    }
}

} // namespace tinyply::detail
