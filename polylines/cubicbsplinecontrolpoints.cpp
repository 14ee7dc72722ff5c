/*
 * Finds the inner control points by solving one tridiagonal system per axis, with 1/6, 2/3, 1/6
 * along each row. The matrix is filled once and serves three solves, so it has to survive each of
 * them; only the right side is refilled.
 */
#include "polylines/cubicbsplinecontrolpoints.h"

#include <cfloat>

#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/solvegaussjordan.h"

bool InterpolateCubicBSplineControlPoints(const tPolyline<tVertex<float>>& polyline,
                                          std::vector<t3DPoint<double>>& controlPoints)
{
    const auto& points = polyline.vertices;
    // Four points give m = 2, so the first and last rows are distinct. Above 32768 points the call
    // also fails with the output untouched.
    if (points.size() < 4 || points.size() > (1u << 15))
        return false;
    const uint32_t m = static_cast<uint32_t>(points.size() - 2);
    cLinearSystem system(m);
    if (!system.IsValid())
        return false;
    // The coefficients as floats, as the uniform cubic basis is usually tabulated.
    const double diagonal = static_cast<float>(2.0 / 3.0);
    const double neighbour = static_cast<float>(1.0 / 6.0);
    for (uint32_t k = 0; k < m; ++k)
    {
        system.A(k, k) = diagonal;
        if (k > 0)
            system.A(k, k - 1) = neighbour;
        if (k + 1 < m)
            system.A(k, k + 1) = neighbour;
    }
    std::vector<double> x(m);
    for (int axis = 0; axis < 3; ++axis)
    {
        const auto coordinate = [&](std::size_t i) {
            const tVertex<float>& p = points[i];
            return static_cast<double>(axis == 0 ? p.x : (axis == 1 ? p.y : p.z));
        };
        for (uint32_t k = 0; k < m; ++k)
            system.b[k] = coordinate(k + 1);
        // The end control points are known, so their sixth moves to the right side: P(0) = 6 and
        // P(1) = 10 give 9.
        system.b[0] -= coordinate(0) / 6.0;
        system.b[m - 1] -= coordinate(points.size() - 1) / 6.0;
        if (!SolveGaussJordan(system, x.data(), FLT_EPSILON))
            return false;
        // Sized only after the x solve succeeded, so a failure there keeps the caller's old
        // points.
        if (axis == 0)
            controlPoints.assign(m, t3DPoint<double>(0.0, 0.0, 0.0));
        for (uint32_t k = 0; k < m; ++k)
            (axis == 0 ? controlPoints[k].x : (axis == 1 ? controlPoints[k].y : controlPoints[k].z)) = x[k];
    }
    return true;
}
