#pragma once
// The colours the host draws its model in (red, green, blue from 0 to 1).
#include <array>

using tHostColour = std::array<float, 3>;

namespace hostcolours
{
inline constexpr tHostColour Body{0.7f, 0.72f, 0.76f};
inline constexpr tHostColour Edge{0.12f, 0.12f, 0.14f};
inline constexpr tHostColour Sketch{0.05f, 0.15f, 0.85f};
inline constexpr tHostColour PlaneFill{0.55f, 0.75f, 0.95f};
inline constexpr tHostColour PlaneBorder{0.25f, 0.45f, 0.75f};
inline constexpr tHostColour Axis{0.25f, 0.25f, 0.25f};
inline constexpr tHostColour Point{0.75f, 0.1f, 0.1f};
inline constexpr tHostColour Selection{0.1f, 0.65f, 1.0f};
// How opaque a reference plane's square is.
inline constexpr float PlaneOpacity = 0.3f;
} // namespace hostcolours
