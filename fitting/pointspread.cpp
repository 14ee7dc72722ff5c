/*
 * Averages squared distances to the active centroid over the active points alone, and tests their
 * count so that none gives zero.
 */
#include "fitting/pointspread.h"

#include <cmath>

double GetPointSpread(const cFitContainer& container)
{
    const tVector3d c = container.GetActiveCentroid();
    double sum = 0.0;
    uint64_t count = 0;
    for (const tFitPoint& p : container.GetPoints())
        if (p.active)
        {
            sum += (p.position - c).LengthSquared();
            ++count;
        }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}
