/*
 * Fits a cone, given by apex, axis direction and the angle between axis and surface.
 * EstimateInitial tries several axes, reads an apex and angle off the point distances to each, and
 * keeps the cone with the smallest mean deviation. Fit then refines all six parameters on squared
 * residuals, while FitConstrained refines only what its flags leave free, on the mean deviation.
 * The searches move the shared points to their centroid in place, so each shift must be undone
 * before the method returns.
 */
#include "fitting/cnewconefit.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/math/cdensevector.h"
#include "fitting/axisfitmath.h"
#include "fitting/minimizesimplex.h"
#include "fitting/pointspread.h"
#include "fitting/residualstatistics.h"
#include "fitting/staxisquadric.h"

namespace
{
constexpr int kMinimumPoints = 9;
constexpr double kHalfPi = std::numbers::pi / 2.0;

using namespace axisfit;

// Radius of the point about the axis minus the cone's radius at that height, so it is measured
// across the axis and not square to the surface. With the apex at the origin, d = (0,0,1) and
// tanAngle = 0.5, the point (3,0,4) gives 3 - 4 * 0.5 = 1. The absolute height makes both halves
// of the double cone count. d must be a unit vector.
double Residual(const tVector3d& p, const tVector3d& apex, const tVector3d& d, double tanAngle)
{
    const tVector3d w = p - apex;
    return CrossProduct(w, d).Length() - std::fabs(w.Dot(d)) * tanAngle;
}

// The angle limits are exclusive: at 0 the cone shrinks to its axis and at a right angle it
// flattens to a plane.
bool IsUsableCone(const tVector3d& apex, const tVector3d& direction, double angle)
{
    return IsFinite(apex) && IsFinite(direction) && direction.Length() >= DBL_EPSILON && std::isfinite(angle) &&
           angle > 0.0 && angle < kHalfPi;
}

// Carries the held values to the objective. Read takes each parameter either from here or from the
// vector, in the order in which RefineAbout packed them.
struct tConeContext
{
    const cNewConeFit* fit;
    stConeFitFlags flags;
    tVector3d apex; // held apex or held point of the axis, relative to the centroid
    tVector3d direction;
    double angle;
    double floor; // convergence offset, see pointspread.h

    // The vector holds alpha (free), theta and phi (free), then the apex or the slide t along the
    // axis through the held point.
    void Read(const cDenseVector& x, tVector3d& a, tVector3d& d, double& alpha) const
    {
        uint32_t k = 0;
        // Folds any trial value into 0 to a right angle: -0.3 reads as 0.3, and 2.0 as kHalfPi.
        alpha = flags.angleFixed ? angle : std::fmin(std::fabs(x[k++]), kHalfPi);
        if (flags.directionFixed)
        {
            d = direction;
        }
        else
        {
            d = FromAngles(x[k], x[k + 1]);
            k += 2;
        }
        // k has moved past the free values before it. With only the direction held, alpha is x[0]
        // and the apex is x[1] to x[3].
        a = flags.apexOnLine ? apex + d * x[k] : tVector3d(x[k], x[k + 1], x[k + 2]);
    }
};

double ConstrainedObjective(const cDenseVector& x, void* context)
{
    const auto* c = static_cast<const tConeContext*>(context);
    tVector3d a, d;
    double alpha = 0.0;
    c->Read(x, a, d, alpha);
    // The floor is constant during a search, so it raises the value without moving the minimum.
    return c->fit->GetMeanDeviation(a, d, alpha) + c->floor;
}

struct tSimplexContext
{
    const cNewConeFit* fit;
    double floor; // convergence offset, see pointspread.h
};

// alpha, theta, phi, apex x, y, z.
double SimplexObjective(const cDenseVector& x, void* context)
{
    const auto* c = static_cast<const tSimplexContext*>(context);
    return c->fit->GetSquaredResidualSum({x[3], x[4], x[5]}, FromAngles(x[1], x[2]), std::fabs(x[0]), nullptr) +
           c->floor;
}
} // namespace

