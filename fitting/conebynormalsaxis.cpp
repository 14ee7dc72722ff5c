#include "fitting/conebynormalsaxis.h"

#include <cmath>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/fitplanebyeigenvector.h"
#include "fitting/geometricshapefits.h"

namespace
{

constexpr std::size_t kFewestPoints = 12;

} // namespace

bool ConeAboutNormalsAxis(const cFitContainer& points, tCone<double>& cone)
{
    const tVector3d mean = points.GetMeanNormal();
    cFitContainer tips;
    tVector3d centroid(0, 0, 0);
    for (const tFitPoint& point : points.GetPoints())
    {
        centroid += point.position;
        tVector3d n = point.normal;
        const double length = n.Length();
        if (length < 0.5)
            continue;
        n = n * ((n.Dot(mean) < 0 ? -1.0 : 1.0) / length);
        tips.AddPoint(n.x, n.y, n.z, 0.0, 0.0, 0.0);
    }
    if (tips.GetSize() < kFewestPoints || points.GetSize() < kFewestPoints)
        return false;
    centroid = centroid * (1.0 / double(points.GetSize()));
    tVector3d axis;
    double offset = 0;
    if (!FitPlaneByEigenvector(tips, axis, offset))
        return false;
    tVector3d across = CrossProduct(axis, GetLeastAlignedAxisVector(axis));
    across.Normalize();
    const tVector3d up = CrossProduct(axis, across);
    // About the centroid and in units of the points' spread, so that the normal equations stay
    // well conditioned: x^2 + y^2 = 2 cx x + 2 cy y + k^2 z^2 + 2 r0 k z + r0^2 - cx^2 - cy^2.
    double scale = 0;
    for (const tFitPoint& point : points.GetPoints())
        scale += (point.position - centroid).LengthSquared();
    scale = std::sqrt(scale / double(points.GetSize()));
    if (!(scale > 0))
        return false;
    cLinearSystem system(5);
    for (const tFitPoint& point : points.GetPoints())
    {
        const tVector3d p = (point.position - centroid) * (1.0 / scale);
        const double x = p.Dot(across), y = p.Dot(up), z = p.Dot(axis);
        const double row[5] = {x, y, z * z, z, 1.0};
        system.AddRow(row, x * x + y * y);
    }
    double s[5];
    if (!system.Solve(s, 1e-14) || !(s[2] > 0) || !std::isfinite(s[0] + s[1] + s[2] + s[3] + s[4]))
        return false;
    // The radius at the centroid's height r0 is positive: the slope's sign says which way it opens.
    const double k = std::copysign(std::sqrt(s[2]), s[3]);
    const double r0 = std::fabs(s[3]) / (2 * std::sqrt(s[2]));
    const double apexAlong = -r0 / k;
    const tVector3d apex = centroid + (across * (s[0] / 2) + up * (s[1] / 2) + axis * apexAlong) * scale;
    tCone<double> start(apex, k > 0 ? axis : -axis, std::atan(std::fabs(k)), 0, 0);
    if (!RefineConeGeometrically(points, start))
        return false;
    cone = start;
    return true;
}
