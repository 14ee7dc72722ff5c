#include "fitting/evaluation/posefixedness.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "appkernel/core/math/eigensymmetric.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"

namespace
{
// The points tried: every k-th one, so that at most this many take part.
constexpr unsigned kMostPoints = 4000;
// A direction whose eigenvalue is below this share of the largest one is tried.
constexpr double kWeakShare = 0.02;
// The points are moved this many times their residual, and at least this share of their spread:
// far enough that the edges and holes along the way take part.
constexpr double kProbeResiduals = 4;
constexpr double kProbeOfSpread = 0.02;
// A direction is not fixed when moving the points along it one way brings them closer by more
// than this share of the probe's square (the passes stopped part of the way along it), or when
// its eigenvalue is below kFreeShare of the largest and the move raises their mean square
// distance by less than kLeastRise of the probe's square (only holes and edges would fix it, and
// they hardly do).
constexpr double kStalledRise = -0.001;
constexpr double kFreeShare = 1e-3;
constexpr double kLeastRise = 0.006;

struct stNearPoint
{
    tVector3d position;
    tVector3d normal;
    double distance;
};

double CappedDistance(const cPointEvaluator& reference, const tVector3d& p, double cap)
{
    const stClosestPoint closest = reference.FindClosest(tVector3f(p), cap);
    return closest.triangle ? std::min(std::fabs(closest.distance), cap) : cap;
}
} // namespace

stPoseFixedness MeasurePoseFixedness(const cPointEvaluator& reference, const cPointCloud& points, double nearDistance)
{
    stPoseFixedness fixedness;
    const unsigned count = points.GetVertexCount();
    const unsigned stride = std::max(1u, count / kMostPoints);
    std::vector<stNearPoint> near;
    tVector3d centre(0, 0, 0);
    for (unsigned i = 0; i < count; i += stride)
    {
        const tVector3d p(points.GetVertex(i)->GetPosition());
        const stClosestPoint closest = reference.FindClosest(tVector3f(p), nearDistance);
        if (!closest.triangle || closest.triangle->degenerate)
            continue;
        near.push_back({p, tVector3d(closest.triangle->normal), std::fabs(closest.distance)});
        centre = centre + p;
    }
    // Fewer points than parameters fix nothing worth telling apart.
    if (near.size() < 6)
        return fixedness;
    const double n = double(near.size());
    centre = centre * (1.0 / n);
    double spread = 0, residual = 0;
    for (const stNearPoint& point : near)
    {
        spread += (point.position - centre).LengthSquared();
        residual += point.distance * point.distance;
    }
    spread = std::sqrt(spread / n);
    residual = std::sqrt(residual / n);
    if (!(spread > 0))
        return fixedness;

    cDenseMatrix normal(6);
    for (const stNearPoint& point : near)
    {
        const tVector3d arm = CrossProduct(point.position - centre, point.normal) * (1.0 / spread);
        const double row[6] = {point.normal.x, point.normal.y, point.normal.z, arm.x, arm.y, arm.z};
        for (unsigned r = 0; r < 6; ++r)
            for (unsigned c = 0; c < 6; ++c)
                normal(r, c) += row[r] * row[c] / n;
    }
    cDenseMatrix vectors(6);
    double values[6];
    if (!EigenDecomposeSymmetric(normal, vectors, values, true) || !(values[0] > 0))
        return fixedness;

    const double probe = std::max(kProbeResiduals * residual, kProbeOfSpread * spread);
    // A point moved off the surface counts as far as the move can take it, and no farther.
    const double cap = nearDistance + 2 * probe;
    fixedness.probe = probe;
    fixedness.weakest = values[5] / values[0];
    for (unsigned k = 5; k > 0 && values[k] < kWeakShare * values[0]; --k)
    {
        const tVector3d shift(vectors(0, k), vectors(1, k), vectors(2, k));
        const tVector3d spin = tVector3d(vectors(3, k), vectors(4, k), vectors(5, k)) * (1.0 / spread);
        // Scaled so that the points move by probe on the root mean square.
        double motion = 0;
        for (const stNearPoint& point : near)
            motion += (shift + CrossProduct(spin, point.position - centre)).LengthSquared();
        motion = std::sqrt(motion / n);
        if (!(motion > 0))
            continue;
        const double scale = probe / motion;
        double rise = 1;
        for (const double side : {1.0, -1.0})
        {
            double sum = 0;
            for (const stNearPoint& point : near)
            {
                const tVector3d moved =
                    point.position + (shift + CrossProduct(spin, point.position - centre)) * (side * scale);
                const double d = CappedDistance(reference, moved, cap);
                sum += d * d - point.distance * point.distance;
            }
            rise = std::min(rise, sum / n / (probe * probe));
        }
        const bool fixed = rise >= kStalledRise && (values[k] >= kFreeShare * values[0] || rise >= kLeastRise);
        // The first direction not fixed is told, else the one least fixed.
        if (!fixedness.fixed || (fixed && rise >= fixedness.rise))
            continue;
        fixedness.rise = rise;
        fixedness.fixed = fixed;
        // The larger of the turn (as its points' motion) and the shift names the direction.
        fixedness.turn = spin.Length() * spread > shift.Length();
        if (fixedness.turn)
        {
            fixedness.direction = spin * (1.0 / spin.Length());
            fixedness.through = centre + CrossProduct(spin, shift) * (1.0 / spin.LengthSquared());
        }
        else
            fixedness.direction = shift * (1.0 / shift.Length());
    }
    return fixedness;
}
