/*
 * Fits a plane n . p + d = 0 to the active points of a container. Three points give the plane
 * directly; more points give two candidates, one from the scatter about the mean and one from a
 * linear system, and the one with the smaller mean absolute distance is kept. The result is
 * finally turned to agree with the container's mean normal.
 */
#include "fitting/fitplanebyeigenvector.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/eigensymmetric.h"

namespace
{
// Expects a unit n. FLT_MAX, the answer without active points, is also the score of a candidate
// that could not be formed.
double MeanAbsoluteDistance(const std::deque<tFitPoint>& points, const tVector3d& n, double d)
{
    double sum = 0.0;
    uint64_t count = 0;
    for (const tFitPoint& p : points)
        if (p.active)
        {
            sum += std::fabs(n.Dot(p.position) + d);
            ++count;
        }
    return count ? sum / static_cast<double>(count) : FLT_MAX;
}
} // namespace

bool FitPlaneByEigenvector(const cFitContainer& container, tVector3d& n, double& d)
{
    const std::deque<tFitPoint>& points = container.GetPoints();
    std::vector<const tFitPoint*> active;
    for (const tFitPoint& p : points)
        if (p.active)
            active.push_back(&p);
    const size_t k = active.size();
    if (k < 3)
        return false;

    tVector3d normal;
    double offset = 0.0;
    if (k == 3)
    {
        normal = CrossProduct(active[1]->position - active[0]->position, active[2]->position - active[0]->position);
        // The cross product's length is twice the triangle's area, so this refuses coinciding or
        // collinear points before the division in normalizing.
        if (normal.LengthSquared() < FLT_EPSILON)
            return false;
        normal.Normalize();
        const tVector3d mean = (active[0]->position + active[1]->position + active[2]->position) * (1.0 / 3.0);
        offset = -normal.Dot(mean);
    }
    else
    {
        tVector3d mean;
        for (const tFitPoint* p : active)
            mean += p->position;
        mean *= 1.0 / static_cast<double>(k);

        // Candidate 1: the direction of least spread about the mean.
        cDenseMatrix scatter(3);
        stNormalEquations system(3);
        for (const tFitPoint* p : active)
        {
            const double c[3] = {p->position.x - mean.x, p->position.y - mean.y, p->position.z - mean.z};
            for (uint32_t i = 0; i < 3; ++i)
                for (uint32_t j = 0; j < 3; ++j)
                    scatter(i, j) += c[i] * c[j];
            // The system takes the raw coordinates, while the scatter above takes them relative to
            // the mean.
            const double row[3] = {p->position.x, p->position.y, p->position.z};
            system.AddRow(row, -1.0);
        }
        // Points that are all equal or collinear (to rounding) determine no plane, as three
        // collinear points do not; any answer would be an arbitrary plane through the line.
        cDenseMatrix vectors(3);
        double spread[3];
        if (EigenDecomposeSymmetric(scatter, vectors, spread, true) && !(spread[1] > 1e-14 * spread[0]))
            return false;
        double e[3];
        tVector3d n1;
        double d1 = 0.0, score1 = FLT_MAX;
        if (cDenseMatrix::GetMinEigenvector(scatter, e))
        {
            n1.Set(e[0], e[1], e[2]);
            d1 = -n1.Dot(mean);
            score1 = MeanAbsoluteDistance(points, n1, d1);
        }
        // Candidate 2: n . p = -1 in least squares (fails for planes through the origin).
        double x[3];
        tVector3d n2;
        double d2 = 0.0, score2 = FLT_MAX;
        if (system.Solve(x, 1e-10))
        {
            const double length = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
            if (length > DBL_EPSILON)
            {
                // Dividing n . p = -1 by the length gives the unit form. For the plane z = 2 the
                // solution is (0, 0, -0.5), so n = (0, 0, -1) and d = 2.
                n2.Set(x[0] / length, x[1] / length, x[2] / length);
                d2 = 1.0 / length;
                score2 = MeanAbsoluteDistance(points, n2, d2);
            }
        }
        // Both scores still at FLT_MAX means that neither candidate was found.
        if (std::fabs(score1 - FLT_MAX) < FLT_EPSILON && std::fabs(score2 - FLT_MAX) < FLT_EPSILON)
            return false;
        const bool first = score1 < score2;
        normal = first ? n1 : n2;
        offset = first ? d1 : d2;
    }
    // Negating both n and d keeps the same plane and only swaps its sides.
    if (normal.Dot(container.GetMeanNormal()) < 0.0)
    {
        normal = -normal;
        offset = -offset;
    }
    // The outputs are written only here, so a caller's values survive a false return.
    n = normal;
    d = offset;
    return true;
}
