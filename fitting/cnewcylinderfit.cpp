/*
 * Fits a circular cylinder to a point set by minimising the distances of the points from the
 * cylinder wall. Fit runs EstimateInitial and then RefineSimplex, while FitConstrained takes the
 * same estimate as the start for the free values and hands it to RefineConstrained. The
 * refinements work in coordinates relative to the centroid: they read the centroid, shift the
 * stored points, minimise through plain callbacks that receive a context pointer, shift back and
 * add the centroid to the result. Because the points themselves move meanwhile, each path out of a
 * refinement has to undo the shift first. Outputs are written last, so callers can chain stages
 * and keep their former values when one fails.
 */
#include "fitting/cnewcylinderfit.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/solvegaussjordan.h"
#include "fitting/axisfitmath.h"
#include "fitting/levenbergmarquardt.h"
#include "fitting/minimizesimplex.h"
#include "fitting/pointspread.h"
#include "fitting/residualstatistics.h"
#include "fitting/solvebysvd.h"
#include "fitting/staxisquadric.h"

namespace
{

// Distance of p from the axis through point along the unit direction d.
double AxisDistance(const tVector3d& p, const tVector3d& point, const tVector3d& d)
{
    // The cross product has length |p - point| sin(angle), which is the distance as long as d has
    // length 1; callers normalise d first.
    return CrossProduct(p - point, d).Length();
}
// Compared with the number of active points, not with the number stored.
constexpr int kMinimumPoints = 9;

using namespace axisfit;

// The point of the line (origin, unit d) nearest q.
tVector3d Foot(const tVector3d& q, const tVector3d& origin, const tVector3d& d)
{
    // Needs a unit d. With the origin at (0, 0, 0), d = (0, 0, 1) and q = (3, 4, 5) the result is
    // (0, 0, 5).
    return origin + d * (q - origin).Dot(d);
}

double Component(const tVector3d& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// d D / d c for D = |w x d|, w = p - c: ((w . d) d - w) / D; zero on the axis itself.
tVector3d PointGradient(const tVector3d& w, const tVector3d& d, double D)
{
    // Written as a negation so that a NaN distance also gives the zero gradient instead of
    // spreading through the division.
    if (!(D > 0.0))
        return {};
    // For w = (3, 4, 7), d = (0, 0, 1) and D = 5 this is (-0.6, -0.8, 0): moving the axis point
    // towards p shortens the distance, and moving it along the axis changes nothing.
    return (d * w.Dot(d) - w) * (1.0 / D);
}

// Handed to the Levenberg-Marquardt callbacks as void*. It points at the container's own deque, so
// the callbacks see the positions as shifted by the centroid while a refinement runs.
struct tLeastSquaresContext
{
    const std::deque<tFitPoint>* points;
    tVector3d direction; // the held direction of the fixed-direction form
};

// Indexes the whole deque without looking at the active flag, so inactive points pull on these
// refinements too, unlike in the residual statistics, which skip them.
const tVector3d& PositionOf(void* context, int i)
{
    return (*static_cast<tLeastSquaresContext*>(context)->points)[static_cast<std::size_t>(i)].position;
}

// Parameters: point x, y, z, r.
double FixedDirectionResidual(const double* p, int i, void* context)
{
    const tVector3d& d = static_cast<tLeastSquaresContext*>(context)->direction;
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    // Signed: negative inside the cylinder, positive outside. The minimiser squares it, and the
    // Jacobian's -1 for the radius relies on this sign.
    return CrossProduct(w, d).Length() - p[3];
}

// The entries of out must stay in the parameter order of FixedDirectionResidual; the same pairing
// holds for the two other residual and Jacobian pairs.
void FixedDirectionJacobian(double* out, const double* p, int i, void* context)
{
    const tVector3d& d = static_cast<tLeastSquaresContext*>(context)->direction;
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    const tVector3d g = PointGradient(w, d, CrossProduct(w, d).Length());
    out[0] = g.x;
    out[1] = g.y;
    out[2] = g.z;
    out[3] = -1.0;
}

// Parameters: point x, y, z, direction x, y, z, r.
double FreeResidual(const double* p, int i, void* context)
{
    // The minimiser moves the three components freely, so they need not have length 1; normalising
    // here keeps the cross product a true distance.
    const tVector3d d = Normalised({p[3], p[4], p[5]});
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    return CrossProduct(w, d).Length() - p[6];
}

void FreeJacobian(double* out, const double* p, int i, void* context)
{
    const tVector3d d = Normalised({p[3], p[4], p[5]});
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    const double D = CrossProduct(w, d).Length();
    // g is perpendicular to d, and so is its multiple used for the direction: to first order a
    // step turns the axis rather than stretching the direction vector.
    const tVector3d g = PointGradient(w, d, D);
    // Across the unit sphere: (w . d) ((w . d) d - w) / D.
    const tVector3d gd = g * w.Dot(d);
    out[0] = g.x;
    out[1] = g.y;
    out[2] = g.z;
    out[3] = gd.x;
    out[4] = gd.y;
    out[5] = gd.z;
    out[6] = -1.0;
}

// Parameters: point x, y, z, theta, phi, r.
double SphericalResidual(const double* p, int i, void* context)
{
    // Two angles describe a unit vector without a spare length, so this form has one parameter
    // fewer than FreeResidual.
    const tVector3d d = FromAngles(p[3], p[4]);
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    return CrossProduct(w, d).Length() - p[5];
}

void SphericalJacobian(double* out, const double* p, int i, void* context)
{
    // theta turns about the z axis and phi is measured from +z. At phi = 0 the theta derivative is
    // the zero vector, because turning about z leaves a direction along z where it is.
    const double ct = std::cos(p[3]), st = std::sin(p[3]), cp = std::cos(p[4]), sp = std::sin(p[4]);
    const tVector3d d(ct * sp, st * sp, cp);
    const tVector3d dTheta(-st * sp, ct * sp, 0.0), dPhi(ct * cp, st * cp, -sp);
    const tVector3d w = PositionOf(context, i) - tVector3d(p[0], p[1], p[2]);
    const double D = CrossProduct(w, d).Length();
    const tVector3d g = PointGradient(w, d, D);
    // D^2 = |w|^2 - (w . d)^2 with |d| = 1 for every angle.
    const double wd = w.Dot(d);
    out[0] = g.x;
    out[1] = g.y;
    out[2] = g.z;
    // Follows from differentiating D^2: D dD = -(w . d)(w . dTheta). For theta = 0, phi = pi / 2
    // and w = (2, 3, 0), d is (1, 0, 0), D is 3 and the entry is -2 * 3 / 3 = -2. On the axis,
    // where D is 0, the entry is set to 0.
    out[3] = D > 0.0 ? -wd * w.Dot(dTheta) / D : 0.0;
    out[4] = D > 0.0 ? -wd * w.Dot(dPhi) / D : 0.0;
    out[5] = -1.0;
}

// Serves both simplex refinements. RefineSimplex passes default flags, which leave everything
// free, so the held values it fills with zeros are not read.
struct tSimplexContext
{
    const cNewCylinderFit* fit;
    stCylinderFitFlags flags;
    tVector3d point;     // held point, relative to the centroid
    tVector3d direction; // held direction
    double radius;       // held radius
    double floor;        // convergence offset, see pointspread.h

    // The vector holds, in order, r, theta and phi, point x, y and z, each only when free.
    void Read(const cDenseVector& x, tVector3d& p, tVector3d& d, double& r) const
    {
        // k advances past free values alone, so the layout depends on the flags: with the
        // direction held, the vector is r, x, y, z and the point starts at index 1.
        // RefineConstrained fills its vector in the same order.
        uint32_t k = 0;
        // The simplex is unbounded and may step to a negative radius; taking the magnitude makes
        // -2 and 2 the same cylinder.
        r = flags.radiusFixed ? radius : std::fabs(x[k++]);
        if (flags.directionFixed)
        {
            d = direction;
        }
        else
        {
            d = FromAngles(x[k], x[k + 1]);
            k += 2;
        }
        p = flags.pointFixed ? point : tVector3d(x[k], x[k + 1], x[k + 2]);
    }
};

double SimplexObjective(const cDenseVector& x, void* context)
{
    const auto* c = static_cast<const tSimplexContext*>(context);
    tVector3d p, d;
    double r = 0.0;
    c->Read(x, p, d, r);
    // The floor is the same constant for each trial vector, so it does not move the minimum; it
    // keeps the objective from shrinking to zero on near-perfect data.
    return c->fit->GetSquaredResidualSum(p, d, r, nullptr) + c->floor;
}

// Expects the magnitude of the radius, since a negative one is refused. The direction need not
// have length 1 but must be long enough to normalise.
bool IsUsableCylinder(const tVector3d& point, const tVector3d& direction, double radius)
{
    return IsFinite(point) && IsFinite(direction) && direction.Length() >= DBL_EPSILON && std::isfinite(radius) &&
           radius > 0.0;
}
} // namespace

tResidualSum cNewCylinderFit::SquaredResiduals(const tVector3d& point, const tVector3d& direction, double radius) const
{
    // Normalised once, outside the lambda, because AxisDistance assumes a unit direction and runs
    // per point.
    const tVector3d d = Normalised(direction);
    return SumSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return AxisDistance(p, point, d) - radius; });
}

