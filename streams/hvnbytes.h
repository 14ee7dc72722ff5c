#pragma once
// Little-endian fields of the native scene stream's fixed headers, written into and read from
// byte arrays at their offsets, so that the layout never depends on structure packing.
#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/win32/windows.h"

// The arrays of the records (positions, indices, colours) are moved as memory images.
static_assert(std::endian::native == std::endian::little, "the scene stream is little-endian");

inline void PutU32(std::uint8_t* bytes, unsigned offset, std::uint32_t value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}
inline std::uint32_t GetU32(const std::uint8_t* bytes, unsigned offset)
{
    std::uint32_t value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
inline void PutF64(std::uint8_t* bytes, unsigned offset, double value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}
inline double GetF64(const std::uint8_t* bytes, unsigned offset)
{
    double value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
inline void PutF32(std::uint8_t* bytes, unsigned offset, float value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}
inline float GetF32(const std::uint8_t* bytes, unsigned offset)
{
    float value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}
// Data1, Data2 and Data3 little-endian, then the eight bytes of Data4: the memory order.
inline void PutGuid(std::uint8_t* bytes, unsigned offset, const GUID& guid)
{
    PutU32(bytes, offset, guid.Data1);
    bytes[offset + 4] = static_cast<std::uint8_t>(guid.Data2);
    bytes[offset + 5] = static_cast<std::uint8_t>(guid.Data2 >> 8);
    bytes[offset + 6] = static_cast<std::uint8_t>(guid.Data3);
    bytes[offset + 7] = static_cast<std::uint8_t>(guid.Data3 >> 8);
    std::memcpy(bytes + offset + 8, guid.Data4, 8);
}
inline GUID GetGuid(const std::uint8_t* bytes, unsigned offset)
{
    GUID guid;
    guid.Data1 = GetU32(bytes, offset);
    guid.Data2 = static_cast<std::uint16_t>(bytes[offset + 4] | (bytes[offset + 5] << 8));
    guid.Data3 = static_cast<std::uint16_t>(bytes[offset + 6] | (bytes[offset + 7] << 8));
    std::memcpy(guid.Data4, bytes + offset + 8, 8);
    return guid;
}

// A draw-options colour as the packed 0x00BBGGRR the records store: each channel clamped to
// [0, 1] and rounded, so that a colour read from a record is written back unchanged.
inline std::uint32_t PackColourRef(float r, float g, float b)
{
    const auto channel = [](float v) -> std::uint32_t {
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
    };
    return channel(r) | (channel(g) << 8) | (channel(b) << 16);
}
