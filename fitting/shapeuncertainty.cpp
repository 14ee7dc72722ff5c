#include "fitting/shapeuncertainty.h"

#include <cmath>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/orientedresiduals.h"

using namespace orientedresiduals;

namespace
{

// The variances of the parameters: the diagonal of the inverse of J^T J, the columns solved one
// by one. False where the points leave a parameter undetermined.
template <typename TParams>
bool Variances(const stOrientedProblem<TParams>& problem, double* variances)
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
        variances[k] = x[k] / problem.share;
    }
    return true;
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
    double v[6];
    stShapeUncertainty result;
    if (!Variances(problem, v))
        return result;
    result.size = std::sqrt(v[5]);
    result.axis = std::sqrt(v[3] + v[4]);
    result.placement = std::sqrt(v[0] + v[1] + v[2]);
    result.determined = true;
    return result;
}
