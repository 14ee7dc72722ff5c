/*
 * Fits lines, arcs and ellipses to section polylines by pooling their vertices in one fit
 * container and running the matching fitter on it. AddSectionPoints filters the vertices and maps
 * each into its own polyline's frame; from then on the fitter treats them all as points of one
 * coordinate system. The fits work on local results and write the caller's outputs only after the
 * last check that can fail. FitCircleThrough3Points takes its points directly, without frames or
 * selection.
 */
#include "fitting/sectionfitting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "fitting/ccirclefit.h"
#include "fitting/cellipsefit.h"
#include "fitting/clinefit.h"
#include "fitting/fitcontainerpoints.h"

namespace
{
constexpr std::uint32_t kSelectionMask = tVertex<float>::FlagInvalid | tVertex<float>::FlagMark;
// An arc whose radius exceeds this many times the span of its points bulges by less than about a
// millionth of the span: at the rounding level of stored section points, so no arc at all.
constexpr double kLargestRadiusPerSpan = 1e5;

// Diagonal of the XY box of the points.
double SpanInPlane(const cFitContainer& fit)
{
    // The reversed limits let the first point set both ends of each axis. Without points they
    // would give an infinite span, hence the size test at the return.
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    for (const tFitPoint& p : fit.GetPoints())
    {
        lo[0] = std::min(lo[0], p.position.x);
        lo[1] = std::min(lo[1], p.position.y);
        hi[0] = std::max(hi[0], p.position.x);
        hi[1] = std::max(hi[1], p.position.y);
    }
    return fit.GetSize() ? std::hypot(hi[0] - lo[0], hi[1] - lo[1]) : 0.0;
}

tVector3d ToSectionPlane(const tMatrix34d& frame, const tVertex<float>& v)
{
    // Rounded to float like the stored section points, so that float and double inputs of the
    // same points fit alike.
    return tVector3d(tVector3f(frame.TransformPointInverse(tVector3d(v.x, v.y, v.z))));
}

tVector3d ToSectionPlane(const tMatrix34d& frame, const tVertex<double>& v)
{
    return frame.TransformPointInverse(tVector3d(v.x, v.y, v.z));
}

// Appends the section points in collection order and returns how many were appended.
template <typename TVertex>
uint64_t AddSectionPoints(const tPolylineCollection<tFramePolyline<TVertex>>& polylines, bool selectedOnly,
                          bool flatten, cFitContainer& fit)
{
    for (const tFramePolyline<TVertex>& polyline : polylines)
        for (const TVertex& v : polyline.vertices)
        {
            // Flag values 4 and 6 pass and 5 does not: 6 & 5 is 4, while 5 & 5 stays 5.
            if (selectedOnly && (v.flags & kSelectionMask) != tVertex<float>::FlagMark)
                continue;
            tVector3d p = ToSectionPlane(polyline.frame, v);
            if (flatten)
                p.z = 0.0;
            AddFitPoint(fit, p);
        }
    // This is the container's full size, which equals the number appended because each caller
    // passes a newly made one.
    return fit.GetSize();
}

template <typename TVertex>
double FitLine(const tPolylineCollection<tFramePolyline<TVertex>>& polylines, tVector3d& start, tVector3d& end,
               bool selectedOnly, bool flatten)
{
    cLineFit fit;
    const uint64_t count = AddSectionPoints(polylines, selectedOnly, flatten, fit);
    tVector3d s, e;
    double rms = 0.0;
    // Two points bypass the fitter, so start and end keep the collection order; otherwise the ends
    // come from the extents along the fitted direction.
    if (count == 2)
    {
        s = fit.GetPoints()[0].position;
        e = fit.GetPoints()[1].position;
    }
    else
    {
        tVector3d a, d;
        if (!fit.Fit(a, d))
            return FLT_MAX;
        fit.GetExtents(a, d, s, e);
        rms = fit.GetRMS(a, d);
    }
    // Coincident points give a line of arbitrary direction and no length: no usable segment.
    if ((e - s).Length() < DBL_EPSILON)
        return FLT_MAX;
    start = s;
    end = e;
    return rms;
}

template <typename TVertex>
double FitArc(const tPolylineCollection<tFramePolyline<TVertex>>& polylines, tVector3d& centre, double& radius,
              tVector3d& start, tVector3d& end, tVector3d& middle, bool selectedOnly)
{
    cCircleFit fit;
    const uint64_t count = AddSectionPoints(polylines, selectedOnly, false, fit);
    tVector3d c;
    double r = 0.0;
    // The comparison is negated so that a NaN radius fails as well. For a span of 100 the largest
    // radius is 1e7, whose arc bulges by about 100 * 100 / (8 * 1e7) = 0.000125.
    if (!fit.Fit(2, c, r) || !(r <= kLargestRadiusPerSpan * SpanInPlane(fit)))
        return FLT_MAX;
    tVector3d s, m, e;
    if (count == 3)
    {
        s = fit.GetPoints()[0].position;
        m = fit.GetPoints()[1].position;
        e = fit.GetPoints()[2].position;
    }
    else
    {
        fit.ComputeArcPointsInAxisPlane(2, c, r, s, m, e);
    }
    centre = c;
    radius = r;
    start = s;
    end = e;
    middle = m;
    return fit.GetRMSInAxisPlane(2, c, r);
}
} // namespace

