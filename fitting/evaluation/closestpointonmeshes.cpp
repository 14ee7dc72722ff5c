/*
 * Runs one closest-point query per mesh tree and keeps the smallest hit, updating distance and
 * point together so both describe the same triangle.
 */
#include "fitting/evaluation/closestpointonmeshes.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/spatial/meshclosestpoint.h"
#include "fitting/evaluation/cpointevaluator.h"

double FindClosestPointOnMeshes(const tVector3d& p, const std::vector<const cPointEvaluator*>& evaluators,
                                double maxDistance, tVector3d& closest)
{
    double best = FLT_MAX;
    for (const cPointEvaluator* evaluator : evaluators)
    {
        if (!evaluator)
            continue;
        // The query reads its bound from this variable and leaves the found distance there, so
        // each mesh needs a fresh copy.
        double distance = maxDistance;
        tVector3d point;
        // Sign is ignored: after a hit at 0.3, one at -0.2 wins and best becomes 0.2.
        if (FindClosestPointOnMesh(evaluator->GetTree(), p, distance, point) && std::fabs(distance) < best)
        {
            best = std::fabs(distance);
            closest = point;
        }
    }
    return best;
}
