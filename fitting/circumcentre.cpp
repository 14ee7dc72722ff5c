/*
 * Finds the circle through three points by weighting the corners with products of the triangle's
 * dot products, and derives its radius from the resulting centre.
 */
#include "fitting/circumcentre.h"

#include <cfloat>
#include <cmath>

bool CircumCentre(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre)
{
    const double dA = (c - a).Dot(b - a);
    const double dB = (c - b).Dot(a - b);
    const double dC = (a - c).Dot(b - c);
    const double c1 = dB * dC, c2 = dC * dA, c3 = dA * dB;
    const double s = c1 + c2 + c3;
    if (std::fabs(s) < DBL_EPSILON)
    {
        centre = (a + b + c) * (1.0 / 3.0);
        return false;
    }
    // For (0,0,0), (2,0,0), (0,2,0): dA = 0, dB = dC = 4, so c1 = s = 16 and the centre is (16 b +
    // 16 c) / 32 = (1,1,0).
    centre = (a * (c2 + c3) + b * (c3 + c1) + c * (c1 + c2)) * (1.0 / (2.0 * s));
    return true;
}

double CircleRadiusSquaredThroughPoints(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre)
{
    if (!CircumCentre(a, b, c, centre))
        return -FLT_MAX;
    return (c - centre).LengthSquared();
}

double CircleRadiusThroughPoints(const tVector3d& a, const tVector3d& b, const tVector3d& c, tVector3d& centre)
{
    const double squared = CircleRadiusSquaredThroughPoints(a, b, c, centre);
    // A negative value is the no-circle marker and is passed on without a root.
    return squared < 0.0 ? squared : std::sqrt(squared);
}
