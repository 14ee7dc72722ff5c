#pragma once
// Decimate of the Mesh Tools and the coupling of its two boxes, the target triangle count and the
// share of the scan's triangles.
//
// The decimation runs the simplification engine at millimetres (scale 1000) towards the target,
// lowered to the scan's count. A target below the smallest one, or a scan too small for the
// engine, gives a plain copy of the scan instead; a run that does decimate clears the scan's
// triangle and vertex selection.

#include <cstdint>

class cMesh;
class IProcProgress;

inline constexpr std::uint32_t kSmallestDecimationTarget = 4;

// A scan with fewer triangles than the smallest target cannot be decimated.
inline bool CanDecimate(std::uint32_t triangleCount) { return triangleCount >= kSmallestDecimationTarget; }

// Fills the empty preview; false when it could not hold the copy.
bool DecimateMesh(cMesh& scan, std::uint32_t target, cMesh& preview, IProcProgress* progress);

// What the two boxes show after one of them was edited, for a scan of triangleCount triangles.
struct stReductionTarget
{
    std::uint32_t count = 0;   // the triangle count box
    std::uint32_t percent = 0; // the percentage box
};

// A box value with its fraction dropped; negative values and NaN give 0, values beyond 32 bits the
// largest.
std::uint32_t TruncateBoxValue(double value);
// The count typed: no more than the scan's, and the share it makes (truncated).
stReductionTarget TargetFromCount(double count, std::uint32_t triangleCount);
// The share typed: limited to 1 to 100, and the count it makes (truncated).
stReductionTarget TargetFromPercent(double percent, std::uint32_t triangleCount);
