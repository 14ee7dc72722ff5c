#pragma once
// A cone brushed on part of its circumference (a dab at a countersink's rim, a half arc) holds its
// axis and apex barely apart in the points' positions: a cone of another angle about a tilted axis
// fits the arc almost as well. The normals fix both: they make the half angle's complement with
// the axis (their tips on the unit sphere lie on a plane across it), and each point's tangent
// plane passes through the apex. This is that estimate, then the least-squares fit to positions
// and normals, each weighed by its own scatter. A fit by the distance along the radius (as
// cNewConeFit's) favours a narrower cone, whose residuals shrink with the cosine of its half angle,
// and on an arc tilts the axis to get one; the refinement by positions takes their distances from
// the surface instead.
#include <functional>

#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"

// The cone of the normals of `points` (each turned to agree with outwardAt at its point, the
// outward normal of a shape they lie near), refined by positions and normals on the points within
// `band` of it, placed at the points' extent with the margin; `rms` gets its RMS deviation over
// all points. False, with both unchanged, where too few points carry normals, their tips span no
// plane, or the refinement gives no proper cone.
bool FitConeByNormals(const cFitContainer& points, const std::function<tVector3d(const tVector3d&)>& outwardAt,
                      double band, tCone<double>& cone, double& rms, double margin);

// The same about a cone fitted to the points already, its outward normals orienting theirs, those
// of the points farther than `band` from it left out.
bool RefineConeByNormals(const cFitContainer& points, tCone<double>& cone, double& rms, double band, double margin);

// The least-squares cone of the positions of `points` within `band` of the cone, by their
// distances from its surface, placed and measured as above. False, with both unchanged, where
// too few points are within the band or the refinement gives no proper cone.
bool RefineConeByPositions(const cFitContainer& points, tCone<double>& cone, double& rms, double band, double margin);
