#pragma once
// The geometric least-squares sphere, cylinder and cone of a set of points: the shape that
// minimises the sum of the points' squared orthogonal distances from its surface (see
// shapedistances.h), refined from a start near it. Every fit of these kinds is judged by the
// same measure: a fit by the distance along a cone's radius favours a narrower cone, and one by
// an algebraic residual a smaller sphere at high noise.
#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"
#include "fitting/tsphere.h"

// Each refines `shape` on `points` (all of them; the caller chooses the inliers) and answers
// whether it gave a proper shape (a finite one, a cone's half angle strictly between 0 and 90
// degrees); on failure the shape is unchanged. The cylinder's length and the cone's start offset
// and length are left to the caller.
bool RefineSphereGeometrically(const cFitContainer& points, tSphere<double>& sphere);
bool RefineCylinderGeometrically(const cFitContainer& points, tCylinder<double>& cylinder);
bool RefineConeGeometrically(const cFitContainer& points, tCone<double>& cone);

// The orthogonal distances' figures of a set of points about a shape.
struct stOrthogonalFigures
{
    // The RMS distance.
    double rms = 0;
    // A robust estimate of the distances' spread: 1.4826 times their median absolute value.
    double robust = 0;
    // The share of the points within `band` of the surface.
    double shareWithin = 0;
};

stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tSphere<double>& sphere, double band);
stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tCylinder<double>& cylinder, double band);
stOrthogonalFigures OrthogonalFiguresOf(const cFitContainer& points, const tCone<double>& cone, double band);
