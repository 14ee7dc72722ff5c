// Fitting the cage to target points: passes that each move every targeted vertex by the gap
// between its target and its current limit point. Exact targets (a point the user placed, a limit
// point to hold) get passes until every gap is within the tolerance (or the gaps stop shrinking):
// a pass closes only part of a gap (an interior vertex's own weight in its limit point is below
// one), so a fixed count would leave the surface off its targets. Targets from a scan get five
// passes, which follow the scan's shape but not its noise, and more only for the targets still
// beyond the caller's reach. Then the mirrored half is put back in step with the primary half and
// the cage rebuilt.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Far beyond what the slowest gap needs: a regular interior vertex among targeted neighbours keeps
// at most 8/9 of its gap a pass, so 200 passes close a gap of 10^10 tolerances.
constexpr int PassCap = 200;
// Passes without a smaller largest gap after which the fit ends: the positions are then at the
// resolution of their floats (a tolerance below it, as with a cage in millimetres, is never met).
constexpr int StallPasses = 4;
// A smooth offset is closed within a pass or two; a zigzag from vertex to vertex (the noise) keeps
// (8/9)^5, about half, after five.
constexpr int ScanPasses = 5;
constexpr std::uint32_t TwinMark = 1;

using tTargets = std::vector<std::vector<stFitTarget>>;

bool HasTarget(const stFitTarget& record)
{
    const float x = record.target.x;
    return !std::isnan(x) && std::fabs(x - FLT_MAX) > FLT_EPSILON;
}

tVector3f Gap(const stFitTarget& record)
{
    const tVector3f limit = record.vertex->m_limitPoint.GetPosition();
    return tVector3f(record.target.x - limit.x, record.target.y - limit.y, record.target.z - limit.z);
}

// The first pass builds each vertex's ring; the later ones reuse it.
void UpdateLimitPoints(const tTargets& targets, bool first)
{
    for (const std::vector<stFitTarget>& group : targets)
        for (const stFitTarget& record : group)
            if (record.vertex)
                first ? record.vertex->UpdateLimitPoint() : record.vertex->UpdateLimitPointOnRing();
}

double LargestGap(const tTargets& targets)
{
    double largest = 0.0;
    for (const std::vector<stFitTarget>& group : targets)
        for (const stFitTarget& record : group)
            if (record.vertex && HasTarget(record))
                largest = std::max(largest, tVector3d(Gap(record)).Length());
    return largest;
}

void MoveByGaps(const tTargets& targets, double tolerance)
{
    for (const std::vector<stFitTarget>& group : targets)
        for (const stFitTarget& record : group)
        {
            if (!record.vertex || !HasTarget(record))
                continue;
            const tVector3f delta = Gap(record);
            if (tVector3d(delta).Length() > tolerance)
            {
                const tVector3f p = record.vertex->m_point.GetPosition();
                record.vertex->m_point.SetPosition(tVector3f(p.x + delta.x, p.y + delta.y, p.z + delta.z));
            }
        }
}

// Passes until the largest gap is within reach (moving only the vertices beyond it), the gaps
// stop shrinking or the cap is met; the largest gap of the last pass.
double PassUntilWithin(const tTargets& targets, double reach, int firstPass)
{
    double largest = 0.0;
    double smallest = DBL_MAX;
    int stalled = 0;
    for (int pass = firstPass;; ++pass)
    {
        UpdateLimitPoints(targets, pass == 0);
        largest = LargestGap(targets);
        stalled = largest < smallest ? 0 : stalled + 1;
        smallest = std::min(smallest, largest);
        if (!(largest > reach) || pass + 1 >= PassCap || stalled >= StallPasses)
            return largest;
        MoveByGaps(targets, reach);
    }
}
} // namespace

double ST_CSubDSurface::FitToTargetPoints(const tTargets& targets, std::int32_t threads, double tolerance)
{
    const double largest = PassUntilWithin(targets, tolerance, 0);
    FinishTargetFit(targets, threads);
    return largest;
}

double ST_CSubDSurface::FitToScanPoints(const tTargets& targets, std::int32_t threads, double tolerance, double reach)
{
    for (int pass = 0; pass < ScanPasses; ++pass)
    {
        UpdateLimitPoints(targets, pass == 0);
        MoveByGaps(targets, tolerance);
    }
    const double largest = PassUntilWithin(targets, std::max(reach, tolerance), ScanPasses);
    FinishTargetFit(targets, threads);
    return largest;
}

void ST_CSubDSurface::FinishTargetFit(const tTargets& targets, std::int32_t threads)
{
    const bool symmetric = HasSymmetryPlane();
    for (const std::vector<stFitTarget>& group : targets)
    {
        for (const stFitTarget& record : group)
            if (record.vertex)
                record.vertex->ClearLimitCache();
        if (symmetric)
            for (const stFitTarget& record : group)
                if (record.vertex && !record.vertex->IsMirrored())
                    RestoreMirrorOf(*record.vertex);
        m_closedState = -1;
        Rebuild(threads > 0 ? std::uint32_t(threads) : 1u, true, false);
    }
}

void ST_CSubDSurface::RestoreMirrorOf(cSubDVertex& v)
{
    if (v.IsOnSymmetryPlane())
    {
        const tVector3f p = v.m_point.GetPosition();
        const float coordinates[3] = {p.x, p.y, p.z};
        double projected[3];
        if (std::fabs(m_symmetryPlane.ProjectPoint(coordinates, projected)) > FLT_EPSILON)
            v.m_point.SetPosition(tVector3f(float(projected[0]), float(projected[1]), float(projected[2])));
        return;
    }
    cSubDVertex* twin = v.GetTwin() ? v.GetTwin()->AsVertex() : nullptr;
    if (!twin)
        return;
    tVector3f image;
    if (twin->HasMark(TwinMark))
    {
        MirrorPoint(twin->m_point.GetPosition(), image);
        const tVector3f p = v.m_point.GetPosition();
        v.m_point.SetPosition(tVector3f((p.x + image.x) * 0.5f, (p.y + image.y) * 0.5f, (p.z + image.z) * 0.5f));
    }
    twin->m_point.SetPosition(MirrorPoint(v.m_point.GetPosition(), image));
    // The twin moved, so its faces must be rebuilt with the rest.
    twin->ClearLimitCache();
}
