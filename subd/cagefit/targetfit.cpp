// Fitting the cage to target points: five passes, each moving every targeted vertex by the gap
// between its target and its current limit point; the last pass puts the mirrored half back in
// step with the primary half and rebuilds.

#include <cfloat>
#include <cmath>

#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr int PassCount = 5;
constexpr std::uint32_t TwinMark = 1;

bool HasTarget(const stFitTarget& record)
{
    const float x = record.target.x;
    return !std::isnan(x) && std::fabs(x - FLT_MAX) > FLT_EPSILON;
}
} // namespace

void ST_CSubDSurface::FitToTargetPoints(const std::vector<std::vector<stFitTarget>>& targets, std::int32_t threads,
                                        double tolerance)
{
    const bool symmetric = HasSymmetryPlane();
    for (int pass = 0; pass < PassCount; ++pass)
    {
        const bool last = pass == PassCount - 1;
        for (const std::vector<stFitTarget>& group : targets)
        {
            for (const stFitTarget& record : group)
            {
                cSubDVertex* v = record.vertex;
                if (!v)
                    continue;
                v->ClearLimitCache();
                if (!HasTarget(record))
                    continue;
                const tVector3f limit = v->m_limitPoint.GetPosition();
                const tVector3f delta(record.target.x - limit.x, record.target.y - limit.y, record.target.z - limit.z);
                if (tVector3d(delta).Length() > tolerance)
                {
                    const tVector3f p = v->m_point.GetPosition();
                    v->m_point.SetPosition(tVector3f(p.x + delta.x, p.y + delta.y, p.z + delta.z));
                }
            }
            if (!last)
            {
                for (const stFitTarget& record : group)
                    if (record.vertex)
                        record.vertex->UpdateLimitPoint();
                continue;
            }
            if (symmetric)
                for (const stFitTarget& record : group)
                    if (record.vertex && !record.vertex->IsMirrored())
                        RestoreMirrorOf(*record.vertex);
            m_closedState = -1;
            Rebuild(threads > 0 ? std::uint32_t(threads) : 1u, true, false);
        }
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