double cNewCylinderFit::GetSquaredResidualSum(const tVector3d& point, const tVector3d& direction, double radius,
                                              uint64_t* count) const
{
    return SumWithCount(SquaredResiduals(point, direction, radius), count);
}

// 0 rather than FLT_MAX without active points, as the cylinder fit always answered.
double cNewCylinderFit::GetMeanDeviation(const tVector3d& point, const tVector3d& direction, double radius) const
{
    const tVector3d d = Normalised(direction);
    return MeanAbsResidual(
        GetPoints(), [&](const tVector3d& p) { return AxisDistance(p, point, d) - radius; }, 0.0);
}

bool cNewCylinderFit::GetAxialRange(const tVector3d& point, const tVector3d& direction, double& lo, double& hi) const
{
    return AxialRange(GetPoints(), point, direction, lo, hi);
}

double cNewCylinderFit::PlaceAtExtent(tVector3d& point, const tVector3d& direction, double margin) const
{
    double lo = 0.0, hi = 0.0;
    if (!GetAxialRange(point, direction, lo, hi))
        return 0.0;
    const tVector3d d = Normalised(direction);
    const double length = hi - lo;
    // With an extent from 2 to 12 and a margin of 0.2, the point moves by 2 - 0.2 * 10 / 2 = 1 and
    // the returned length is 12, so the cylinder reaches from 1 to 13 and overhangs by 1 at both
    // ends.
    point = point + d * (lo - margin * length / 2.0);
    return length * (1.0 + margin);
}

