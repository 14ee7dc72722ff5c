/*
 * Fits a plane to a region's points and decides whether its normal must be turned, then fits
 * circular arcs in a given plane or about a given point. The two functions that answer a section
 * normal share FitSectionPlane, and the two in-plane arc functions share FitArcThroughPlane; each
 * pair differs in one switch. FitArcWithSphereGuess works the other way round: the point is fixed
 * and the normal is found. Planes are held as a unit normal n and an offset d with n.x + d = 0.
 */
#include "fitting/sectionplanefitting.h"

#include <cfloat>
#include <cmath>

#include "fitting/ccirclefit.h"
#include "fitting/cplanefit.h"
#include "fitting/cspherefit.h"
#include "fitting/fitplanebyeigenvector.h"

namespace
{
constexpr double kLopsidedRatio = 3.0;
constexpr double kFlatRange = 1.0;

tVector3d TurnIntoPlane(const tVector3d& n)
{
    // The least aligned axis cannot be parallel to n, so the product does not vanish. Its length
    // is the sine of the angle between the two, hence the Normalize.
    tVector3d turned = CrossProduct(n, GetLeastAlignedAxisVector(n));
    turned.Normalize();
    return turned;
}

bool IsLopsided(double lo, double hi)
{
    // A range of -0.2 to 0.9 is lopsided, since 0.9 exceeds 3 * 0.2 = 0.6; -0.4 to 0.9 is not.
    // With one end at 0 a non-zero other end is enough, but 0 to 0 is not lopsided.
    return std::fabs(hi) > kLopsidedRatio * std::fabs(lo) || std::fabs(lo) > kLopsidedRatio * std::fabs(hi);
}

bool FitSectionPlane(cFitContainer& container, bool turnWhenFlat, tVector3d& n, tVector3d* point)
{
    tVector3d normal;
    double d = 0.0;
    if (!FitPlaneByEigenvector(container, normal, d))
        return false;
    double lo = 0.0, hi = 0.0;
    container.GetPlaneDistanceRange(normal, d, lo, hi);
    // n.c + d is the signed distance of c from the plane. With normal (0, 0, 1), d = -5 and
    // centroid (1, 2, 7) it is 2, and the point becomes (1, 2, 5).
    if (point)
    {
        // Projected with the fitted plane's own normal and offset: a turned normal has no offset.
        const tVector3d c = container.GetCentroid();
        *point = c - normal * (normal.Dot(c) + d);
    }
    const bool flat = std::fabs(lo) < kFlatRange && std::fabs(hi) < kFlatRange;
    n = IsLopsided(lo, hi) || (turnWhenFlat && flat) ? TurnIntoPlane(normal) : normal;
    return true;
}

// Start, end and middle in that order from the fitter's start, middle, end.
void ArcPoints(cCircleFit& fit, const tVector3d& n, const tVector3d& centre, double radius, tVector3d& start,
               tVector3d& end, tVector3d& middle)
{
    fit.ComputeArcPoints(n, centre, radius, start, middle, end);
}

bool FitArcThroughPlane(cFitContainer& container, const tVector3d& n, const tVector3d& point, bool refine,
                        tVector3d& centre, double& radius, tVector3d& start, tVector3d& end, tVector3d& middle)
{
    cCircleFit fit(container.GetPoints());
    tVector3d normal = n, c;
    double r = 0.0;
    // The offset -n.point makes the plane run through point.
    if (!fit.FitInPlane(normal, -normal.Dot(point), c, r, cCircleFit::ModeLeastSquares))
        return false;
    if (refine)
    {
        // The flags stand for normal, centre and radius in that order, and 1 holds a value, so
        // only the centre and radius move.
        const unsigned char normalHeld[7] = {1, 1, 1, 0, 0, 0, 0};
        if (!fit.RefineBySimplex(normal, c, r, normalHeld))
            return false;
    }
    // Nothing can fail from here on, so the caller's outputs are first written now; until then the
    // results stay in locals.
    ArcPoints(fit, normal, c, r, start, end, middle);
    centre = c;
    radius = r;
    return true;
}
} // namespace

bool FitSectionPlaneNormal(cFitContainer& container, tVector3d& n)
{
    return FitSectionPlane(container, false, n, nullptr);
}

bool FitSectionPlaneAndPoint(cFitContainer& container, tVector3d& n, tVector3d& point)
{
    return FitSectionPlane(container, true, n, &point);
}

bool ProjectCentroidOntoFittedPlane(cFitContainer& container, const tVector3d& n, tVector3d& point)
{
    cPlaneFit fit(container.GetPoints());
    double d = 0.0;
    if (!fit.FitOffset(n, d))
        return false;
    const tVector3d c = fit.GetCentroid();
    point = c - n * (n.Dot(c) + d);
    return true;
}

bool FitArcInPlane(cFitContainer& container, const tVector3d& n, const tVector3d& point, tVector3d& centre,
                   double& radius, tVector3d& start, tVector3d& end, tVector3d& middle)
{
    return FitArcThroughPlane(container, n, point, false, centre, radius, start, end, middle);
}

bool FitArcInPlaneRefined(cFitContainer& container, const tVector3d& n, const tVector3d& point, tVector3d& centre,
                          double& radius, tVector3d& start, tVector3d& end, tVector3d& middle)
{
    return FitArcThroughPlane(container, n, point, true, centre, radius, start, end, middle);
}

bool FitArcWithSphereGuess(cFitContainer& container, tVector3d& n, const tVector3d& p, tVector3d& start, tVector3d& end,
                           tVector3d& middle)
{
    cSphereFit sphereFit(container.GetPoints());
    tVector3d sphereCentre;
    double sphereRadius = 0.0;
    if (!sphereFit.Fit(sphereCentre, sphereRadius, true, cSphereFit::ModeLeastSquares))
        return false;

    cCircleFit fit(container.GetPoints());
    tVector3d towardsSphere = sphereCentre - p;
    tVector3d towardsCentroid = container.GetCentroid() - p;
    towardsSphere.Normalize();
    towardsCentroid.Normalize();
    // A direction that Normalize left short is none (p on the sphere's centre or the centroid).
    const double sphereRms =
        towardsSphere.LengthSquared() < FLT_EPSILON ? FLT_MAX : fit.GetRMS(towardsSphere, p, sphereRadius);
    const double centroidRms =
        towardsCentroid.LengthSquared() < FLT_EPSILON ? FLT_MAX : fit.GetRMS(towardsCentroid, p, sphereRadius);
    if (sphereRms == FLT_MAX && centroidRms == FLT_MAX)
        return false;
    // A missing direction scores FLT_MAX and so loses to a usable one. On a tie the direction to
    // the sphere's centre is kept.
    tVector3d normal = centroidRms < sphereRms ? towardsCentroid : towardsSphere;

    tVector3d c;
    double r = 0.0;
    // This fit supplies the starting radius for the refinement. Its centre is dropped below,
    // because the arc has to turn about p.
    if (!fit.FitInPlane(normal, -normal.Dot(p), c, r, cCircleFit::ModeLeastSquares))
        return false;
    c = p;
    // The opposite of the in-plane case: the centre stays at p while the normal and radius are
    // free.
    const unsigned char centreHeld[7] = {0, 0, 0, 1, 1, 1, 0};
    if (!fit.RefineBySimplex(normal, c, r, centreHeld))
        return false;
    ArcPoints(fit, normal, p, r, start, end, middle);
    n = normal;
    return true;
}
