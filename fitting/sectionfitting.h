#pragma once

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"

// Fits of section points: lines, arcs and ellipses through the vertices of a collection of frame
// polylines. Every vertex p enters in the coordinates of its own polyline's frame, R^T (p - t)
// (z across the section plane); float vertices are mapped in double and rounded to float once,
// double vertices keep double precision. With selectedOnly a vertex takes part only when its
// flags ANDed with 5 equal 4 (marked and not invalid). All outputs are in those frame coordinates.
//
// Every wrapper returns the RMS deviation of the points from the fitted shape, or FLT_MAX when no
// shape could be fitted; the outputs are then left untouched, so a caller that preset them to
// FLT_MAX can tell as well.

using tFloatSectionCollection = tPolylineCollection<tFramePolyline<tVertex<float>>>;
using tDoubleSectionCollection = tPolylineCollection<tFramePolyline<tVertex<double>>>;

// The segment of the best line through the points: its ends are the extreme projections of the
// points. With flatten the local z of every point is taken as 0. Exactly two points are the
// segment themselves (RMS 0). Fewer than two points, or points that all coincide, fail.
double FitLineToPoints(const tFloatSectionCollection& polylines, tVector3d& start, tVector3d& end, bool selectedOnly,
                       bool flatten);
double FitLineToPoints(const tDoubleSectionCollection& polylines, tVector3d& start, tVector3d& end, bool selectedOnly,
                       bool flatten);

// The circle of the points in the local XY plane (centre z = 0; z of the points ignored) and the
// arc they cover: start and end at the extreme angles about the centre, counted from the
// direction of the points' centroid, and the middle at the point farthest from the chord. Exactly
// three points are the start, middle and end themselves, in their order. Fewer than three points
// fail, and so do collinear points, also when rounding gave them a radius above 1e5 times their
// span. The RMS is of the in-plane radial residuals.
double FitArcToPoints(const tFloatSectionCollection& polylines, tVector3d& centre, double& radius, tVector3d& start,
                      tVector3d& end, tVector3d& middle, bool selectedOnly);
double FitArcToPoints(const tDoubleSectionCollection& polylines, tVector3d& centre, double& radius, tVector3d& start,
                      tVector3d& end, tVector3d& middle, bool selectedOnly);

// The algebraic ellipse of the points in the local XY plane: centre, unit major direction and the
// semi-axes a >= b. The RMS is that of the algebraic residuals (u.d)^2/a^2 + (u x d)^2/b^2 - 1, a
// number without unit. Fewer than five points, or a conic that is no real ellipse, fail.
double FitEllipseToPoints(const tFloatSectionCollection& polylines, tVector3d& centre, tVector3d& majorDirection,
                          double& semiAxisA, double& semiAxisB, bool selectedOnly);

// The circle through three points in the XY plane (their z ignored, the centre's z 0). False,
// outputs untouched, when the points are collinear.
bool FitCircleThrough3Points(const tVector3d& p0, const tVector3d& p1, const tVector3d& p2, tVector3d& centre,
                             double& radius);
