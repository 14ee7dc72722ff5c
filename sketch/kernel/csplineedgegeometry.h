#pragma once
// The spline that this system's kernel edge computes for a spline curve: a clamped B-spline on
// knots in [0, 1], built through fit points (natural ends when open; a closed loop gets one tangent
// direction at its seam), through fit points with given end legs, or straight from a control
// polygon (clamped uniform knots). It evaluates points and first derivatives, finds the parameter
// of the nearest curve point, and exchanges its control data as BSplineData.
//
// Every build answers false and leaves the previous spline in place when the input cannot give a
// spline (too few, too many or coincident points, a singular system, control data whose sizes
// disagree). The solve is dense, so a build takes at most MaxPoints points: a sketch spline has
// tens, and a damaged file cannot start hours of work.

#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "polylines/bsplinecurveinterpolation.h"
#include "sketch/curves/bsplinedata.h"

class cSplineEdgeGeometry
{
public:
    using tPoints = tPolyline<tVertex<double>>;

    static constexpr std::size_t MaxPoints = 2000;

    void Clear();
    bool IsEmpty() const { return m_Curve.controlPoints.empty(); }

    // At least two points; a closed list repeats its first point last (at least four then).
    bool Interpolate(const tPoints& points, bool closed);
    // Open, at least two points; the first and last control legs become the given vectors.
    bool InterpolateWithEndLegs(const tPoints& points, const tVector3d& startLeg, const tVector3d& endLeg);
    // At least two control points. A polygon with as many points as the spline has control points
    // moves them (knots and fit parameters stay, so the same polygon gives back the same curve);
    // any other is a new spline of degree min(3, count - 1) on clamped uniform knots.
    bool SetControlPoints(const tPoints& polygon, bool closed);
    // Degree, knots (first value vector), control polygon and, when their count fits, the fit
    // parameters (second value vector) of data made by FillData.
    bool SetFromData(const BSplineData& data);
    // Replaces the flags' closed byte, degree, vectors and control polygon of out.
    void FillData(BSplineData& out) const;

    bool GetRange(double& start, double& end) const;
    tVector3d PointAt(double t) const { return EvaluateInterpolatedCurve(m_Curve, t, 0); }
    tVector3d DerivativeAt(double t) const { return EvaluateInterpolatedCurve(m_Curve, t, 1); }
    // Empties out, then the curve points at the fit parameters.
    void GetFitPoints(tPoints& out) const;
    // The parameter of the nearest curve point: a fit point answers its own parameter, any other
    // point a sampled minimum refined by Newton steps.
    double GetClosestParameter(const tVector3d& point) const;
    double DistanceToPoint(const tVector3d& point) const;
    // Control points by the whole placement.
    void Transform(const tMatrix34d& t);

private:
    bool Solve(BSplineInterpolation& request, bool closed);
    // The curve points at the fit parameters, kept for the nearest-point search.
    void UpdateFitPositions();

    BSplineInterpolation m_Curve;
    std::vector<tVector3d> m_FitPositions;
    bool m_bClosed = false;
};
