#pragma once
// How surely a fitted shape is fixed by the points it was fitted to: the standard errors of its
// size, axis and placement from the normal equations of its positions' and normals' residuals
// (see orientedresiduals.h), each weighed by its own scatter about the shape. A patch small
// against its shape (a dab of a few dozen triangles on a dome) fits within its noise a range of
// shapes far apart; these errors say how far.
#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"
#include "fitting/tsphere.h"

struct stShapeUncertainty
{
    // Of the radius (in the points' units), or of the cone's half angle (radians).
    double size = 0;
    // Of the axis's direction, in radians (0 for a sphere).
    double axis = 0;
    // Of the centre, or of the axis's place across it at the points' middle.
    double placement = 0;
    // Whether the points fix the shape at all; the errors are meaningless without.
    bool determined = false;
};

// The points farther from the shape than `band` take no part.
stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tSphere<double>& sphere, double band);
stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tCylinder<double>& cylinder, double band);
stShapeUncertainty UncertaintyOf(const cFitContainer& points, const tCone<double>& cone, double band);