tResidualSum cNewConeFit::SquaredResiduals(const tVector3d& apex, const tVector3d& direction, double angle) const
{
    const tVector3d d = Normalised(direction);
    const double tanAngle = std::tan(angle);
    return SumSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return Residual(p, apex, d, tanAngle); });
}

double cNewConeFit::GetSquaredResidualSum(const tVector3d& apex, const tVector3d& direction, double angle,
                                          uint64_t* count) const
{
    return SumWithCount(SquaredResiduals(apex, direction, angle), count);
}

double cNewConeFit::GetMeanDeviation(const tVector3d& apex, const tVector3d& direction, double angle) const
{
    const tVector3d d = Normalised(direction);
    const double tanAngle = std::tan(angle);
    return MeanAbsResidual(GetPoints(), [&](const tVector3d& p) { return Residual(p, apex, d, tanAngle); });
}

bool cNewConeFit::GetAxialRange(const tVector3d& apex, const tVector3d& direction, double& lo, double& hi) const
{
    return AxialRange(GetPoints(), apex, direction, lo, hi);
}

double cNewConeFit::GetLength(const tVector3d& apex, const tVector3d& direction, double margin) const
{
    double lo = 0.0, hi = 0.0;
    if (!GetAxialRange(apex, direction, lo, hi))
        return 0.0;
    const double length = hi - lo;
    // The margin is a fraction of the length, and half of it is added: length 10 with margin 0.1
    // gives 10.5.
    return length + length * margin / 2.0;
}

double cNewConeFit::GetStartOffset(const tVector3d& apex, const tVector3d& direction) const
{
    double lo = 0.0, hi = 0.0;
    if (!GetAxialRange(apex, direction, lo, hi))
        return 0.0;
    // Axial distance from the apex to the nearer end of the points. A range of 2 to 5 and one of
    // -5 to -2 both give 2.
    return std::fmin(std::fabs(lo), std::fabs(hi));
}

bool cNewConeFit::Fit(tVector3d& apex, tVector3d& direction, double& angle)
{
    ActivateAllPoints();
    tVector3d a, d;
    double alpha = 0.0;
    if (!EstimateInitial(a, d, alpha))
        return false;
    tVector3d refinedApex = a, refinedDirection = d;
    double refinedAngle = alpha;
    // The final simplex does not bound the angle: a result that is no cone keeps the estimate.
    if (RefineSimplex(refinedApex, refinedDirection, refinedAngle, 2000) &&
        IsUsableCone(refinedApex, refinedDirection, refinedAngle))
    {
        a = refinedApex;
        d = refinedDirection;
        alpha = refinedAngle;
    }
    if (!IsUsableCone(a, d, alpha))
        return false;
    // The caller's values are written only here, so they survive every failure above.
    apex = a;
    direction = Normalised(d);
    angle = alpha;
    return true;
}

