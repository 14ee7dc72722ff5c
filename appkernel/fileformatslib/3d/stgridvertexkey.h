#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The unit of welding of the STL readers: a corner position and its place on a grid of 1e-6 model
// units. Two keys are equal when their grid coordinates are; position and index take no part.
struct stGridVertexKey
{
    static constexpr double GridScale = 1.0e6;

    double position[3] = {0.0, 0.0, 0.0};
    int64_t grid[3] = {0, 0, 0};
    uint32_t index = 0;

    stGridVertexKey() = default;
    stGridVertexKey(float x, float y, float z, uint32_t keyIndex) : index(keyIndex)
    {
        position[0] = x;
        position[1] = y;
        position[2] = z;
        grid[0] = GridCoordinate(x);
        grid[1] = GridCoordinate(y);
        grid[2] = GridCoordinate(z);
    }

    // llround(v * 1e6), halves away from zero. Values whose product does not fit (beyond
    // 4e12 model units, infinities, NaN) get a code of their own from their bits, above every
    // rounded value, so they never weld with an ordinary point and never overflow.
    static int64_t GridCoordinate(float v)
    {
        const double scaled = static_cast<double>(v) * GridScale;
        if (std::fabs(scaled) < 4.0e18)
            return RoundHalfAway(scaled);
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return static_cast<int64_t>(0x4000000000000000ull | bits);
    }

    // llround for |x| < 4e18, inline: the truncation is exact there, and so is the fraction left
    // (x is whole from 2^52 on).
    static int64_t RoundHalfAway(double x)
    {
        const auto whole = static_cast<int64_t>(x);
        const double fraction = x - static_cast<double>(whole);
        return whole + (fraction >= 0.5) - (fraction <= -0.5);
    }

    bool operator==(const stGridVertexKey& o) const
    {
        return grid[0] == o.grid[0] && grid[1] == o.grid[1] && grid[2] == o.grid[2];
    }

    // 64-bit FNV-1a over the eight little-endian bytes of one grid coordinate.
    static uint64_t HashCoordinate(int64_t value)
    {
        uint64_t bits = static_cast<uint64_t>(value);
        uint64_t hash = 0xcbf29ce484222325ull;
        for (int i = 0; i < 8; ++i)
        {
            hash ^= bits & 0xFF;
            hash *= 0x100000001b3ull;
            bits >>= 8;
        }
        return hash;
    }

    static uint64_t Hash(const int64_t g[3])
    {
        return HashCoordinate(g[0]) ^ (HashCoordinate(g[1]) << 1) ^ (HashCoordinate(g[2]) << 2);
    }
    uint64_t Hash() const { return Hash(grid); }
};
