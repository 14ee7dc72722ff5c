/*
 * Fits planes and spheres to a container's points, working on copies and leaving the caller's
 * points alone. The plane fits all end in PlaceRectangle, which turns a normal and an offset into
 * a bounded, oriented plane; they differ in where the normal comes from and in which rectangle is
 * sought. Outputs are written only after the last step that can fail.
 */
#include "fitting/shapefitting.h"

#include <cfloat>

#include "fitting/cplanefit.h"
#include "fitting/cspherefit.h"
#include "fitting/fitplanebyeigenvector.h"

namespace
{
// The fitter's copy of the caller's points with the caller's active flags (the copying
// constructor activates every point). The rectangles read all points, the RMS the active ones.
void CopyActiveFlags(const cFitContainer& from, cFitContainer& to)
{
    const std::deque<tFitPoint>& source = from.GetPoints();
    std::deque<tFitPoint>& target = to.GetPoints();
    // Flags are matched by index, so `to` must hold the same points in the same order.
    for (size_t i = 0; i < source.size(); ++i)
        target[i].active = source[i].active;
}

bool PlaceRectangle(const cFitContainer& container, const tVector3d& normal, double d, bool simpleBox, double margin,
                    cPlane& plane, double* rms)
{
    // FLT_EPSILON is held against the squared length, so normals shorter than about 0.00035 are
    // refused.
    if (container.GetSize() == 0 || normal.LengthSquared() < FLT_EPSILON)
        return false;
    cPlaneFit fit(container.GetPoints());
    CopyActiveFlags(container, fit);
    tVector3d origin, u, v = GetLeastAlignedAxisVector(normal);
    double halfWidth = 0.0, halfHeight = 0.0;
    const bool placed = simpleBox ? fit.FitAlongDirection(normal, d, origin, u, halfWidth, v, halfHeight, margin)
                                  : fit.Fit(normal, d, origin, u, halfWidth, v, halfHeight, margin);
    if (!placed)
        return false;
    tVector3d n = normal;
    if (n.Dot(container.GetMeanNormal()) < 0.0)
        n = -n;
    plane.Set(origin, n, u, halfWidth, halfHeight);
    // d belongs to the normal as passed in, which may have been negated since, so the RMS takes
    // the pair the plane now holds.
    if (rms)
        *rms = fit.GetRMS(plane.normal, plane.d);
    return true;
}
} // namespace

bool FitPlaneToPoints(const cFitContainer& container, cPlane& plane, double& rms, bool simpleBox, double margin)
{
    tVector3d n;
    double d = 0.0;
    if (!FitPlaneByEigenvector(container, n, d))
        return false;
    return PlaceRectangle(container, n, d, simpleBox, margin, plane, &rms);
}

bool FitPlaneInPlane(const cFitContainer& container, cPlane& plane, double* rms, const tVector3d& n, double d,
                     double margin)
{
    return PlaceRectangle(container, n, d, true, margin, plane, rms);
}

bool FitPlaneInPlaneByExtentSearch(const cFitContainer& container, cPlane& plane, double& rms, const tVector3d& n,
                                   double d, double margin)
{
    return PlaceRectangle(container, n, d, false, margin, plane, &rms);
}

bool FitSphereToPoints(const cFitContainer& container, tSphere<double>& sphere, double& rms)
{
    // The active flags are not carried over here, so inactive points count in the sphere and in
    // its RMS.
    cSphereFit fit(container.GetPoints());
    tVector3d centre;
    double radius = 0.0;
    if (!fit.Fit(centre, radius, true, cSphereFit::ModeLeastSquares))
        return false;
    sphere.Set(centre, radius);
    rms = fit.GetRMS(centre, radius);
    return true;
}
