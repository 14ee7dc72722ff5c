/*
 * Builds B-spline curves through polylines, evaluates them and reshapes their ends. The three
 * interpolation functions share one path: copy data into control, compute parameters, build knots
 * from them and solve over those knots. UnclampKnotVector changes knots before a solve, while
 * UnclampToPeriodic changes the knots and control points of a finished curve together. The rest
 * are knot interval lookup, wrapping of control points and a 3 x 3 solver.
 */
#include "polylines/bsplinecurveutilities.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool InterpolatePolylineWithAveragedKnots(const tDoublePolyline& data, int degree, uint32_t method,
                                          tDoublePolyline& control, std::vector<double>& knots)
{
    // control holds this copy of data even when the size test below returns false; knots is then
    // untouched.
    control = data;
    if (degree < 1 || data.GetCount() <= static_cast<uint64_t>(degree))
        return false;
    std::vector<double> parameters;
    ComputePolylineParameters(data, parameters, method);
    BuildAveragedKnots(parameters, degree, knots);
    return InterpolatePolyline(data, parameters, degree, control, knots);
}

bool InterpolatePolylineWithEndDerivatives(const tDoublePolyline& data, const tVector3d& startVector,
                                           const tVector3d& endVector, int degree, uint32_t method,
                                           tDoublePolyline& control, std::vector<double>& knots)
{
    control = data;
    if (degree < 1 || data.GetCount() <= static_cast<uint64_t>(degree))
        return false;
    std::vector<double> parameters;
    ComputePolylineParameters(data, parameters, method);
    BuildEndConditionKnots(parameters, degree, knots);
    const stEndEquations equations{{-1.0, 1.0, 0.0},
                                   {-1.0, 1.0, 0.0},
                                   true,
                                   {startVector.x, startVector.y, startVector.z},
                                   {endVector.x, endVector.y, endVector.z}};
    return SolveEndConditionSystem(data, parameters, degree, knots, equations, control);
}

bool InterpolatePolylineUnclamped(const tDoublePolyline& data, int degree, uint32_t method, tDoublePolyline& control,
                                  std::vector<double>& knots)
{
    control = data;
    if (degree < 1 || data.GetCount() < 3)
        return false;
    std::vector<double> parameters;
    ComputePolylineParameters(data, parameters, method);
    BuildEndConditionKnots(parameters, degree, knots);
    // The end knots must be rewritten before the solve, so that the control points belong to the
    // knots that are returned.
    UnclampKnotVector(degree, knots);
    const stEndEquations equations{{-2.0, 3.0, -1.0}, {-1.0, 3.0, -2.0}, false, {0, 0, 0}, {0, 0, 0}};
    return SolveEndConditionSystem(data, parameters, degree, knots, equations, control);
}

// Returns the caller's own point, set to zero when the sizes of degree, knots and control points
// do not fit together.
t3DPoint<double>& EvaluateCurvePoint(t3DPoint<double>& point, int degree, const std::vector<double>& knots,
                                     const std::vector<t3DPoint<double>>& controlPoints, double u)
{
    point = t3DPoint<double>(0.0, 0.0, 0.0);
    if (degree < 1 || controlPoints.size() <= static_cast<std::size_t>(degree) ||
        knots.size() != controlPoints.size() + degree + 1)
        return point;
    const int span = FindKnotSpan(degree, knots, u);
    std::vector<double> basis(degree + 1);
    ComputeBasisFunctions(u, degree, knots, span, basis.data());
    // Only degree + 1 basis functions matter within a span: degree 3 and span 4 use control points
    // 1 to 4.
    for (int k = 0; k <= degree; ++k)
        point += controlPoints[span - degree + k] * basis[k];
    return point;
}

int FindKnotSpanLinear(double u, int intervalCount, const std::vector<double>& knots)
{
    const int usable = std::min(intervalCount, static_cast<int>(knots.size()) - 1);
    for (int i = 0; i < usable; ++i)
        if (knots[i] <= u && u < knots[i + 1])
            return i;
    // Reached for u at or beyond the last knot, and also for u below the first. Repeated knots
    // form empty intervals that the loop passes over.
    return intervalCount - 1;
}

