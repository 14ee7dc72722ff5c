#include "fitting/shapeuncertainty.h"

#include <algorithm>
#include <cmath>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/orientedresiduals.h"

using namespace orientedresiduals;

namespace
{

// The covariances of the parameters: the inverse of J^T J, its columns solved one by one. False
// where the points leave a parameter undetermined.
template <typename TParams>
bool Covariances(const stOrientedProblem<TParams>& problem, double (&covariances)[TParams::count][TParams::count])
{
    constexpr int n = TParams::count;
    cLinearSystem system(n);
    const double zero[n] = {};
    double row[n];
    for (int i = 0; i < problem.ResidualCount(); ++i)
    {
        problem.JacobianRow(row, zero, i);
        system.AddRow(row, 0.0);
    }
    if (problem.ResidualCount() < n)
        return false;
    for (int k = 0; k < n; ++k)
    {
        for (int j = 0; j < n; ++j)
            system.b[uint32_t(j)] = j == k ? 1.0 : 0.0;
        double x[n];
        if (!system.Solve(x, 1e-14) || !(x[k] >= 0) || !std::isfinite(x[k]))
            return false;
        for (int j = 0; j < n; ++j)
            covariances[j][k] = x[j] / problem.share;
    }
    return true;
}

// The variances of the parameters (the diagonal of their covariances).
template <typename TParams>
bool Variances(const stOrientedProblem<TParams>& problem, double* variances)
{
    double covariances[TParams::count][TParams::count];
    if (!Covariances(problem, covariances))
        return false;
    for (int k = 0; k < TParams::count; ++k)
        variances[k] = covariances[k][k];
    return true;
}

// The variance of the sum of the parameters weighed by `weights`.
template <int n>
double VarianceOf(const double (&covariances)[n][n], const double (&weights)[n])
{
    double sum = 0;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k)
            sum += weights[j] * covariances[j][k] * weights[k];
    return std::max(sum, 0.0);
}

// The length the shape's derivative steps are scaled by.
double SizeOf(const tSphere<double>& sphere) { return sphere.radius; }
double SizeOf(const tCylinder<double>& cylinder) { return cylinder.radius; }
double SizeOf(const cFitContainer& points, const tCone<double>& cone)
{
    double sum = 0;
    for (const tFitPoint& point : points.GetPoints())
        sum += (point.position - cone.apex).Length();
    return points.GetSize() ? sum / double(points.GetSize()) : 1.0;
}

} // namespace

stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tSphere<double>& sphere, double band)
{
    const auto problem = MakeProblem(stSphereParams{sphere}, points, band, SizeOf(sphere));
    double v[4];
    stShapeUncertainty result;
    if (!Variances(problem, v))
        return result;
    result.size = std::sqrt(v[3]);
    result.placement = std::sqrt(v[0] + v[1] + v[2]);
    result.determined = true;
    return result;
}

stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tCylinder<double>& cylinder, double band)
{
    // About the middle of the points along the axis, where its place and turn are apart.
    tCylinder<double> middle = cylinder;
    double along = 0;
    for (const tFitPoint& point : points.GetPoints())
        along += (point.position - cylinder.axisPoint).Dot(cylinder.direction);
    if (points.GetSize())
        middle.axisPoint = cylinder.axisPoint + cylinder.direction * (along / double(points.GetSize()));
    const auto problem = MakeProblem(stCylinderParams(middle), points, band, SizeOf(cylinder));
    double v[5];
    stShapeUncertainty result;
    if (!Variances(problem, v))
        return result;
    result.size = std::sqrt(v[4]);
    result.axis = std::sqrt(v[2] + v[3]);
    result.placement = std::sqrt(v[0] + v[1]);
    result.determined = true;
    return result;
}

stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tCone<double>& cone, double band)
{
    const auto problem = MakeProblem(stConeParams(cone), points, band, SizeOf(points, cone));
    double c[6][6];
    stShapeUncertainty result;
    if (!Covariances(problem, c))
        return result;
    result.size = std::sqrt(c[5][5]);
    result.axis = std::sqrt(c[3][3] + c[4][4]);
    // The axis's place across it at the middle of the points along it, as the cylinder's: the apex
    // of a shallow or narrow cone moves far along the axis with the half angle while the surface
    // at the points hardly moves. The apex moves by the first three parameters, the axis turns by
    // the next two towards the problem's two directions across it.
    double along = 0;
    for (const tFitPoint& point : points.GetPoints())
        along += (point.position - cone.apex).Dot(cone.direction);
    if (points.GetSize())
        along /= double(points.GetSize());
    const tVector3d& side = problem.params.side;
    const tVector3d& up = problem.params.up;
    const double acrossSide[6] = {side.x, side.y, side.z, along, 0, 0};
    const double acrossUp[6] = {up.x, up.y, up.z, 0, along, 0};
    result.placement = std::sqrt(VarianceOf(c, acrossSide) + VarianceOf(c, acrossUp));
    result.determined = true;
    return result;
}
