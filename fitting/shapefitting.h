#pragma once

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/tsphere.h"

// Fits of shapes to the points of a container that the caller filled (selected scan points, a
// patch's points). The container is read, never changed; each fit works on its own copy. Outputs
// are written only on success.

// The least-squares plane of the active points (FitPlaneByEigenvector), oriented with the points'
// mean normal, and the rectangle of all points in it: with simpleBox its first axis is a x n, a
// the world axis least aligned with n, and it bounds the points about their projected centroid;
// otherwise the minimum-area rectangle of the fitter's rotation search. Both half extents grow by
// margin / 2 times the larger one. rms: RMS distance of the active points from the plane.
bool FitPlaneToPoints(const cFitContainer& container, cPlane& plane, double& rms, bool simpleBox, double margin);

// The rectangle of the points in the given plane n . p + d = 0 (n unit length), its first axis
// a x n as above; the normal is negated when it opposes the points' mean normal. rms, when not
// null, receives the RMS distance of the active points. False without points or with a zero n.
bool FitPlaneInPlane(const cFitContainer& container, cPlane& plane, double* rms, const tVector3d& n, double d,
                     double margin);
inline bool FitPlaneToPointsWithNormal(const cFitContainer& container, cPlane& plane, double* rms, const tVector3d& n,
                                       double d, double margin)
{
    return FitPlaneInPlane(container, plane, rms, n, d, margin);
}
// The same with the minimum-area rectangle of the rotation search.
bool FitPlaneInPlaneByExtentSearch(const cFitContainer& container, cPlane& plane, double& rms, const tVector3d& n,
                                   double d, double margin);

// The least-squares sphere of all points (algebraic start, simplex refinement) and its RMS radial
// deviation. False with fewer than four points, coplanar points or a failed refinement.
bool FitSphereToPoints(const cFitContainer& container, tSphere<double>& sphere, double& rms);
