#pragma once

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"

// The general quadric A x^2 + B y^2 + C z^2 - 2 D xy - 2 E xz - 2 F yz + 2 G x + 2 H y + 2 I z = 1
// through the active points of a container, centred on its centroid: the algebraic start of the
// cylinder and cone fits. For a cylinder or cone with unit axis t the quadratic part is a multiple
// of I - b t t^T, so the diagonal coefficients and the mixed ones reveal t.
struct stAxisQuadric
{
    // A, B, C (squares), D, E, F (mixed xy, xz, yz), G, H, I (linear), in that order.
    double s[9] = {};
    // Axes (0 x, 1 y, 2 z) of the diagonal coefficient of smallest (k) and largest (j) magnitude,
    // m the third; all -1 when the three magnitudes are equal and the quadric orders no axis.
    int k = -1, j = -1, m = -1;

    // Least squares over the active points about the container's centroid, the rows in single
    // precision as the fits have always formed them; solved by Gauss-Jordan (tolerance 1e-10),
    // else by Cholesky. False when neither solves it.
    bool Fit(cFitContainer& container);

    bool HasAxisOrder() const { return k >= 0; }
    double Diagonal(int axis) const { return s[axis]; }
    // D for the axes x, y; E for x, z; F for y, z.
    double Mixed(int a, int b) const;
    tVector3d Linear() const { return {s[6], s[7], s[8]}; }

    // The axis direction read from the mixed coefficients: u (not normalised, its k component
    // positive) and the quadric's scale sigma along it. False when the mixed terms give none
    // (an axis along a world axis, where they vanish) or the result is not finite.
    bool MixedTermDirection(tVector3d& u, double& sigma) const;
};
