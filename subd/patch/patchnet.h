#pragma once
// Point access to a patch net by (r, c): r runs from corner 0 towards corner 1 (the grid row),
// c from corner 0 towards corner 3 (the grid column).

#include "appkernel/core/math/tvector3.h"
#include "subd/cage/cimagemem.h"

inline double* NetPoint(cImageMem& net, unsigned r, unsigned c) { return net.GetGrid().GetPixel(c, r); }
inline const double* NetPoint(const cImageMem& net, unsigned r, unsigned c) { return net.GetGrid().GetPixel(c, r); }
inline tVector3d GetNetPoint(const cImageMem& net, unsigned r, unsigned c)
{
    const double* p = NetPoint(net, r, c);
    return tVector3d(p[0], p[1], p[2]);
}
inline void SetNetPoint(cImageMem& net, unsigned r, unsigned c, const tVector3d& value)
{
    double* p = NetPoint(net, r, c);
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

// Net index (r, c) two and three steps inside side `side` of an N x N net, t along the side in
// the neighbour's own direction.
inline void TwoInside(unsigned side, unsigned t, unsigned n, unsigned& r, unsigned& c)
{
    const unsigned pos[4][2] = {{t, 2}, {n - 3, t}, {n - 1 - t, n - 3}, {2, n - 1 - t}};
    r = pos[side & 3][0];
    c = pos[side & 3][1];
}
inline void ThreeInside(unsigned side, unsigned t, unsigned n, unsigned& r, unsigned& c)
{
    const unsigned pos[4][2] = {{t, 3}, {n - 4, t}, {n - 1 - t, n - 4}, {3, n - 1 - t}};
    r = pos[side & 3][0];
    c = pos[side & 3][1];
}
