/*
 * Refines a sphere, cylinder or cone by Levenberg-Marquardt on the points' distances from its
 * surface, and sums up such distances as figures. Each refiner moves its shape to the points'
 * centroid, describes it by small changes that are all zero at the start shape, and gives Minimise
 * a distance function and one difference step per parameter. Minimise loads the centred points,
 * runs the solver through the two callbacks and checks the result. Only then does the refiner move
 * the shape back and store it. The distance lambdas refer to the refiner's locals, so a problem
 * must not outlive that call.
 */
#include "fitting/geometricshapefits.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "fitting/levenbergmarquardt.h"
#include "fitting/shapedistances.h"

namespace
{

constexpr int kIterations = 60;
// Sizes the stack copy in ProblemJacobianRow. The cone's six parameters fill it, so a shape with
// more needs a larger value here.
constexpr std::size_t kMostParams = 6;
// The sum of squares must fall by less than this share of its start for the refinement to stop.
constexpr double kRelativeTolerance = 1e-10;
// The steps of the forward differences, as shares of the shape's size (lengths) and in radians.
constexpr double kLengthStep = 1e-7;
constexpr double kAngleStep = 1e-7;

// A refinement's points about their centroid (the shapes are moved there as well, so that the
// differences keep their precision far from the origin) and the residual of a parameter vector.
struct stProblem
{
    std::vector<tVector3d> points;
    std::function<double(const double*, const tVector3d&)> distance;
    std::vector<double> steps;
};

// The solver takes plain function pointers, which a capturing lambda cannot become, so the
// stProblem travels through context.
double ProblemResidual(const double* params, int i, void* context)
{
    const auto* problem = static_cast<const stProblem*>(context);
    return problem->distance(params, problem->points[std::size_t(i)]);
}

// Forward differences: a row costs n + 1 distance evaluations, one at params and one for each
// parameter moved by its step.
void ProblemJacobianRow(double* out, const double* params, int i, void* context)
{
    const auto* problem = static_cast<const stProblem*>(context);
    const std::size_t n = problem->steps.size();
    double at[kMostParams];
    std::copy(params, params + n, at);
    const tVector3d& p = problem->points[std::size_t(i)];
    const double here = problem->distance(params, p);
    for (std::size_t j = 0; j < n; ++j)
    {
        const double h = problem->steps[j];
        at[j] = params[j] + h;
        out[j] = (problem->distance(at, p) - here) / h;
        // Put back from params rather than by subtracting h, so no rounding error is carried into
        // the next derivative.
        at[j] = params[j];
    }
}

// An empty container gives the zero vector instead of a division by zero.
tVector3d Centroid(const cFitContainer& points)
{
    tVector3d sum(0, 0, 0);
    for (const tFitPoint& point : points.GetPoints())
        sum += point.position;
    return points.GetSize() ? sum * (1.0 / double(points.GetSize())) : sum;
}

// Runs the refinement from all-zero parameters (the start shape); false where it failed or left
// a value that is not finite.
bool Minimise(stProblem& problem, const cFitContainer& points, std::vector<double>& params)
{
    const tVector3d centre = Centroid(points);
    problem.points.clear();
    problem.points.reserve(points.GetSize());
    for (const tFitPoint& point : points.GetPoints())
        problem.points.push_back(point.position - centre);
    const int n = int(problem.steps.size());
    // Fewer points than parameters cannot settle the shape: a sphere needs 4, a cylinder 5 and a
    // cone 6.
    if (problem.points.size() < std::size_t(n))
        return false;
    params.assign(std::size_t(n), 0.0);
    const int m = int(problem.points.size());
    // The stopping tolerance follows this sum: a start of 2.0 stops at a decrease below 2e-10. The
    // added 1e-300 keeps the tolerance above zero when the points already lie on the shape; a
    // decrease of 0 would otherwise never count as small enough.
    const double start = SumOfSquaredResiduals(params.data(), m, ProblemResidual, &problem);
    if (!MinimizeLevenbergMarquardt(params.data(), n, m, ProblemResidual, ProblemJacobianRow, &problem,
                                    kRelativeTolerance * start + 1e-300, kIterations, nullptr))
        return false;
    return std::all_of(params.begin(), params.end(), [](double v) { return std::isfinite(v); });
}

// Two unit directions across the axis.
void Across(const tVector3d& axis, tVector3d& u, tVector3d& v)
{
    // For a unit axis the chosen direction keeps a length of at least 0.6 once its part along the
    // axis is removed: |x| >= 0.6 leaves |y| <= 0.8, and sqrt(1 - 0.64) = 0.6. Normalize therefore
    // never meets a vanishing vector.
    const tVector3d other = std::fabs(axis.x) < 0.6 ? tVector3d(1, 0, 0) : tVector3d(0, 1, 0);
    u = other - axis * other.Dot(axis);
    u.Normalize();
    v = CrossProduct(axis, u);
}

// Tilts the axis towards u and v. a and b are tangents rather than angles, but nearly equal to
// radians when small: a = 0.01 turns a unit axis by about 0.0099997.
tVector3d Turned(const tVector3d& axis, const tVector3d& u, const tVector3d& v, double a, double b)
{
    tVector3d d = axis + u * a + v * b;
    d.Normalize();
    return d;
}

template <typename TShape, typename TDistance>
stOrthogonalFigures FiguresOf(const cFitContainer& points, const TShape& shape, double band, TDistance distance)
{
    stOrthogonalFigures figures;
    if (points.GetSize() == 0)
        return figures;
    std::vector<double> absolute;
    absolute.reserve(points.GetSize());
    double sum = 0;
    std::size_t within = 0;
    for (const tFitPoint& point : points.GetPoints())
    {
        const double d = std::fabs(distance(shape, point.position));
        absolute.push_back(d);
        sum += d * d;
        // The band's edge is included: a distance of exactly band counts as within.
        within += d <= band ? 1 : 0;
    }
    // Index size / 2 is the upper of the two middle values for an even count: 1, 2, 3, 4 gives 3.
    // nth_element only reorders the values, so this iterator stays valid and then points at the
    // median.
    const auto middle = absolute.begin() + std::ptrdiff_t(absolute.size() / 2);
    std::nth_element(absolute.begin(), middle, absolute.end());
    figures.rms = std::sqrt(sum / double(absolute.size()));
    // For normally distributed distances the factor turns the median absolute value into the
    // standard deviation, while a few far outliers hardly move it.
    figures.robust = 1.4826 * *middle;
    figures.shareWithin = double(within) / double(absolute.size());
    return figures;
}

} // namespace

