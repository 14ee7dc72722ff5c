/*
 * Lends the caller's points to a plane fitter, which finds normal and offset and then bounds the
 * points in that plane to give centre, x direction and half extents.
 */
#include "fitting/fitplanetopoints.h"

#include <cfloat>

#include "fitting/cplanefit.h"

bool FitPlaneToPoints(cPlane& plane, std::deque<tFitPoint>& points, double* rms)
{
    cPlaneFit fit;
    fit.BorrowPoints(points);
    tVector3d normal;
    double d = 0;
    bool fitted = fit.FitPlane(normal, d);
    if (fitted)
    {
        tVector3d centre, u, v;
        double halfWidth = 0, halfHeight = 0;
        fitted = fit.Fit(normal, d, centre, u, halfWidth, v, halfHeight, 0.0);
        if (fitted)
            plane.Set(centre, normal, u, halfWidth, halfHeight);
    }
    // A failed bounding step counts as a failed fit here too.
    if (rms)
        *rms = fitted ? fit.GetRMS(normal, d) : FLT_MAX;
    fit.ReturnPoints();
    return fitted;
}
