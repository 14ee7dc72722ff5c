#pragma once

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"

// Section planes and arcs fitted to a region's points, for the section profile builders. The
// points are not changed (only the container's cached centroid may be computed); outputs are
// written only on success.

// The normal of the least-squares plane of the active points, turned into the plane (n x a, a the
// world axis least aligned with n) when the points lie much farther on one side of the plane than
// on the other (a curved region: the stacked sections then run across its bend).
bool FitSectionPlaneNormal(cFitContainer& container, tVector3d& n);

// As FitSectionPlaneNormal, and also turned when all points lie within 1 model unit of the plane
// (a flat region); point: the centroid of all points projected onto the fitted plane.
bool FitSectionPlaneAndPoint(cFitContainer& container, tVector3d& n, tVector3d& point);

// The centroid of all points projected onto the plane of unit normal n through their mean. False
// without points.
bool ProjectCentroidOntoFittedPlane(cFitContainer& container, const tVector3d& n, tVector3d& point);

// The circle of the points in the plane through point with unit normal n (least squares), and the
// start, end and middle of the arc the points cover on it (middle towards the points' centroid).
bool FitArcInPlane(cFitContainer& container, const tVector3d& n, const tVector3d& point, tVector3d& centre,
                   double& radius, tVector3d& start, tVector3d& end, tVector3d& middle);
// The same, the circle then refined in space by least absolute residuals with the normal held.
bool FitArcInPlaneRefined(cFitContainer& container, const tVector3d& n, const tVector3d& point, tVector3d& centre,
                          double& radius, tVector3d& start, tVector3d& end, tVector3d& middle);

// The axis n of a revolved region about the point p: a sphere is fitted to the points, and of the
// directions from p to the sphere's centre and from p to the points' centroid the one whose circle
// (centre p, the sphere's radius) fits the points better is refined with the centre held at p.
// start, end, middle: the arc the points cover about p. False when the sphere or circle fit fails.
bool FitArcWithSphereGuess(cFitContainer& container, tVector3d& n, const tVector3d& p, tVector3d& start, tVector3d& end,
                           tVector3d& middle);