double cNewCylinderFit::GetLength(const tVector3d& point, const tVector3d& direction, double margin) const
{
    double lo = 0.0, hi = 0.0;
    if (!GetAxialRange(point, direction, lo, hi))
        return 0.0;
    // A difference of two positions along the axis, so it does not matter where on the axis the
    // point lies.
    return (hi - lo) * (1.0 + margin);
}

bool cNewCylinderFit::Fit(tVector3d& point, tVector3d& direction, double& radius)
{
    // Changes the container even when the fit then fails: points a caller had deactivated are
    // active afterwards.
    ActivateAllPoints();
    tVector3d p, d;
    double r = 0.0;
    if (!EstimateInitial(p, d, r))
        return false;
    // The simplex works on copies, so that the estimate survives if the refined values have to be
    // thrown away.
    tVector3d refinedPoint = p, refinedDirection = d;
    double refinedRadius = r;
    // A refinement that left the shape unusable is dropped for the estimate it started from.
    if (RefineSimplex(refinedPoint, refinedDirection, refinedRadius, 500) &&
        IsUsableCylinder(refinedPoint, refinedDirection, refinedRadius))
    {
        p = refinedPoint;
        d = refinedDirection;
        r = refinedRadius;
    }
    point = p;
    direction = Normalised(d);
    radius = r;
    return true;
}

