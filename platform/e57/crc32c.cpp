/*
 * Computes the checksum eight bytes at a time, then byte by byte for the tail, through either the
 * processor's instruction or lookup tables. Both paths start from all ones and invert the result,
 * so they agree.
 */
#include "platform/e57/crc32c.h"

#include <array>
#include <cstring>

namespace e57
{
namespace
{

constexpr uint32_t kPolynomial = 0x82F63B78u;

// Slicing-by-8 tables for processors without the CRC32 instruction.
struct Tables
{
    // t[s][i] is the effect of byte i once s zero bytes have followed it, which lets eight lookups
    // be combined by XOR.
    uint32_t t[8][256];
    Tables()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ ((c & 1u) ? kPolynomial : 0u);
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (int s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
    }
};

uint32_t SoftwareCrc(const uint8_t* p, size_t n)
{
    static const Tables tables;
    const auto& t = tables.t;
    uint32_t c = 0xFFFFFFFFu;
    while (n >= 8)
    {
        uint64_t w;
        std::memcpy(&w, p, 8);
        // The running value folds into the first four bytes, which relies on little-endian loads.
        // The first byte uses t[7] because seven more follow it.
        w ^= c;
        c = t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
            t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
        p += 8;
        n -= 8;
    }
    while (n--)
        c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFFu];
    return c ^ 0xFFFFFFFFu;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t HardwareCrc(const uint8_t* p, size_t n)
{
    uint64_t c = 0xFFFFFFFFu;
    while (n >= 8)
    {
        uint64_t w;
        std::memcpy(&w, p, 8);
        c = __builtin_ia32_crc32di(c, w);
        p += 8;
        n -= 8;
    }
    uint32_t c32 = static_cast<uint32_t>(c);
    while (n--)
        c32 = __builtin_ia32_crc32qi(c32, *p++);
    return c32 ^ 0xFFFFFFFFu;
}
#endif

} // namespace

uint32_t Crc32c(const void* data, size_t size) noexcept
{
    const auto* p = static_cast<const uint8_t*>(data);
#if defined(__x86_64__)
    // The processor is queried once, on the first call.
    static const bool hasSse42 = __builtin_cpu_supports("sse4.2");
    if (hasSse42)
        return HardwareCrc(p, size);
#endif
    return SoftwareCrc(p, size);
}

} // namespace e57