double FitLineToPoints(const tFloatSectionCollection& polylines, tVector3d& start, tVector3d& end, bool selectedOnly,
                       bool flatten)
{
    return FitLine(polylines, start, end, selectedOnly, flatten);
}

// The vertex type picks the ToSectionPlane overload inside the shared template, so this path skips
// the rounding to float while the rest of the fit is the same.
double FitLineToPoints(const tDoubleSectionCollection& polylines, tVector3d& start, tVector3d& end, bool selectedOnly,
                       bool flatten)
{
    return FitLine(polylines, start, end, selectedOnly, flatten);
}

double FitArcToPoints(const tFloatSectionCollection& polylines, tVector3d& centre, double& radius, tVector3d& start,
                      tVector3d& end, tVector3d& middle, bool selectedOnly)
{
    return FitArc(polylines, centre, radius, start, end, middle, selectedOnly);
}

double FitArcToPoints(const tDoubleSectionCollection& polylines, tVector3d& centre, double& radius, tVector3d& start,
                      tVector3d& end, tVector3d& middle, bool selectedOnly)
{
    return FitArc(polylines, centre, radius, start, end, middle, selectedOnly);
}

double FitEllipseToPoints(const tFloatSectionCollection& polylines, tVector3d& centre, tVector3d& majorDirection,
                          double& semiAxisA, double& semiAxisB, bool selectedOnly)
{
    cEllipseFit fit;
    // A conic has six coefficients but only their ratios count, which leaves five unknowns; four
    // points cannot settle them.
    if (AddSectionPoints(polylines, selectedOnly, false, fit) < 5)
        return FLT_MAX;
    tVector3d c, d;
    double a = 0.0, b = 0.0;
    if (!fit.Fit(2, c, d, a, b))
        return FLT_MAX;
    centre = c;
    majorDirection = d;
    semiAxisA = a;
    semiAxisB = b;
    return fit.GetRMS(2, c, d, a, b);
}

bool FitCircleThrough3Points(const tVector3d& p0, const tVector3d& p1, const tVector3d& p2, tVector3d& centre,
                             double& radius)
{
    cCircleFit fit;
    AddFitPoint(fit, p0);
    AddFitPoint(fit, p1);
    AddFitPoint(fit, p2);
    tVector3d c;
    double r = 0.0;
    // No limit on the radius applies here, unlike in FitArc: nearly collinear points that the
    // fitter accepts give a very large circle.
    if (!fit.Fit(2, c, r))
        return false;
    centre = c;
    radius = r;
    return true;
}
