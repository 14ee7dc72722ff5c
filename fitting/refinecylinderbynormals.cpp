#include "fitting/refinecylinderbynormals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/math/clinearsystem.h"
#include "fitting/cnewcylinderfit.h"
#include "fitting/levenbergmarquardt.h"

namespace
{

constexpr double kOutlierFactor = 3.0;
// cos 20 degrees: the normal agreement the dominant-shape search asks of a point on the shape.
constexpr double kNormalCosine = 0.9396926207859084;
constexpr std::size_t kMinimumOrientedPoints = 10;
// The run stops where a step lowers the sum of squares, about one a residual, by less than this
// share of their number.
constexpr double kRelativeTolerance = 1e-9;
constexpr int kIterations = 60;
// The radius error, in RMS of the positions, below which the positions alone fix the radius.
constexpr double kLeastRadiusError = 1.0;

// The parameters: the axis point's offset along side and up, the axis's turn towards them, the
// radius.
struct stCylinderAt
{
    tVector3d point, direction;
    double radius;
    // d direction / d turn towards side and up.
    tVector3d turnSide, turnUp;
};

struct stRefinement
{
    // Positions relative to the middle of the start cylinder's axis, which keeps the turn and the
    // offset of the axis apart.
    std::vector<tVector3d> positions;
    std::vector<tVector3d> normals;
    // Indices into positions of the points whose normals take part.
    std::vector<std::size_t> oriented;
    tVector3d direction, side, up;
    double positionWeight = 1.0;
    double normalWeight = 1.0;
    // The minimiser asks for every residual at one set of parameters before it moves them: the
    // cylinder of the last set asked for.
    double cachedParams[5] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    stCylinderAt cached{};
};

stCylinderAt MakeCylinderAt(const double* p, const stRefinement& r)
{
    const tVector3d unnormalised = r.direction + r.side * p[2] + r.up * p[3];
    const double length = unnormalised.Length();
    const tVector3d direction = unnormalised * (1.0 / length);
    return {r.side * p[0] + r.up * p[1], direction, p[4], (r.side - direction * direction.Dot(r.side)) * (1.0 / length),
            (r.up - direction * direction.Dot(r.up)) * (1.0 / length)};
}

const stCylinderAt& CylinderAt(const double* p, stRefinement& r)
{
    if (!std::equal(p, p + 5, r.cachedParams))
    {
        std::copy(p, p + 5, r.cachedParams);
        r.cached = MakeCylinderAt(p, r);
    }
    return r.cached;
}

// The component of v across the axis.
tVector3d Across(const tVector3d& v, const tVector3d& direction) { return v - direction * v.Dot(direction); }

// Residual i: the radial distance of point i for i below the number of points, then for each
// oriented point its normal's turn about the axis and its lean along it.
enum class eResidual
{
    Distance,
    Turn,
    Lean
};

struct stResidualOf
{
    eResidual kind;
    std::size_t point;
};

stResidualOf ResidualOf(int i, const stRefinement& r)
{
    const std::size_t count = r.positions.size();
    if (std::size_t(i) < count)
        return {eResidual::Distance, std::size_t(i)};
    const std::size_t slot = std::size_t(i) - count;
    return {slot % 2 ? eResidual::Lean : eResidual::Turn, r.oriented[slot / 2]};
}

double Residual(const double* p, int i, void* context)
{
    stRefinement& r = *static_cast<stRefinement*>(context);
    const stCylinderAt& c = CylinderAt(p, r);
    const stResidualOf of = ResidualOf(i, r);
    const tVector3d w = Across(r.positions[of.point] - c.point, c.direction);
    const double rho = w.Length();
    if (of.kind == eResidual::Distance)
        return r.positionWeight * (rho - c.radius);
    const tVector3d& normal = r.normals[of.point];
    if (of.kind == eResidual::Lean)
        return r.normalWeight * normal.Dot(c.direction);
    if (rho < DBL_EPSILON)
        return 0.0;
    return r.normalWeight * normal.Dot(CrossProduct(c.direction, w * (1.0 / rho)));
}

void JacobianRow(double* out, const double* p, int i, void* context)
{
    stRefinement& r = *static_cast<stRefinement*>(context);
    const stCylinderAt& c = CylinderAt(p, r);
    const stResidualOf of = ResidualOf(i, r);
    const tVector3d y = r.positions[of.point] - c.point;
    const double along = y.Dot(c.direction);
    const tVector3d w = y - c.direction * along;
    const double rho = w.Length();
    std::fill(out, out + 5, 0.0);
    if (rho < DBL_EPSILON)
        return;
    const tVector3d u = w * (1.0 / rho);
    const tVector3d& normal = r.normals[of.point];
    if (of.kind == eResidual::Lean)
    {
        out[2] = r.normalWeight * normal.Dot(c.turnSide);
        out[3] = r.normalWeight * normal.Dot(c.turnUp);
        return;
    }
    // How w moves with each parameter: the axis point along side and up, the turn of the axis.
    const tVector3d moves[4] = {-Across(r.side, c.direction), -Across(r.up, c.direction),
                                -c.direction * y.Dot(c.turnSide) - c.turnSide * along,
                                -c.direction * y.Dot(c.turnUp) - c.turnUp * along};
    const tVector3d* turns[4] = {nullptr, nullptr, &c.turnSide, &c.turnUp};
    for (int k = 0; k < 4; ++k)
    {
        const double stretch = u.Dot(moves[k]);
        if (of.kind == eResidual::Distance)
        {
            out[k] = r.positionWeight * stretch;
            continue;
        }
        const tVector3d swing = (moves[k] - u * stretch) * (1.0 / rho);
        tVector3d tangent = CrossProduct(c.direction, swing);
        if (turns[k])
            tangent = tangent + CrossProduct(*turns[k], u);
        out[k] = r.normalWeight * normal.Dot(tangent);
    }
    if (of.kind == eResidual::Distance)
        out[4] = -r.positionWeight;
}

// The standard error of the radius that the positions alone leave, from the normal equations of
// their radial distances about the cylinder, in units of the positions' RMS (the rows carry the
// position weight, which the result takes back out).
double RadiusErrorOfPositions(const double* params, stRefinement& r)
{
    cLinearSystem system(5);
    double row[5];
    for (std::size_t i = 0; i < r.positions.size(); ++i)
    {
        JacobianRow(row, params, int(i), &r);
        system.AddRow(row, 0.0);
    }
    for (uint32_t k = 0; k < 5; ++k)
        system.b[k] = k == 4 ? 1.0 : 0.0;
    double x[5];
    // Positions that hold no cylinder at all leave the radius undetermined.
    if (!system.Solve(x, 1e-14))
        return DBL_MAX;
    return r.positionWeight * std::sqrt(std::max(x[4], 0.0));
}

} // namespace