bool cNewCylinderFit::FitConstrained(const stCylinderFitFlags& flags, tVector3d& point, tVector3d& direction,
                                     double& radius)
{
    if (flags.directionFixed && flags.pointFixed && flags.radiusFixed)
        return false;
    if (!flags.directionFixed && !flags.pointFixed && !flags.radiusFixed)
        return Fit(point, direction, radius);
    // Held values are inputs and are checked before the points are touched; a free value may hold
    // anything on entry, as it is replaced by the estimate.
    if ((flags.directionFixed && (!IsGivenValue(direction) || direction.Length() < DBL_EPSILON)) ||
        (flags.pointFixed && !IsGivenValue(point)) || (flags.radiusFixed && !(IsGivenValue(radius) && radius > 0.0)))
        return false;
    ActivateAllPoints();
    if (CountActive() < kMinimumPoints)
        return false;
    tVector3d estimatePoint, estimateDirection;
    double estimateRadius = 0.0;
    // The estimate ignores the held values and fits everything freely; its results then stand in
    // for the free values alone.
    if (!EstimateInitial(estimatePoint, estimateDirection, estimateRadius))
        return false;
    tVector3d p = flags.pointFixed ? point : estimatePoint;
    tVector3d d = flags.directionFixed ? Normalised(direction) : estimateDirection;
    double r = flags.radiusFixed ? radius : estimateRadius;
    // There is no fallback to the estimate as in Fit: a failed or unusable refinement fails the
    // call and leaves the caller's values as they were.
    if (!RefineConstrained(flags, p, d, r, 1000) || !IsUsableCylinder(p, d, r))
        return false;
    point = p;
    direction = d;
    radius = r;
    return true;
}

// Solves for an axis point, measures the radius as a mean distance and scores the result by its
// mean deviation. The outputs are set at the very end, which EstimateInitial relies on when it
// passes in its current best values.
double cNewCylinderFit::EvaluateAxisCandidate(const tVector3d& t, const tVector3d& g, tVector3d& point,
                                              tVector3d& direction, double& radius)
{
    const tVector3d dir = Normalised(t);
    // (t t^T - I) c = g is singular along t; near a world axis the component along it is set 0.
    const double xx = t.x * t.x, yy = t.y * t.y, zz = t.z * t.z;
    tVector3d c;
    // t lies along x here, so the x row drops out and the other two are solved by Cramer's rule,
    // with den as their determinant. For t = (1, 0, 0) and g = (5, -2, 3), den is 1 and c is (0,
    // 2, -3). The next two branches do the same for y and z.
    if (std::fabs(1.0 - xx) < DBL_EPSILON)
    {
        const double den = 1.0 - yy - zz;
        c.Set(0.0, ((zz - 1.0) * g.y - t.y * t.z * g.z) / den, ((yy - 1.0) * g.z - t.y * t.z * g.y) / den);
    }
    else if (std::fabs(1.0 - yy) < DBL_EPSILON)
    {
        const double den = 1.0 - xx - zz;
        c.Set(((zz - 1.0) * g.x - t.x * t.z * g.z) / den, 0.0, ((xx - 1.0) * g.z - t.x * t.z * g.x) / den);
    }
    else if (std::fabs(1.0 - zz) < DBL_EPSILON)
    {
        const double den = 1.0 - xx - yy;
        c.Set(((yy - 1.0) * g.x - t.x * t.y * g.y) / den, ((xx - 1.0) * g.y - t.x * t.y * g.x) / den, 0.0);
    }
    else
    {
        stNormalEquations system(3);
        if (!system.IsValid())
            return FLT_MAX;
        const double tv[3] = {t.x, t.y, t.z};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                system.A(i, j) = tv[i] * tv[j] - (i == j ? 1.0 : 0.0);
        system.b[0] = g.x;
        system.b[1] = g.y;
        system.b[2] = g.z;
        double x[3];
        // For a unit t the matrix has no inverse, so elimination may refuse it; the singular value
        // solver then takes over, with b as right-hand side on entry and solution on return.
        if (SolveGaussJordan(system, x, 1e-10))
        {
            c.Set(x[0], x[1], x[2]);
        }
        else
        {
            cDenseVector b = system.b;
            if (!SolveBySVD(system.A, b, FLT_EPSILON))
                return FLT_MAX;
            c.Set(b[0], b[1], b[2]);
        }
    }
    const tVector3d centroid = GetCentroid();
    // c is relative to the centroid.
    const tVector3d axisPoint = centroid + c;
    if (!IsFinite(axisPoint) || !IsFinite(dir))
        return FLT_MAX;
    // The mean distance from the axis is the radius; -1 says there is no active point.
    const double r = MeanAbsResidual(
        GetPoints(), [&](const tVector3d& p) { return AxisDistance(p, axisPoint, dir); }, -1.0);
    if (r < 0.0)
        return FLT_MAX;
    // The solved point may lie far along the axis. Its foot from the centroid is on the same line,
    // so the radius just measured still holds.
    const tVector3d foot = Foot(centroid, axisPoint, dir);
    const double score = GetMeanDeviation(foot, dir, r);
    // The negated comparison rejects a NaN score as well.
    if (!(score < FLT_MAX))
        return FLT_MAX;
    point = foot;
    direction = dir;
    radius = r;
    return score;
}

