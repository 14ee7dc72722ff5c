#include "appkernel/core/spatial/spatialorder.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>

#include "appkernel/core/system/parallelfor.h"

namespace
{
constexpr unsigned kBitsPerAxis = 8;
constexpr unsigned kDigitBits = 12;
constexpr std::uint32_t kDigits = 1u << kDigitBits;
// Fewer points than this a range are not worth a task.
constexpr std::uint32_t kPointsPerRange = 16384;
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
    // Every step runs on ranges of the points, each range's results kept apart and then combined
    // in range order, so the order does not depend on how many cores share the work.
    const std::uint32_t parts = std::clamp(n / kPointsPerRange, 1u, ProcessorCount);
    std::vector<std::array<float, 6>> bounds(parts);
    ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
        std::array<float, 6> b{FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const std::array<float, 3> c{points[i].x, points[i].y, points[i].z};
            for (int axis = 0; axis < 3; ++axis)
                if (std::isfinite(c[axis]))
                {
                    b[axis] = std::min(b[axis], c[axis]);
                    b[axis + 3] = std::max(b[axis + 3], c[axis]);
                }
        }
        bounds[part] = b;
    });
    std::array<float, 3> low{FLT_MAX, FLT_MAX, FLT_MAX}, high{-FLT_MAX, -FLT_MAX, -FLT_MAX}, scale{};
    for (const std::array<float, 6>& b : bounds)
        for (int axis = 0; axis < 3; ++axis)
        {
            low[axis] = std::min(low[axis], b[axis]);
            high[axis] = std::max(high[axis], b[axis + 3]);
        }
    for (int axis = 0; axis < 3; ++axis)
    {
        const float side = high[axis] - low[axis];
        scale[axis] = side > 0.0f && std::isfinite(side) ? float(1u << kBitsPerAxis) / side : 0.0f;
        if (!(low[axis] <= high[axis]))
            low[axis] = 0.0f;
    }
    // The points' Morton keys, sorted with their indices digit by digit, least significant first;
    // each pass is stable, so points of one cell keep their index order. The arrays are left
    // uninitialised: each is first written by the ranges that own its parts, on their own cores.
    const std::unique_ptr<std::uint32_t[]> keys(new std::uint32_t[n]), passKeys(new std::uint32_t[n]),
        passIndices(new std::uint32_t[n]);
    ParallelForRanges(n, parts, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const tVector3f& p = points[i];
            keys[i] = Spread(Cell((p.x - low[0]) * scale[0])) | (Spread(Cell((p.y - low[1]) * scale[1])) << 1) |
                      (Spread(Cell((p.z - low[2]) * scale[2])) << 2);
        }
    });
    // starts[part * kDigits + digit]: first the digit's count in the part, then where the part's
    // entries of that digit go.
    std::vector<std::uint32_t> starts(std::size_t(parts) * kDigits);
    const auto pass = [&](unsigned shift, const std::uint32_t* fromKeys, const auto& fromIndex, std::uint32_t* toKeys,
                          std::uint32_t* toIndices) {
        ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t* count = &starts[std::size_t(part) * kDigits];
            std::fill(count, count + kDigits, 0u);
            for (std::uint32_t k = begin; k < end; ++k)
                ++count[(fromKeys[k] >> shift) & (kDigits - 1)];
        });
        std::uint32_t sum = 0;
        for (std::uint32_t digit = 0; digit < kDigits; ++digit)
            for (std::uint32_t part = 0; part < parts; ++part)
                sum += std::exchange(starts[std::size_t(part) * kDigits + digit], sum);
        ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
            std::uint32_t* start = &starts[std::size_t(part) * kDigits];
            for (std::uint32_t k = begin; k < end; ++k)
            {
                const std::uint32_t at = start[(fromKeys[k] >> shift) & (kDigits - 1)]++;
                if (toKeys)
                    toKeys[at] = fromKeys[k];
                toIndices[at] = fromIndex(k);
            }
        });
    };
    static_assert(3 * kBitsPerAxis == 2 * kDigitBits);
    pass(
        0, keys.get(), [](std::uint32_t k) { return k; }, passKeys.get(), passIndices.get());
    pass(
        kDigitBits, passKeys.get(), [&](std::uint32_t k) { return passIndices[k]; }, nullptr, order.data());
    return order;
}
