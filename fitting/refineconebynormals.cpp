/*
 * Fits a cone in two stages, a direct estimate from the normals and then an iterative
 * least-squares run. ConeOfNormals solves for axis, angle and apex without iterating, and its
 * result is the start that Refine hands to the Levenberg-Marquardt minimiser. Refine checks the
 * outcome and writes the caller's cone and rms only once nothing can fail any more. The entry
 * points differ in how normals are oriented and chosen; RefineConeByPositions skips the first
 * stage and starts from the cone it is given.
 */
#include "fitting/refineconebynormals.h"

#include <cmath>
#include <numbers>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/cnewconefit.h"
#include "fitting/fitplanebyeigenvector.h"
#include "fitting/levenbergmarquardt.h"
#include "fitting/orientedresiduals.h"

using namespace orientedresiduals;

namespace
{

// Also the least number of positions when Refine runs without normals.
constexpr std::size_t kFewestOrientedPoints = 12;
// Proper cones lie between a cylinder and a plane, at least this far from either.
constexpr double kAngleMargin = 0.5 * std::numbers::pi / 180.0;
constexpr double kRelativeTolerance = 1e-10;
constexpr int kIterations = 60;

// Accepts angles strictly between 0.5 and 89.5 degrees; NaN fails both comparisons and is refused
// too.
bool IsProper(double halfAngle) { return halfAngle > kAngleMargin && halfAngle < std::numbers::pi / 2 - kAngleMargin; }

// The cone the normals of the points that `takes` describe, each oriented along outwardAt, or false.
template <typename TTakes>
bool ConeOfNormals(const cFitContainer& points, const std::function<tVector3d(const tVector3d&)>& outwardAt,
                   TTakes takes, tCone<double>& cone)
{
    cFitContainer tips;
    cLinearSystem apex(3);
    for (const tFitPoint& point : points.GetPoints())
    {
        tVector3d n = point.normal;
        const double length = n.Length();
        // A normal shorter than 0.5 counts as absent. This test comes first, so the division never
        // meets a zero length.
        if (length < 0.5 || !takes(point, n * (1.0 / length)))
            continue;
        n = n * (1.0 / length);
        // Tips of normals left pointing inwards would lie on the mirrored plane and spoil the
        // plane fit.
        if (n.Dot(outwardAt(point.position)) < 0)
            n = -n;
        tips.AddPoint(n.x, n.y, n.z, 0.0, 0.0, 0.0);
        const double row[3] = {n.x, n.y, n.z};
        apex.AddRow(row, n.Dot(point.position));
    }
    if (tips.GetSize() < kFewestOrientedPoints)
        return false;
    tVector3d axis;
    double offset = 0;
    if (!FitPlaneByEigenvector(tips, axis, offset))
        return false;
    // On the outward normals n . axis = -sin(half angle) with the axis into the cone: n . axis +
    // offset = 0 gives sin = offset.
    if (offset < 0)
    {
        // Negating both describes the same plane: offset -0.5 becomes 0.5 about the reversed axis,
        // a half angle of 30 degrees.
        axis = -axis;
        offset = -offset;
    }
    double x[3];
    if (!apex.Solve(x, 1e-14))
        return false;
    // The cap keeps asin within its domain when the offset comes out above 1; the resulting 90
    // degrees is then refused by IsProper.
    const double halfAngle = std::asin(std::min(offset, 1.0));
    if (!IsProper(halfAngle) || !std::isfinite(x[0] + x[1] + x[2]))
        return false;
    cone = tCone<double>(tVector3d(x[0], x[1], x[2]), axis, halfAngle, 0, 0);
    return true;
}

// Adapters from the minimiser's plain function pointers to the problem's methods; the context must
// point to the same TProblem the template is instantiated with.
template <typename TProblem>
double ProblemResidual(const double* p, int i, void* context)
{
    return static_cast<const TProblem*>(context)->Residual(p, i);
}

template <typename TProblem>
void ProblemJacobianRow(double* out, const double* p, int i, void* context)
{
    static_cast<const TProblem*>(context)->JacobianRow(out, p, i);
}

// The least-squares cone about `start` of the positions and, withNormals, the normals.
bool Refine(const cFitContainer& points, const tCone<double>& start, double band, bool withNormals, tCone<double>& cone,
            double& rms, double margin)
{
    double size = 0;
    for (const tFitPoint& point : points.GetPoints())
        size += (point.position - start.apex).Length();
    size = points.GetSize() ? size / double(points.GetSize()) : 1.0;
    using tProblem = stOrientedProblem<stConeParams>;
    tProblem problem = MakeProblem(stConeParams(start), points, band, size);
    // Done before the size check and ResidualCount, so that both see the problem without normals.
    if (!withNormals)
        problem.oriented.clear();
    if ((withNormals ? problem.oriented.size() : problem.positions.size()) < kFewestOrientedPoints)
        return false;
    // The run begins at all zeros; problem.params, built from the start cone, turns the six values
    // back into a cone.
    double params[6] = {};
    const int residuals = problem.ResidualCount();
    // The tolerance grows with the number of residuals: 1000 of them give 1e-7.
    if (!MinimizeLevenbergMarquardt(params, 6, residuals, ProblemResidual<tProblem>, ProblemJacobianRow<tProblem>,
                                    &problem, kRelativeTolerance * residuals, kIterations, nullptr))
        return false;
    const tCone<double> refined = problem.params.At(params);
    if (!IsProper(refined.halfAngle) || !std::isfinite(refined.apex.x + refined.apex.y + refined.apex.z))
        return false;
    // Extent and RMS are taken from the container's whole point list, not just from the points
    // chosen by the band.
    cNewConeFit measure(points.GetPoints());
    const double startOffset = measure.GetStartOffset(refined.apex, refined.direction);
    const double length = measure.GetLength(refined.apex, refined.direction, margin);
    rms = measure.GetRMS(refined.apex, refined.direction, refined.halfAngle);
    cone.Set(refined.apex, refined.direction, refined.halfAngle, startOffset, length);
    return true;
}

} // namespace

