#pragma once
// The Catmull-Clark edge point: out = 0.5 m + 0.25 (f1 + f2), in double precision.

#include "appkernel/core/math/tvector3.h"

inline void EdgePointRule(tVector3d& out, const tVector3d& m, const tVector3d& f1, const tVector3d& f2)
{
    out.x = 0.5 * m.x + 0.25 * (f1.x + f2.x);
    out.y = 0.5 * m.y + 0.25 * (f1.y + f2.y);
    out.z = 0.5 * m.z + 0.25 * (f1.z + f2.z);
}
inline void EdgePointRule(tVector3d& out, const tVector3d& m, const tVector3f& f1, const tVector3f& f2)
{
    EdgePointRule(out, m, tVector3d(f1), tVector3d(f2));
}
