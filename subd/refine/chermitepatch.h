#pragma once
// A bicubic Hermite patch through four corners: corner positions P(a,b), u- and v-tangents and
// twist vectors (kept zero) for a, b in {0, 1}. Set from four corners with normals, its tangents
// follow the corners' tangent planes, so a flat quad whose normals are the plane's normal
// evaluates to the bilinear quad.

#include "appkernel/core/math/tvector3.h"

class cHermitePatch
{
public:
    // Corners in the order (0,0), (0,1), (1,0), (1,1), each with its normal. The u-tangents are
    // P(1,b) - P(0,b) and the v-tangents P(a,1) - P(a,0), projected into each corner's tangent
    // plane as (n x d) x n with both cross products rounded to single precision.
    void SetFromCorners(const tVector3d& p00, const tVector3d& n00, const tVector3d& p01, const tVector3d& n01,
                        const tVector3d& p10, const tVector3d& n10, const tVector3d& p11, const tVector3d& n11);
    // The surface point S(u, v).
    tVector3d Evaluate(double u, double v);

private:
    tVector3d m_position[2][2];
    tVector3d m_tangentU[2][2];
    tVector3d m_tangentV[2][2];
    tVector3d m_twist[2][2];
    // The 4 x 4 geometry matrix of each coordinate, arranged at the first evaluation.
    double m_geometry[3][4][4] = {};
    bool m_arranged = false;
};