bool FitConeByNormals(const cFitContainer& points, const std::function<tVector3d(const tVector3d&)>& outwardAt,
                      double band, tCone<double>& cone, double& rms, double margin)
{
    tCone<double> start;
    const auto every = [](const tFitPoint&, const tVector3d&) { return true; };
    // The order matters: ConeOfNormals fills start before Refine reads it.
    return ConeOfNormals(points, outwardAt, every, start) && Refine(points, start, band, true, cone, rms, margin);
}

bool RefineConeByNormals(const cFitContainer& points, tCone<double>& cone, double& rms, double band, double margin)
{
    const tCone<double> fitted = cone;
    const auto outwardAt = [&](const tVector3d& p) { return ConeNormalAt(fitted, p); };
    // Points near the cone whose normals agree with its own.
    const auto near = [&](const tFitPoint& point, const tVector3d& n) {
        // The absolute cosine accepts normals facing either way, because ConeOfNormals calls this
        // before it orients them.
        const tVector3d m = ConeNormalAt(fitted, point.position);
        return m.LengthSquared() > 0.5 && std::fabs(DistanceToCone(fitted, point.position)) <= band &&
               std::fabs(n.Dot(m)) >= kNormalCosine;
    };
    tCone<double> start;
    return ConeOfNormals(points, outwardAt, near, start) && Refine(points, start, band, true, cone, rms, margin);
}

bool RefineConeByPositions(const cFitContainer& points, tCone<double>& cone, double& rms, double band, double margin)
{
    // A copy, as Refine writes to cone and its start must not be the same object.
    const tCone<double> start = cone;
    return Refine(points, start, band, false, cone, rms, margin);
}
