#pragma once
// A narrow strip of a cylinder (a boss's wall seen edge-on under a brush) holds its radius and the
// axis's offset towards the strip barely apart in the points' positions: a smaller radius about
// an axis moved towards the strip fits them almost as well, so that the scan's noise moves the
// radius by a few per cent. The points' normals turn with the wall and fix the radius where the
// positions cannot. This is the least-squares fit to both, each weighed by its own scatter.
#include "fitting/cfitcontainer.h"
#include "fitting/tcylinder.h"

// Refines the cylinder fitted to `points` by their positions and normals: the radial distances
// over the positions' RMS and the normals' turn away from the surface's (about the axis and along
// it) over the normals' RMS angle, both measured about the cylinder given. Points farther off
// than three RMS, and normals more than 20 degrees off, take no part. The result is placed at the
// points' extent with the margin as the cylinder fits place theirs, and `rms` is its RMS radial
// deviation over all points. False, with the cylinder and rms unchanged, where the positions alone
// hold the radius within their RMS (a wider arc: they decide), where too few points carry normals
// along the surface's, or where the refinement gives no cylinder.
bool RefineCylinderByNormals(const cFitContainer& points, tCylinder<double>& cylinder, double& rms, double margin);