bool cNewConeFit::FitConstrained(const stConeFitFlags& flags, tVector3d& apex, tVector3d& direction, double& angle)
{
    if (flags.apexOnLine && flags.directionFixed && flags.angleFixed)
        return false;
    if (!flags.apexOnLine && !flags.directionFixed && !flags.angleFixed)
        return Fit(apex, direction, angle);
    // Held inputs are checked before any active flag is changed. The negated angle test also
    // refuses NaN.
    if ((flags.directionFixed && (!IsGivenValue(direction) || direction.Length() < DBL_EPSILON)) ||
        (flags.apexOnLine && !IsGivenValue(apex)) || (flags.angleFixed && !(angle > 0.0 && angle < kHalfPi)))
        return false;
    ActivateAllPoints();
    if (CountActive() < kMinimumPoints)
        return false;
    tVector3d estimateApex, estimateDirection;
    double estimateAngle = 0.0;
    if (!EstimateInitial(estimateApex, estimateDirection, estimateAngle))
        return false;

    tVector3d a = estimateApex, d = estimateDirection;
    double alpha = estimateAngle;
    if (flags.directionFixed)
    {
        d = Normalised(direction);
        // Compares the axes regardless of sign. If they are parallel the estimated apex and angle
        // still apply, otherwise both are worked out again about the given axis, and the old ones
        // stay if that fails. Either branch may flip d, so the direction returned can be the
        // opposite of the one given.
        if (std::fabs(1.0 - std::fabs(estimateDirection.Dot(d))) > FLT_EPSILON)
        {
            // Apex and angle about the given axis; the direction then points towards the points.
            tVector3d axisApex, axisDirection;
            double axisAngle = 0.0;
            if (EstimateFromAxis(estimateApex, d, axisApex, axisDirection, axisAngle))
            {
                a = axisApex;
                alpha = axisAngle;
            }
            if ((GetCentroid() - a).Dot(d) < 0.0)
                d = -d;
        }
        else if (estimateDirection.Dot(d) < 0.0)
        {
            d = -d;
        }
    }
    // The apex slides along the axis through the given point, which stays on the axis while the
    // direction turns: the slide is measured from the given point itself.
    const tVector3d pivot = flags.apexOnLine ? apex : a;
    // Signed distance from the pivot to the foot of the estimated apex on the axis. With the pivot
    // at the origin, d = (0,0,1) and a = (1,0,4), the slide is 4 and the apex moves to (0,0,4).
    // Without a held point the pivot is a itself and the slide is 0.
    double slide = (a - pivot).Dot(d);
    if (flags.apexOnLine)
        a = pivot + d * slide;
    if (flags.angleFixed)
        alpha = angle;

    // The first run keeps the angle still while position and direction settle, and the second
    // starts from its result with the caller's own flags. Their return values can be ignored
    // because a failed run changes nothing, and the final test judges whatever cone is left.
    stConeFitFlags angleHeld = flags;
    angleHeld.angleFixed = true;
    RefineAbout(angleHeld, pivot, slide, a, d, alpha, 500);
    RefineAbout(flags, pivot, slide, a, d, alpha, 1000);
    if (!IsUsableCone(a, d, alpha))
        return false;
    apex = a;
    direction = Normalised(d);
    angle = alpha;
    return true;
}

// Measures each active point's distance from the given axis and extends the line through the
// narrowest and widest radii until the radius is 0, which places the apex. The direction returned
// runs from the narrow end to the wide one, whatever the sign of the axis passed in.
bool cNewConeFit::EstimateFromAxis(const tVector3d& axisPoint, const tVector3d& axis, tVector3d& apex,
                                   tVector3d& direction, double& angle) const
{
    const tVector3d d = Normalised(axis);
    if (d.Length() < DBL_EPSILON)
        return false;
    double lo = 0.0, hi = 0.0;
    if (!GetAxialRange(axisPoint, d, lo, hi))
        return false;
    const tVector3d p0 = axisPoint + d * lo, p1 = axisPoint + d * hi;

    double rhoMax = 0.0, rhoMin = FLT_MAX;
    tVector3d footMax = p0, footMin = p0;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            const tVector3d foot = axisPoint + d * (p.position - axisPoint).Dot(d);
            const double rho = (p.position - foot).Length();
            if (rho > rhoMax)
            {
                rhoMax = rho;
                footMax = foot;
            }
            if (rho < rhoMin)
            {
                rhoMin = rho;
                footMin = foot;
            }
        }
    // Points all at one distance from the axis (a cylinder about it) place no apex.
    if (!(rhoMax - rhoMin > FLT_EPSILON * rhoMax))
        return false;

    // point becomes the end of the axial range farther from the widest radius, thus the narrow
    // end, and towards leads from there to the wide end.
    tVector3d point = p0, towards = p1 - p0;
    if ((footMax - p1).Length() > (footMax - p0).Length())
    {
        point = p1;
        towards = p0 - p1;
    }
    towards.Normalize();
    // If all points share one height along the axis, p0 and p1 coincide and no direction can be
    // formed.
    if (towards.Length() < DBL_EPSILON)
        return false;
    // Similar triangles: radii 1 and 3 with feet 4 apart give delta = 4 * 1 / (3 - 1) = 2, so the
    // apex lies 2 before the narrow end. The angle is then atan(3 / 6), and the narrow end agrees
    // with atan(1 / 2).
    const double delta = (footMax - footMin).Length() * rhoMin / (rhoMax - rhoMin);
    const tVector3d a = point - towards * delta;
    double alpha = std::atan(rhoMax / (a - footMax).Length());
    // With delta near 0 the narrow foot can coincide with the apex, where the ratio would be 0 /
    // 0, so the wide end alone sets the angle.
    if (delta > FLT_EPSILON)
        alpha = (alpha + std::atan(rhoMin / (a - footMin).Length())) / 2.0;
    if (!IsFinite(a) || !std::isfinite(alpha))
        return false;
    apex = a;
    direction = towards;
    angle = alpha;
    return true;
}

