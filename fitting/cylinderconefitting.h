#pragma once

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"

// Cylinder and cone fits to the points of a container that the caller filled (selected scan
// points). The container is read, never changed; each fit works on its own copy of the points and
// uses all of them. The record and the RMS are written only on success; on failure both keep
// what they held.
//
// Hints are the user's optional values: FLT_MAX means not given (for a point or an axis, all
// three components FLT_MAX). A given value is held by the fit; when the constrained fit fails the
// unconstrained one is run instead, as the hints are a help, not a demand.

// The cylinder record: axis point at the start of the points' extent along the axis less margin /
// 2 times its length, unit axis, radius, length L (1 + margin). rms: RMS radial deviation.
bool FitCylinderToPoints(const cFitContainer& container, tCylinder<double>& cylinder, double& rms, double margin);
// With every hint given no fit runs: the given cylinder is measured (the given point kept, the
// length that of the points' extent with the margin); false then when a hint is unusable (zero
// axis, radius not above 0) or there is no point to measure.
bool FitCylinderWithHints(const cFitContainer& container, const tVector3d& pointHint, const tVector3d& axisHint,
                          double radiusHint, tCylinder<double>& cylinder, double& rms, double margin);

// The cone record: apex, unit axis from the apex into the cone, half-angle (radians), distance
// from the apex to the near end of the points' extent, length L (1 + margin / 2). rms: RMS
// deviation from the cone.
bool FitConeToPoints(const cFitContainer& container, tCone<double>& cone, double& rms, double margin);
// The point hint is a point of the axis; the fitted apex lies on the axis through it. With every
// hint given no fit runs: the cone with the given point as apex is measured; false then when a
// hint is unusable (zero axis, angle not strictly between 0 and pi / 2) or there is no point.
bool FitConeWithHints(const cFitContainer& container, const tVector3d& pointHint, const tVector3d& axisHint,
                      double angleHint, tCone<double>& cone, double& rms, double margin);
