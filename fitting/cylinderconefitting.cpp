/*
 * Wraps the cylinder and cone fitters so that callers get a finished record and an RMS from a
 * point container. The plain entry points run a free fit; the hinted ones first sort the hints
 * into given and not given. With all given the shape is only measured, with some given a
 * constrained fit runs, and if that fails, or none is given, control falls through to the free
 * fit. The record and the RMS are filled after the last test that can return false.
 */
#include "fitting/cylinderconefitting.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "fitting/cnewconefit.h"
#include "fitting/cnewcylinderfit.h"

namespace
{
// One component that differs from FLT_MAX makes the whole vector count as given. So (1, FLT_MAX,
// FLT_MAX) is given but not usable, and with the other hints also given the call returns false
// instead of fitting.
bool IsGiven(const tVector3d& v) { return v.x != FLT_MAX || v.y != FLT_MAX || v.z != FLT_MAX; }
bool IsGiven(double value) { return value != FLT_MAX; }

// A hint that holds a number in every component (a partly given vector does not).
bool IsUsable(double v) { return std::fabs(v) < FLT_MAX; }
bool IsUsable(const tVector3d& v) { return IsUsable(v.x) && IsUsable(v.y) && IsUsable(v.z); }

// Which hints the caller gave, in the order the wrappers take them: axis, point, scalar.
struct stGivenHints
{
    bool axis = false;
    bool point = false;
    bool scalar = false;

    bool All() const { return axis && point && scalar; }
    bool Any() const { return axis || point || scalar; }
};

bool HasPoints(const cFitContainer& container)
{
    // The first active point settles it; an empty container or one with only inactive points gives
    // false.
    for (const tFitPoint& p : container.GetPoints())
        if (p.active)
            return true;
    return false;
}

// The fitted cylinder placed at the points' extent, into the record.
void StoreCylinder(const cNewCylinderFit& fit, tVector3d point, const tVector3d& axis, double radius, double margin,
                   tCylinder<double>& cylinder, double& rms)
{
    tVector3d unit = axis;
    unit.Normalize();
    // The point is this function's own copy, since PlaceAtExtent slides it along the axis to the
    // start of the extent. With an extent of 10 and a margin of 0.1 the record starts 0.5 before
    // the first point and is 11 long.
    const double length = fit.PlaceAtExtent(point, unit, margin);
    rms = fit.GetRMS(point, unit, radius);
    cylinder.Set(point, unit, radius, length);
}

void StoreCone(const cNewConeFit& fit, const tVector3d& apex, const tVector3d& axis, double angle, double margin,
               tCone<double>& cone, double& rms)
{
    tVector3d unit = axis;
    unit.Normalize();
    // The apex stays where it is, unlike the cylinder's point: the near end of the extent goes
    // into the record as a distance from it.
    rms = fit.GetRMS(apex, unit, angle);
    cone.Set(apex, unit, angle, fit.GetStartOffset(apex, unit), fit.GetLength(apex, unit, margin));
}

bool FitCylinder(cNewCylinderFit& fit, tCylinder<double>& cylinder, double& rms, double margin)
{
    tVector3d point, axis;
    double radius = 0.0;
    if (!fit.Fit(point, axis, radius))
        return false;
    StoreCylinder(fit, point, axis, radius, margin, cylinder, rms);
    return true;
}

bool FitCone(cNewConeFit& fit, tCone<double>& cone, double& rms, double margin)
{
    tVector3d apex, axis;
    double angle = 0.0;
    if (!fit.Fit(apex, axis, angle))
        return false;
    StoreCone(fit, apex, axis, angle, margin, cone, rms);
    return true;
}
} // namespace

bool FitCylinderWithHints(const cFitContainer& container, const tVector3d& pointHint, const tVector3d& axisHint,
                          double radiusHint, tCylinder<double>& cylinder, double& rms, double margin)
{
    const stGivenHints given{IsGiven(axisHint), IsGiven(pointHint), IsGiven(radiusHint)};
    cNewCylinderFit fit(container.GetPoints());
    if (given.All())
    {
        // No fit runs in this branch, so nothing later would catch bad input. An axis of nearly
        // zero length has no direction to normalise, and without an active point there is no
        // extent or deviation to measure.
        if (!HasPoints(container) || !IsUsable(pointHint) || !IsUsable(axisHint) || axisHint.Length() < DBL_EPSILON ||
            !(IsUsable(radiusHint) && radiusHint > 0.0))
            return false;
        tVector3d unit = axisHint;
        unit.Normalize();
        rms = fit.GetRMS(pointHint, unit, radiusHint);
        cylinder.Set(pointHint, unit, radiusHint, fit.GetLength(pointHint, unit, margin));
        return true;
    }
    if (given.Any())
    {
        // The cylinder fit holds its values in the same order as the hints.
        const stCylinderFitFlags flags{given.axis, given.point, given.scalar};
        // The constrained fit works on copies, as the hints are const. If it fails, whatever it
        // left in them is dropped and the free fit below starts from its own variables.
        tVector3d point = pointHint, axis = axisHint;
        double radius = radiusHint;
        if (fit.FitConstrained(flags, point, axis, radius))
        {
            StoreCylinder(fit, point, axis, radius, margin, cylinder, rms);
            return true;
        }
    }
    return FitCylinder(fit, cylinder, rms, margin);
}

bool FitCylinderToPoints(const cFitContainer& container, tCylinder<double>& cylinder, double& rms, double margin)
{
    cNewCylinderFit fit(container.GetPoints());
    return FitCylinder(fit, cylinder, rms, margin);
}

bool FitConeWithHints(const cFitContainer& container, const tVector3d& pointHint, const tVector3d& axisHint,
                      double angleHint, tCone<double>& cone, double& rms, double margin)
{
    const stGivenHints given{IsGiven(axisHint), IsGiven(pointHint), IsGiven(angleHint)};
    cNewConeFit fit(container.GetPoints());
    if (given.All())
    {
        // Written as a negated range so that a NaN angle is refused too; the upper bound also
        // shuts out FLT_MAX and infinity, so the angle needs no IsUsable test.
        if (!HasPoints(container) || !IsUsable(pointHint) || !IsUsable(axisHint) || axisHint.Length() < DBL_EPSILON ||
            !(angleHint > 0.0 && angleHint < std::numbers::pi / 2.0))
            return false;
        StoreCone(fit, pointHint, axisHint, angleHint, margin, cone, rms);
        return true;
    }
    if (given.Any())
    {
        // The cone fit takes its flags as (apex on the line through the point, direction, angle).
        const stConeFitFlags flags{given.point, given.axis, given.scalar};
        tVector3d apex = pointHint, axis = axisHint;
        double angle = angleHint;
        if (fit.FitConstrained(flags, apex, axis, angle))
        {
            StoreCone(fit, apex, axis, angle, margin, cone, rms);
            return true;
        }
    }
    return FitCone(fit, cone, rms, margin);
}

bool FitConeToPoints(const cFitContainer& container, tCone<double>& cone, double& rms, double margin)
{
    cNewConeFit fit(container.GetPoints());
    return FitCone(fit, cone, rms, margin);
}
