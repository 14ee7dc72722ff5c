/*
 * Solves for the two line parameters at which the joining vector is perpendicular to both
 * directions.
 */
#include "subd/cage/closestpointsoflines.h"

#include <cmath>

bool ClosestPointsOfLines(const tVector3f& p0, const tVector3d& d1, const tVector3f& p2, const tVector3d& d3,
                          tVector3f& q1, tVector3f& q2, double eps)
{
    const double a = d1.Dot(d1), b = d1.Dot(d3), c = d3.Dot(d3);
    const double den = a * c - b * b;
    if (std::fabs(den) <= eps)
        return false;
    // For p0 (0,0,0), d1 (1,0,0), p2 (2,3,1), d3 (0,1,0): s = 2, t = -3, giving (2,0,0) and
    // (2,0,1).
    const tVector3d w = tVector3d(p2) - tVector3d(p0);
    const double e = w.Dot(d3), f = w.Dot(d1);
    const double s = (f * c - e * b) / den;
    const double t = (f * b - e * a) / den;
    q1 = tVector3f(tVector3d(p0) + d1 * s);
    q2 = tVector3f(tVector3d(p2) + d3 * t);
    return true;
}