bool RefineSphereGeometrically(const cFitContainer& points, tSphere<double>& sphere)
{
    const tVector3d centre = Centroid(points);
    const tVector3d start = sphere.centre - centre;
    const double radius = sphere.radius;
    // Written as a negation so that a NaN radius is refused as well.
    if (!(radius > 0))
        return false;
    stProblem problem;
    // All four parameters are lengths, the centre's shift and the change of radius; a radius of 2
    // gives steps of 2e-7.
    problem.steps.assign(4, kLengthStep * radius);
    problem.distance = [&](const double* x, const tVector3d& p) {
        return (p - (start + tVector3d(x[0], x[1], x[2]))).Length() - (radius + x[3]);
    };
    std::vector<double> x;
    // The solver knows no bounds, so a radius driven to zero or below is refused here, before the
    // sphere is touched.
    if (!Minimise(problem, points, x) || !(radius + x[3] > 0))
        return false;
    sphere.Set(centre + start + tVector3d(x[0], x[1], x[2]), radius + x[3]);
    return true;
}

bool RefineCylinderGeometrically(const cFitContainer& points, tCylinder<double>& cylinder)
{
    const tVector3d centre = Centroid(points);
    // The projections below hold for a direction of unit length.
    const tVector3d axis = cylinder.direction;
    const double radius = cylinder.radius;
    if (!(radius > 0) || !(axis.LengthSquared() > 0))
        return false;
    // The axis point nearest the centroid, so that turning the axis moves it least.
    const tVector3d base = (cylinder.axisPoint - centre) - axis * (cylinder.axisPoint - centre).Dot(axis);
    tVector3d u, v;
    Across(axis, u, v);
    stProblem problem;
    // In order: two shifts across the axis, two turns, the radius. A shift along the axis is left
    // out because it changes no distance, and its zero column would make the normal equations
    // singular.
    problem.steps = {kLengthStep * radius, kLengthStep * radius, kAngleStep, kAngleStep, kLengthStep * radius};
    problem.distance = [&](const double* x, const tVector3d& p) {
        const tVector3d d = Turned(axis, u, v, x[2], x[3]);
        const tVector3d q = p - (base + u * x[0] + v * x[1]);
        return AcrossAxis(q, d).Length() - (radius + x[4]);
    };
    std::vector<double> x;
    if (!Minimise(problem, points, x) || !(radius + x[4] > 0))
        return false;
    const tVector3d d = Turned(axis, u, v, x[2], x[3]);
    // base dropped the axis point's position along the axis. It is put back along the turned
    // direction, so the point keeps its place lengthwise.
    const double along = (cylinder.axisPoint - centre).Dot(axis);
    cylinder.Set(centre + base + u * x[0] + v * x[1] + d * along, d, radius + x[4], cylinder.length);
    return true;
}