bool cNewCylinderFit::EstimateInitial(tVector3d& point, tVector3d& direction, double& radius)
{
    if (CountActive() < kMinimumPoints)
        return false;
    stAxisQuadric quadric;
    if (!quadric.Fit(*this))
        return false;

    tVector3d p, d;
    double r = 0.0;
    double score = FLT_MAX;
    bool found = false;
    // Three equal diagonal magnitudes order no axis: the principal directions alone then decide.
    if (quadric.HasAxisOrder())
    {
        const double sj = quadric.Diagonal(quadric.j), sm = quadric.Diagonal(quadric.m);
        // A cylinder along a unit axis u has the quadratic part kappa (I - u u^T). With u along
        // axis k, the diagonal entries j and m both equal kappa, and their mean evens out noise.
        const double kappa = (sj + sm) / 2.0;
        const double scoreA = EvaluateAxisCandidate(UnitAxis(quadric.k), quadric.Linear() * (1.0 / kappa), p, d, r);
        if (scoreA < FLT_MAX)
        {
            score = scoreA;
            found = true;
        }
        tVector3d u;
        double sigma = 0.0;
        if (quadric.MixedTermDirection(u, sigma))
        {
            const double uj = Component(u, quadric.j), um = Component(u, quadric.m);
            // For a tilted axis a diagonal entry is kappa (1 - u_i^2), so dividing by that factor
            // recovers kappa. With kappa = 2 and u = (0.6, 0, 0.8), the x and y entries are 1.28
            // and 2, and 1.28 / 0.64 and 2 / 1 both give 2. sigma enters as a third estimate.
            const double kappa2 = (sj / (1.0 - uj * uj) + sigma + sm / (1.0 - um * um)) / 3.0;
            tVector3d pB, dB;
            double rB = 0.0;
            const double scoreB = EvaluateAxisCandidate(u, quadric.Linear() * (1.0 / kappa2), pB, dB, rB);
            // A failed candidate scores FLT_MAX and cannot win here, even when the first one
            // failed too and score is still FLT_MAX.
            if (scoreB < score)
            {
                p = pB;
                d = dB;
                r = rB;
                score = scoreB;
                found = true;
            }
        }
    }
    if (found)
    {
        // The return value can be ignored: on failure p and r are unchanged and the new score
        // describes the same cylinder. Scoring again lets the principal directions compete against
        // the refined candidate.
        RefineFixedDirection(p, d, r, 50);
        score = GetMeanDeviation(p, d, r);
    }

    tVector3d centroid, a, b;
    GetPrincipalAxes(centroid, a, b);
    const tVector3d candidates[3] = {a, b, Normalised(CrossProduct(a, b))};
    for (const tVector3d& axis : candidates)
    {
        if (axis.Length() < DBL_EPSILON)
            continue;
        tVector3d pc = centroid;
        // The radius of the best cylinder so far is the start. Once a principal direction has been
        // accepted, the ones after it begin from its radius.
        double rc = found ? r : 0.0;
        if (!found)
        {
            // Nothing to start from: the mean distance from the axis through the centroid.
            uint64_t k = 0;
            for (const tFitPoint& q : GetPoints())
                if (q.active)
                {
                    rc += CrossProduct(q.position - centroid, axis).Length();
                    ++k;
                }
            // k is not zero, because the active points were counted on entry.
            rc /= static_cast<double>(k);
        }
        if (!RefineFixedDirection(pc, axis, rc, 50))
            continue;
        const double s = GetMeanDeviation(pc, axis, rc);
        if (s < score)
        {
            p = pc;
            d = axis;
            r = rc;
            score = s;
            found = true;
        }
    }
    if (!found)
        return false;
    // A failure leaves the best held-direction result in place, which is then used as it is.
    RefineFree(p, d, r, 100);
    // Levenberg-Marquardt does not bound the radius, so its magnitude is tested and returned.
    if (!IsUsableCylinder(p, d, std::fabs(r)))
        return false;
    point = p;
    direction = Normalised(d);
    radius = std::fabs(r);
    return true;
}