bool cNewConeFit::EstimateInitial(tVector3d& apex, tVector3d& direction, double& angle)
{
    if (CountActive() < kMinimumPoints)
        return false;
    stAxisQuadric quadric;
    if (!quadric.Fit(*this))
        return false;
    const tVector3d centroid = GetCentroid();

    tVector3d a, d;
    double alpha = 0.0;
    double score = FLT_MAX;
    bool found = false;
    // Keeps the best cone so far. The strict comparison means a tie keeps the earlier candidate
    // and a NaN score is never taken.
    auto consider = [&](const tVector3d& ca, const tVector3d& cd, double calpha) {
        const double s = GetMeanDeviation(ca, cd, calpha);
        if (s < score)
        {
            a = ca;
            d = cd;
            alpha = calpha;
            score = s;
            found = true;
        }
    };
    // Three equal diagonal magnitudes order no axis: the principal directions alone then decide.
    if (quadric.HasAxisOrder())
    {
        tVector3d ca, cd;
        double calpha = 0.0;
        if (EstimateFromAxis(centroid, UnitAxis(quadric.k), ca, cd, calpha))
            consider(ca, cd, calpha);
        tVector3d u;
        double sigma = 0.0;
        if (quadric.MixedTermDirection(u, sigma) && EstimateFromAxis(centroid, Normalised(u), ca, cd, calpha))
            consider(ca, cd, calpha);
    }
    const stConeFitFlags directionHeld{false, true, false};
    if (found)
    {
        RefineConstrained(directionHeld, a, d, alpha, 50);
        // The refinement changed the cone, so its score is taken afresh before the principal
        // directions compete with it.
        score = GetMeanDeviation(a, d, alpha);
    }

    tVector3d principalCentroid, pa, pb;
    GetPrincipalAxes(principalCentroid, pa, pb);
    // The cross product supplies the remaining principal direction, that of largest spread.
    const tVector3d candidates[3] = {pa, pb, Normalised(CrossProduct(pa, pb))};
    for (const tVector3d& axis : candidates)
    {
        tVector3d ca, cd;
        double calpha = alpha;
        if (axis.Length() < DBL_EPSILON || !EstimateFromAxis(principalCentroid, axis, ca, cd, calpha))
            continue;
        // Refined before it is scored, so that it meets the already refined quadric candidate on
        // equal terms.
        RefineConstrained(directionHeld, ca, cd, calpha, 50);
        consider(ca, cd, calpha);
    }
    if (!found || !IsFinite(a) || !IsFinite(d) || !std::isfinite(alpha))
        return false;
    apex = a;
    direction = d;
    angle = alpha;
    return true;
}

bool cNewConeFit::RefineConstrained(const stConeFitFlags& flags, tVector3d& apex, tVector3d& direction, double& angle,
                                    int maxEvaluations)
{
    // The incoming apex serves as the held point. It is copied because apex is overwritten with
    // the result. The slide is a starting value that matters only with apexOnLine, and its final
    // value is dropped.
    const tVector3d pivot = apex;
    double slide = 0.1;
    return RefineAbout(flags, pivot, slide, apex, direction, angle, maxEvaluations);
}