bool RefineConeGeometrically(const cFitContainer& points, tCone<double>& cone)
{
    const tVector3d centre = Centroid(points);
    const tVector3d axis = cone.direction, apex = cone.apex - centre;
    const double angle = cone.halfAngle;
    if (!(angle > 0 && angle < std::numbers::pi / 2) || !(axis.LengthSquared() > 0))
        return false;
    double size = 0;
    for (const tFitPoint& point : points.GetPoints())
        size += (point.position - cone.apex).Length();
    // The points' mean distance from the apex stands for the cone's size, as a cone has no radius
    // of its own to scale the length steps by.
    size = points.GetSize() ? size / double(points.GetSize()) : 1.0;
    tVector3d u, v;
    Across(axis, u, v);
    // The floor keeps the step above zero when all points sit at the apex, since the differences
    // divide by it.
    const double step = kLengthStep * std::max(size, 1e-9);
    stProblem problem;
    // Three shifts of the apex, two turns and the half angle. Unlike the cylinder's, the shift
    // along the axis counts, because it moves the surface.
    problem.steps = {step, step, step, kAngleStep, kAngleStep, kAngleStep};
    problem.distance = [&](const double* x, const tVector3d& p) {
        const tCone<double> moved(apex + u * x[0] + v * x[1] + axis * x[2], Turned(axis, u, v, x[3], x[4]),
                                  angle + x[5], 0, 0);
        return DistanceToCone(moved, p);
    };
    std::vector<double> x;
    if (!Minimise(problem, points, x))
        return false;
    // The angle is free during the search, so its open range is tested again before the cone is
    // written.
    const double refined = angle + x[5];
    if (!(refined > 0 && refined < std::numbers::pi / 2))
        return false;
    cone.Set(centre + apex + u * x[0] + v * x[1] + axis * x[2], Turned(axis, u, v, x[3], x[4]), refined,
             cone.startOffset, cone.length);
    return true;
}

stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tSphere<double>& sphere, double band)
{
    return FiguresOf(points, sphere, band, DistanceToSphere);
}

stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tCylinder<double>& cylinder, double band)
{
    return FiguresOf(points, cylinder, band, DistanceToCylinder);
}

// FiguresOf takes absolute values, so it does not matter on which side of the surface a point
// lies.
stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tCone<double>& cone, double band)
{
    return FiguresOf(points, cone, band, DistanceToCone);
}
