#include "appkernel/core/spatial/spatialorder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include "appkernel/core/system/parallelfor.h"

namespace
{
constexpr unsigned kBitsPerAxis = 8;
constexpr unsigned kDigitBits = 12;
constexpr std::uint32_t kDigits = 1u << kDigitBits;
constexpr float kLastCell = float((1u << kBitsPerAxis) - 1);

// The low bits of v (up to ten) spread to every third bit.
std::uint32_t Spread(std::uint32_t v)
{
    v = (v | (v << 16)) & 0x030000FFu;
    v = (v | (v << 8)) & 0x0300F00Fu;
    v = (v | (v << 4)) & 0x030C30C3u;
    v = (v | (v << 2)) & 0x09249249u;
    return v;
}

// The cell of t (the coordinate's offset from the box, in cells) on one axis.
std::uint32_t Cell(float t)
{
    if (!(t > 0.0f))
        return 0;
    return static_cast<std::uint32_t>(std::min(t, kLastCell));
}
} // namespace

std::vector<std::uint32_t> SpatialOrder(std::span<const tVector3f> points)
{
    const auto n = static_cast<std::uint32_t>(points.size());
    std::vector<std::uint32_t> order(n);
    if (n == 0)
        return order;
    std::array<float, 3> low{FLT_MAX, FLT_MAX, FLT_MAX}, high{-FLT_MAX, -FLT_MAX, -FLT_MAX}, scale{};
    for (const tVector3f& p : points)
    {
        const std::array<float, 3> c{p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis)
            if (std::isfinite(c[axis]))
            {
                low[axis] = std::min(low[axis], c[axis]);
                high[axis] = std::max(high[axis], c[axis]);
            }
    }
    for (int axis = 0; axis < 3; ++axis)
    {
        const float side = high[axis] - low[axis];
        scale[axis] = side > 0.0f && std::isfinite(side) ? float(1u << kBitsPerAxis) / side : 0.0f;
        if (!(low[axis] <= high[axis]))
            low[axis] = 0.0f;
    }
    // Each entry: the point's Morton key above its index, sorted on the key digit by digit, least
    // significant first (each pass stable).
    std::vector<std::uint64_t> entries(n), sorted(n);
    ParallelFor(n, [&](std::uint32_t i) {
        const tVector3f& p = points[i];
        const std::uint32_t key = Spread(Cell((p.x - low[0]) * scale[0])) |
                                  (Spread(Cell((p.y - low[1]) * scale[1])) << 1) |
                                  (Spread(Cell((p.z - low[2]) * scale[2])) << 2);
        entries[i] = (std::uint64_t(key) << 32) | i;
    });
    for (unsigned shift = 32; shift < 32 + 3 * kBitsPerAxis; shift += kDigitBits)
    {
        std::array<std::uint32_t, kDigits> start{};
        for (const std::uint64_t e : entries)
            ++start[(e >> shift) & (kDigits - 1)];
        std::uint32_t sum = 0;
        for (std::uint32_t& s : start)
            sum += std::exchange(s, sum);
        for (const std::uint64_t e : entries)
            sorted[start[(e >> shift) & (kDigits - 1)]++] = e;
        entries.swap(sorted);
    }
    ParallelFor(n, [&](std::uint32_t i) { order[i] = static_cast<std::uint32_t>(entries[i]); });
    return order;
}
