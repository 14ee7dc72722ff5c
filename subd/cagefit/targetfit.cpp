// Fitting the cage to target points: passes that each move every targeted vertex by the gap
// between its target and its current limit point, run until every gap is within the tolerance
// (or the gaps stop shrinking).
// A pass closes only part of a gap (an interior vertex's own weight in its limit point is below
// one), so a fixed count would leave the surface off its targets. Then the mirrored half is put
// back in step with the primary half and the cage rebuilt.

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
constexpr std::uint32_t TwinMark = 1;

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
} // namespace

double ST_CSubDSurface::FitToTargetPoints(const std::vector<std::vector<stFitTarget>>& targets, std::int32_t threads,
                                          double tolerance)
{
    double largest = 0.0;
    double smallest = DBL_MAX;
    int stalled = 0;
    for (int pass = 0;; ++pass)
    {
        for (const std::vector<stFitTarget>& group : targets)
            for (const stFitTarget& record : group)
                if (record.vertex)
                    pass == 0 ? record.vertex->UpdateLimitPoint() : record.vertex->UpdateLimitPointOnRing();
        largest = 0.0;
        for (const std::vector<stFitTarget>& group : targets)
            for (const stFitTarget& record : group)
                if (record.vertex && HasTarget(record))
                    largest = std::max(largest, tVector3d(Gap(record)).Length());
        stalled = largest < smallest ? 0 : stalled + 1;
        smallest = std::min(smallest, largest);
        if (!(largest > tolerance) || pass + 1 >= PassCap || stalled >= StallPasses)
            break;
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
    return largest;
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
