/*
 * Clamps a point-to-segment query by the unclamped line parameter: up to 0 answers a, above 1
 * answers b, otherwise the foot between them.
 */
#include "appkernel/core/math/meshquerygeometry.h"

#include <cmath>

double ProjectPointOntoSegment(const tVector3d& p, const tVector3f& a, const tVector3f& b, tVector3d& nearest,
                               double& distance)
{
    const tVector3d ad(a), bd(b);
    const tVector3d d = bd - ad;
    const tVector3d w = p - ad;
    const double length = d.LengthSquared();
    // The threshold applies to the squared length; a shorter segment gets t = 0, which avoids
    // dividing by zero.
    const double t = length > double(1e-6f) ? d.Dot(w) / length : 0.0;
    if (t <= 0.0)
    {
        nearest = ad;
        distance = std::sqrt((p - ad).LengthSquared());
    }
    else if (t > 1.0)
    {
        nearest = bd;
        distance = std::sqrt((p - bd).LengthSquared());
    }
    else
    {
        const tVector3d q = ad + d * t;
        nearest = tVector3d(double(float(q.x)), double(float(q.y)), double(float(q.z)));
        // Measured from the unrounded foot, not from nearest.
        distance = std::sqrt((w - d * t).LengthSquared());
    }
    return t;
}
