#pragma once
// The benchmarks' scan of a designed cylinder (radius 50 mm, height 100 mm, about the part's z axis
// from z = 0): ring after ring as a scanner gives them, 0.3 mm of Gaussian noise, either lying on
// the cylinder or as before alignment, its axis along the part's y, across the cylinder (most
// points 5 to 50 mm off it). Point i is worked out alone, so a writer can fill any block of points
// without keeping them.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "appkernel/core/math/tvector3.h"

namespace cylinderscan
{
constexpr double Radius = 0.05;
constexpr double Height = 0.1;
constexpr double Noise = 0.0003;

// A fixed pseudo-random standard normal value for point i (two hashed uniforms, Box-Muller).
inline double NormalOf(std::uint64_t i)
{
    auto uniform = [](std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
        return (double(x >> 11) + 0.5) / double(1ull << 53);
    };
    return std::sqrt(-2.0 * std::log(uniform(2 * i))) * std::cos(2.0 * std::numbers::pi * uniform(2 * i + 1));
}

// Point i of a scan of count points, in the part's coordinates.
inline tVector3d PointOf(std::uint64_t i, std::uint64_t count, bool aligned)
{
    const auto perRing = static_cast<std::uint64_t>(std::sqrt(double(count)));
    const double angle = 2.0 * std::numbers::pi * double(i % perRing) / double(perRing);
    const double r = Radius + Noise * NormalOf(i);
    const double along = Height * double(i / perRing) / double(count / perRing + 1);
    const double x = r * std::cos(angle), y = r * std::sin(angle);
    return aligned ? tVector3d(x, y, along) : tVector3d(x, along, -y);
}
} // namespace cylinderscan
