/*
 * Translates PLY scalar types to and from their header names, bounds the list counts an integer
 * type can hold, and reverses byte order in raw blocks. The functions keep no mutable state and
 * report an unmatched input by a return value (INVALID, "INVALID" or 0) rather than by throwing,
 * so callers must check.
 */
#include "platform/ply/plytypes.h"

#include <limits>

namespace tinyply::detail
{

Type TypeFromName(std::string_view name)
{
    struct Entry
    {
        std::string_view classic;
        std::string_view sized;
        Type type;
    };
    static constexpr Entry kTypes[] = {
        {"char", "int8", Type::INT8},        {"uchar", "uint8", Type::UINT8},      {"short", "int16", Type::INT16},
        {"ushort", "uint16", Type::UINT16},  {"int", "int32", Type::INT32},        {"uint", "uint32", Type::UINT32},
        {"float", "float32", Type::FLOAT32}, {"double", "float64", Type::FLOAT64},
    };
    for (const Entry& entry : kTypes)
    {
        if (name == entry.classic || name == entry.sized)
            return entry.type;
    }
    return Type::INVALID;
}

const char* TypeName(Type type)
{
    switch (type)
    {
    case Type::INT8:
        return "char";
    case Type::UINT8:
        return "uchar";
    case Type::INT16:
        return "short";
    case Type::UINT16:
        return "ushort";
    case Type::INT32:
        return "int";
    case Type::UINT32:
        return "uint";
    case Type::FLOAT32:
        return "float";
    case Type::FLOAT64:
        return "double";
    // Breaks out instead of using a default label, so the compiler can warn when a new enumerator
    // has no name here.
    case Type::INVALID:
        break;
    }
    return "INVALID";
}

uint64_t MaxCountOfType(Type type)
{
    switch (type)
    {
    case Type::INT8:
        return std::numeric_limits<int8_t>::max();
    case Type::UINT8:
        return std::numeric_limits<uint8_t>::max();
    case Type::INT16:
        return std::numeric_limits<int16_t>::max();
    case Type::UINT16:
        return std::numeric_limits<uint16_t>::max();
    case Type::INT32:
        return std::numeric_limits<int32_t>::max();
    case Type::UINT32:
        return std::numeric_limits<uint32_t>::max();
    // Floating-point types and INVALID end here. With 0 as the limit a count of 0 would still
    // pass, so callers test IsIntegerType first.
    default:
        return 0;
    }
}

namespace
{

// Copies through memcpy because data need not be aligned for T. A tail shorter than T stays as it
// is: with 10 bytes and a 4-byte T, bytes 0-3 and 4-7 are reversed and the last two are untouched.
template <typename T>
void SwapEach(uint8_t* data, size_t bytes)
{
    for (size_t i = 0; i + sizeof(T) <= bytes; i += sizeof(T))
    {
        T v;
        std::memcpy(&v, data + i, sizeof(T));
        if constexpr (sizeof(T) == 2)
            v = __builtin_bswap16(v);
        else if constexpr (sizeof(T) == 4)
            v = __builtin_bswap32(v);
        else
            v = __builtin_bswap64(v);
        std::memcpy(data + i, &v, sizeof(T));
    }
}

} // namespace

void SwapBytesInPlace(uint8_t* data, size_t bytes, size_t stride)
{
    switch (stride)
    {
    case 2:
        SwapEach<uint16_t>(data, bytes);
        break;
    case 4:
        SwapEach<uint32_t>(data, bytes);
        break;
    case 8:
        SwapEach<uint64_t>(data, bytes);
        break;
    default:
        break; // single bytes have no order
    }
}

} // namespace tinyply::detail
