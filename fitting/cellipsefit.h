#pragma once

#include <deque>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"

// Algebraic ellipse fit of points in a coordinate plane: the conic A u^2 + B uv + C v^2 + D u +
// E v + F = 0 of least algebraic error (the eigenvector of the 6 x 6 scatter with the smallest
// residual), converted to centre, semi-axes and the direction of the major axis. For the axis k
// normal to the plane, u is coordinate (k + 1) mod 3 and v coordinate (k + 2) mod 3.
class cEllipseFit : public cFitContainer
{
public:
    cEllipseFit() = default;
    explicit cEllipseFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Activates all points, then FitActive.
    bool Fit(int axis, tVector3d& centre, tVector3d& majorDirection, double& a, double& b);
    // False with fewer than 5 active points, or when the conic is no real ellipse; the outputs then
    // hold a zero centre and direction and semi-axes -DBL_MAX.
    bool FitActive(int axis, tVector3d& centre, tVector3d& majorDirection, double& a, double& b);
    // Centre (uc, vc), angle of the major axis from +u, semi-axes a >= b and the residual |M x|_1
    // of the conic. False when the conic is no ellipse or its axes are not real and positive.
    static bool SolveConic(const cDenseMatrix& scatter, double& uc, double& vc, double& angle, double& a, double& b,
                           double& residual);
    // sqrt(mean of (x'^2 / a^2 + y'^2 / b^2 - 1)^2) over the active points in the ellipse's frame;
    // 0 when none is active.
    double GetRMS(int axis, const tVector3d& centre, const tVector3d& majorDirection, double a, double b) const;

    int GetAxis() const { return m_axis; }

private:
    int m_axis = -1;
};