bool RefineCylinderByNormals(const cFitContainer& points, tCylinder<double>& cylinder, double& rms, double margin)
{
    if (!(cylinder.radius > 0.0) || !(rms >= 0.0) || points.GetSize() == 0)
        return false;
    stRefinement r;
    r.direction = cylinder.direction;
    r.direction.Normalize();
    r.side = CrossProduct(r.direction, GetLeastAlignedAxisVector(r.direction));
    r.side.Normalize();
    r.up = CrossProduct(r.direction, r.side);

    // The start's scatter of the normals over the points that take part.
    const tVector3d middle = cylinder.axisPoint + r.direction * (cylinder.length / 2.0);
    double normalSum = 0.0;
    for (const tFitPoint& point : points.GetPoints())
    {
        if (!point.active)
            continue;
        const tVector3d position = point.position - middle;
        const tVector3d radial = Across(position, r.direction);
        const double distance = radial.Length();
        if (!(distance > 0.0) || std::fabs(distance - cylinder.radius) > kOutlierFactor * rms)
            continue;
        r.positions.push_back(position);
        tVector3d normal = point.normal;
        const double normalLength = normal.Length();
        normal = normalLength > 0.0 ? normal * (1.0 / normalLength) : tVector3d(0, 0, 0);
        r.normals.push_back(normal);
        if (normalLength > 0.0 && std::fabs(normal.Dot(radial)) >= kNormalCosine * distance)
        {
            r.oriented.push_back(r.positions.size() - 1);
            const tVector3d unitRadial = radial * (1.0 / distance);
            const double turn = normal.Dot(CrossProduct(r.direction, unitRadial)), lean = normal.Dot(r.direction);
            normalSum += turn * turn + lean * lean;
        }
    }
    if (r.oriented.size() < kMinimumOrientedPoints)
        return false;
    double params[5] = {0.0, 0.0, 0.0, 0.0, cylinder.radius};
    // Where the positions hold the radius within their own noise, they alone decide: a scan's
    // normals, taken from its triangles, lean at its borders and edges, and would only pull.
    if (RadiusErrorOfPositions(params, r) < kLeastRadiusError)
        return false;

    const double normalScatter = std::sqrt(normalSum / double(2 * r.oriented.size()));
    // A scan without noise fits either way; the floors keep the weights finite.
    r.positionWeight = 1.0 / std::max(rms, 1e-9 * cylinder.radius);
    r.normalWeight = 1.0 / std::max(normalScatter, 1e-9);
    const int residuals = int(r.positions.size() + 2 * r.oriented.size());
    if (!MinimizeLevenbergMarquardt(params, 5, residuals, Residual, JacobianRow, &r, kRelativeTolerance * residuals,
                                    kIterations, nullptr))
        return false;
    const stCylinderAt refined = MakeCylinderAt(params, r);
    if (!std::isfinite(refined.radius) || !(refined.radius > 0.0) || !std::isfinite(params[0] + params[1]))
        return false;

    cNewCylinderFit measure(points.GetPoints());
    tVector3d axisPoint = middle + refined.point;
    const double length = measure.PlaceAtExtent(axisPoint, refined.direction, margin);
    rms = measure.GetRMS(axisPoint, refined.direction, refined.radius);
    cylinder.Set(axisPoint, refined.direction, refined.radius, length);
    return true;
}