bool cNewCylinderFit::RefineFixedDirection(tVector3d& point, const tVector3d& direction, double& radius,
                                           int maxIterations)
{
    const tVector3d d = Normalised(direction);
    // The minimiser takes the number of residuals as an int, hence the upper limit on the
    // container size.
    if (d.Length() < DBL_EPSILON || GetSize() > static_cast<uint64_t>(INT_MAX))
        return false;
    // Has to be read before the shift, which moves the centroid to the origin; c is needed
    // afterwards to bring the result back.
    const tVector3d c = GetCentroid();
    const tVector3d start = Foot(c, point, d) - c;
    double params[4] = {start.x, start.y, start.z, radius};
    tLeastSquaresContext context{&GetPoints(), d};
    ShiftByCentroid(true);
    // Sliding the point along d changes no residual, so its three coordinates carry two real
    // degrees of freedom; starting at the foot nearest the centroid keeps the numbers small.
    const bool ok = MinimizeLevenbergMarquardt(params, 4, static_cast<int>(GetSize()), FixedDirectionResidual,
                                               FixedDirectionJacobian, &context, 1e-15, maxIterations, nullptr);
    // Comes before the test of ok, so that a failed run also leaves the points where they were.
    ShiftByCentroid(false);
    if (!ok)
        return false;
    point.Set(params[0] + c.x, params[1] + c.y, params[2] + c.z);
    radius = params[3];
    return true;
}

bool cNewCylinderFit::RefineFree(tVector3d& point, tVector3d& direction, double& radius, int maxIterations)
{
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON || GetSize() > static_cast<uint64_t>(INT_MAX))
        return false;
    const tVector3d c = GetCentroid();
    const tVector3d start = Foot(c, point, d) - c;
    // Seven numbers for five degrees of freedom: the slide along the axis and the length of the
    // direction vector have no effect on the residuals.
    double params[7] = {start.x, start.y, start.z, d.x, d.y, d.z, radius};
    tLeastSquaresContext context{&GetPoints(), d};
    ShiftByCentroid(true);
    const bool ok = MinimizeLevenbergMarquardt(params, 7, static_cast<int>(GetSize()), FreeResidual, FreeJacobian,
                                               &context, 1e-15, maxIterations, nullptr);
    ShiftByCentroid(false);
    // The components may have drifted from length 1, or collapsed towards zero, in which case no
    // direction can be recovered and the result is dropped.
    const tVector3d fitted = Normalised({params[3], params[4], params[5]});
    if (!ok || fitted.Length() < DBL_EPSILON)
        return false;
    point.Set(params[0] + c.x, params[1] + c.y, params[2] + c.z);
    direction = fitted;
    radius = params[6];
    return true;
}

bool cNewCylinderFit::RefineSpherical(tVector3d& point, tVector3d& direction, double& radius, int maxIterations)
{
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON || GetSize() > static_cast<uint64_t>(INT_MAX))
        return false;
    const tVector3d c = GetCentroid();
    const tVector3d start = Foot(c, point, d) - c;
    double theta = 0.0, phi = 0.0;
    ToAngles(d, theta, phi);
    double params[6] = {start.x, start.y, start.z, theta, phi, radius};
    tLeastSquaresContext context{&GetPoints(), d};
    ShiftByCentroid(true);
    const bool ok = MinimizeLevenbergMarquardt(params, 6, static_cast<int>(GetSize()), SphericalResidual,
                                               SphericalJacobian, &context, 1e-15, maxIterations, nullptr);
    ShiftByCentroid(false);
    if (!ok)
        return false;
    point.Set(params[0] + c.x, params[1] + c.y, params[2] + c.z);
    direction = Normalised(FromAngles(params[3], params[4]));
    radius = params[5];
    return true;
}