// Packs the free parameters, runs the simplex on centred points and writes back only what was
// free. The pivot stays fixed while the apex slides along the axis through it, so successive calls
// can continue from the updated slide.
bool cNewConeFit::RefineAbout(const stConeFitFlags& flags, const tVector3d& pivot, double& slide, tVector3d& apex,
                              tVector3d& direction, double& angle, int maxEvaluations)
{
    // One value for the angle, two for the direction, and one for a slide or three for a free
    // apex. Holding only the direction gives 1 + 0 + 3 = 4.
    const uint32_t count =
        (flags.angleFixed ? 0u : 1u) + (flags.directionFixed ? 0u : 2u) + (flags.apexOnLine ? 1u : 3u);
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON)
        return false;
    const tVector3d c = GetCentroid();
    tConeContext context{this, flags, (flags.apexOnLine ? pivot : apex) - c,
                         d,    angle, MeanResidualFloor(GetPointSpread(*this))};
    cDenseVector x(count);
    uint32_t k = 0;
    if (!flags.angleFixed)
        x[k++] = angle;
    if (!flags.directionFixed)
    {
        ToAngles(d, x[k], x[k + 1]);
        k += 2;
    }
    if (flags.apexOnLine)
    {
        // A slide is a length along the axis, so unlike the apex coordinates it needs no centroid
        // subtracted.
        x[k] = slide;
    }
    else
    {
        x[k] = apex.x - c.x;
        x[k + 1] = apex.y - c.y;
        x[k + 2] = apex.z - c.z;
    }
    // The points must be centred while the objective runs, because the context and the apex values
    // are relative to c. They are moved back before the status is looked at, so the failure return
    // leaves them in place too.
    ShiftByCentroid(true);
    const int status = MinimizeSimplex(x, ConstrainedObjective, &context, 1e-9, maxEvaluations, 0.0025, nullptr);
    ShiftByCentroid(false);
    if (status == SimplexNothingDone)
        return false;
    tVector3d a, dir;
    double alpha = 0.0;
    context.Read(x, a, dir, alpha);
    // Held values are not written back, which spares them a round trip through the parameter
    // vector.
    if (!flags.angleFixed)
        angle = alpha;
    if (!flags.directionFixed)
        direction = dir;
    if (flags.apexOnLine)
        slide = x[k];
    // Turns the apex back from centroid-relative to the caller's coordinates.
    apex = a + c;
    return true;
}

// Searches all six parameters at once on the squared residuals. On failure the cone passed in is
// left as it was, though status still reports the simplex result.
bool cNewConeFit::RefineSimplex(tVector3d& apex, tVector3d& direction, double& angle, int maxEvaluations, int* status)
{
    const tVector3d d = Normalised(direction);
    if (d.Length() < DBL_EPSILON)
        return false;
    const tVector3d c = GetCentroid();
    ShiftByCentroid(true);
    // A start that already fits to rounding level is returned unchanged and reported as converged.
    // This path needs its own shift back.
    if (IsExactFit(GetMeanDeviation(apex - c, d, std::fabs(angle))))
    {
        ShiftByCentroid(false);
        if (status)
            *status = SimplexConverged;
        return true;
    }
    cDenseVector x(6);
    x[0] = angle;
    ToAngles(d, x[1], x[2]);
    x[3] = apex.x - c.x;
    x[4] = apex.y - c.y;
    x[5] = apex.z - c.z;
    tSimplexContext context{this, SquaredResidualFloor(GetPointSpread(*this), CountActive())};
    const int result = MinimizeSimplex(x, SimplexObjective, &context, 1e-12, maxEvaluations, 0.0025, nullptr);
    ShiftByCentroid(false);
    if (status)
        *status = result;
    if (result == SimplexNothingDone)
        return false;
    // The objective saw only the magnitude of x[0], so -0.4 and 0.4 are the same cone and the
    // positive one is returned.
    angle = std::fabs(x[0]);
    direction = FromAngles(x[1], x[2]);
    apex.Set(x[3] + c.x, x[4] + c.y, x[5] + c.z);
    return true;
}
