#pragma once

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"

// Least-squares plane n . p + d = 0 of the active points (counted by their flags), n unit length
// and oriented with the points' mean normal. Three points give their triangle's plane (false when
// collinear); more give the better, by mean absolute distance, of the smallest-eigenvector plane of
// their scatter and the solution of the normal equations of n . p = -1. False with fewer than 3
// active points, when the active points are collinear or when no candidate exists; n and d are
// written only on success.
bool FitPlaneByEigenvector(const cFitContainer& container, tVector3d& n, double& d);