bool cNewCylinderFit::RefineSimplex(tVector3d& point, tVector3d& direction, double& radius, int maxEvaluations,
                                    int* status)
{
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON)
        return false;
    const tVector3d c = GetCentroid();
    const tVector3d start = Foot(c, point, d) - c;
    ShiftByCentroid(true);
    // Tested after the shift, with start relative to the centroid as well; mixing the two frames
    // would measure a displaced cylinder.
    if (IsExactFit(GetMeanDeviation(start, d, std::fabs(radius))))
    {
        ShiftByCentroid(false);
        if (status)
            *status = SimplexConverged;
        return true;
    }
    // The order r, theta, phi, x, y, z is the one Read expects when nothing is held.
    cDenseVector x(6);
    x[0] = radius;
    ToAngles(d, x[1], x[2]);
    x[3] = start.x;
    x[4] = start.y;
    x[5] = start.z;
    tSimplexContext context{this, {}, {}, {}, 0.0, SquaredResidualFloor(GetPointSpread(*this), CountActive())};
    const int result = MinimizeSimplex(x, SimplexObjective, &context, 1e-12, maxEvaluations, 0.0025, nullptr);
    ShiftByCentroid(false);
    if (status)
        *status = result;
    if (result == SimplexNothingDone)
        return false;
    // Takes the magnitude just as Read does, so the returned radius is the one the objective
    // evaluated.
    radius = std::fabs(x[0]);
    direction = FromAngles(x[1], x[2]);
    point.Set(x[3] + c.x, x[4] + c.y, x[5] + c.z);
    return true;
}

bool cNewCylinderFit::RefineConstrained(const stCylinderFitFlags& flags, tVector3d& point, tVector3d& direction,
                                        double& radius, int maxEvaluations)
{
    // Ranges from 0 to 6; holding the radius alone, for example, leaves 2 + 3 = 5 values.
    const uint32_t count =
        (flags.radiusFixed ? 0u : 1u) + (flags.directionFixed ? 0u : 2u) + (flags.pointFixed ? 0u : 3u);
    if (count == 0)
        return true;
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON)
        return false;
    const tVector3d c = GetCentroid();
    const double floor = SquaredResidualFloor(GetPointSpread(*this), CountActive());
    // The held point is stored relative to the centroid because the objective runs on the shifted
    // points.
    tSimplexContext context{this, flags, point - c, d, radius, floor};
    cDenseVector x(count);
    uint32_t k = 0;
    if (!flags.radiusFixed)
        x[k++] = radius;
    if (!flags.directionFixed)
    {
        ToAngles(d, x[k], x[k + 1]);
        k += 2;
    }
    if (!flags.pointFixed)
    {
        x[k] = point.x - c.x;
        x[k + 1] = point.y - c.y;
        x[k + 2] = point.z - c.z;
    }
    ShiftByCentroid(true);
    tVector3d p, dir;
    double r = 0.0;
    // Decoding the start through Read tests the same cylinder that the simplex would evaluate
    // first.
    context.Read(x, p, dir, r);
    int status = SimplexConverged;
    if (!IsExactFit(GetMeanDeviation(p, dir, r)))
        status = MinimizeSimplex(x, SimplexObjective, &context, 1e-9, maxEvaluations, 0.0025, nullptr);
    ShiftByCentroid(false);
    if (status == SimplexNothingDone)
        return false;
    // x holds the minimiser's result, or still the start values when the run was skipped.
    context.Read(x, p, dir, r);
    // Held values are not written back. A held point would otherwise go through subtracting and
    // adding the centroid and could lose its last digits.
    if (!flags.radiusFixed)
        radius = r;
    if (!flags.directionFixed)
        direction = dir;
    if (!flags.pointFixed)
        point = p + c;
    return true;
}
