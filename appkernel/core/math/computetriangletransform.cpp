#include "appkernel/core/math/computetriangletransform.h"

#include <cfloat>
#include <cmath>

namespace
{
// Orthonormal frame (columns) of a triangle: the first edge, the in-plane perpendicular and the
// normal.
bool TriangleFrame(const tVector3d& p0, const tVector3d& p1, const tVector3d& p2, tMatrix34d& frame)
{
    tVector3d u = p1 - p0, v = p2 - p0;
    if (u.LengthSquared() < FLT_EPSILON || v.LengthSquared() < FLT_EPSILON)
        return false;
    u.Normalize();
    v.Normalize();
    if (std::fabs(u.Dot(v)) > 0.9962)
        return false;
    tVector3d n = CrossProduct(u, v);
    n.Normalize();
    frame.SetAxes(u, CrossProduct(n, u), n);
    return true;
}
} // namespace

bool ComputeTriangleTransform(tMatrix34d& out, const tVector3d& a0, const tVector3d& a1, const tVector3d& a2,
                              const tVector3d& b0, const tVector3d& b1, const tVector3d& b2)
{
    tMatrix34d fa, fb;
    if (!TriangleFrame(a0, a1, a2, fa) || !TriangleFrame(b0, b1, b2, fb))
        return false;
    // R = Fb Fa^T maps A's frame onto B's.
    fa.Invert();
    out = fb * fa;
    const tVector3d ca = (a0 + a1 + a2) * (1.0 / 3.0), cb = (b0 + b1 + b2) * (1.0 / 3.0);
    out.SetTranslation(cb - out.RotateVector(ca));
    return true;
}