// Replaces the repeated end knots with spaced ones, taking knots[degree] to be 0. For degree 3, 0,
// 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1 becomes -1, -2/3, -1/3, 0, 1/3, 2/3, 1, 4/3, 5/3, 2.
void UnclampKnotVector(int degree, std::vector<double>& knots)
{
    const int count = static_cast<int>(knots.size());
    if (degree < 1 || count < 2 * degree + 1)
        return;
    for (int i = 0; i < degree; ++i)
    {
        knots[i] = knots[degree] - knots[2 * degree - i];
        knots[count - degree + i] = knots[degree + 1 + i] + knots[count - degree - 1];
    }
}

// Spreads the end knots, recomputes the control points near both ends for them, then makes the
// last three control points equal the first three, as a periodic cubic requires.
bool UnclampToPeriodic(int degree, std::vector<double>& knots, tDoublePolyline& control)
{
    const int n = static_cast<int>(control.GetCount()) - 1;
    if (degree != 3 || n < 2 || knots.size() < static_cast<std::size_t>(n) + 5)
        return false;
    std::vector<double>& U = knots;
    auto& P = control.vertices;
    const int p = degree;
    for (int i = 0; i < p; ++i)
    {
        U[i] = U[p] - U[2 * p - i];
        U[n + p - 1 + i] = U[p + 1 + i] + U[n + p - 2];
    }
    for (int i = 0; i <= p - 2; ++i)
    {
        int k = p - 1;
        for (int j = i; j >= 0; --j)
        {
            // Undoes one knot insertion: the old point was a blend of the new P[j] and P[j + 1],
            // solved here for P[j]. With evenly spaced knots the first alpha is 1/2, giving 2 *
            // P[0] - P[1]. Going down in j matters, as P[j + 1] must already be updated.
            const double alpha = (U[p] - U[k]) / (U[p + j + 1] - U[k]);
            P[j].SetPosition((P[j].GetPosition() - P[j + 1].GetPosition() * alpha) * (1.0 / (1.0 - alpha)));
            --k;
        }
    }
    P[0] = P[n - 2];
    for (int i = 0; i <= p - 2; ++i)
        for (int j = i; j >= 0; --j)
        {
            // The same inversion at the other end, where the unknown carries weight alpha and its
            // left neighbour 1 - alpha.
            const double alpha = (U[n + 1] - U[n - j]) / (U[n - j + i + 2] - U[n - j]);
            P[n - j].SetPosition((P[n - j].GetPosition() - P[n - j - 1].GetPosition() * (1.0 - alpha)) * (1.0 / alpha));
        }
    P[n] = P[2];
    // Both ends computed a value for this shared point, so their mean is stored in both places.
    P[1].SetPosition((P[1].GetPosition() + P[n - 1].GetPosition()) * 0.5);
    P[n - 1] = P[1];
    control.boxValid = 0;
    return true;
}

// Makes the first three control points of target equal its last three. With seven points, T[6]
// takes T[2], T[0] takes T[4], and T[1] and T[5] both take the third point from the end of source.
bool WrapPeriodicControlPoints(const tDoublePolyline& source, tDoublePolyline& target)
{
    if (source.GetCount() < 3 || target.GetCount() < 3)
        return false;
    auto& T = target.vertices;
    const std::size_t m = T.size() - 1;
    T[m] = T[2];
    T[0] = T[m - 2];
    T[1] = source.vertices[source.vertices.size() - 3];
    T[m - 1] = T[1];
    target.boxValid = 0;
    return true;
}

namespace
{
double Determinant(const tVector3d& a, const tVector3d& b, const tVector3d& c)
{
    return a.x * b.y * c.z + b.x * c.y * a.z + c.x * a.y * b.z - a.z * b.y * c.x - b.z * c.y * a.x - c.z * a.y * b.x;
}
} // namespace

// Solves x * a + y * b + z * c = d by replacing one column at a time with d. For a = (2,0,0), b =
// (0,4,0), c = (0,0,1), d = (2,8,3) the determinant is 8 and the result 1, 2, 3. x, y and z stay
// unchanged on false.
bool SolveCramer3x3(const tVector3d& a, const tVector3d& b, const tVector3d& c, const tVector3d& d, double& x,
                    double& y, double& z)
{
    const double det = Determinant(a, b, c);
    if (std::fabs(det) < DBL_EPSILON)
        return false;
    const double f = 1.0 / det;
    x = Determinant(d, b, c) * f;
    y = Determinant(a, d, c) * f;
    z = Determinant(a, b, d) * f;
    return true;
}
