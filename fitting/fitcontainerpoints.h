#pragma once

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/tfitpoint.h"

// Helpers that fill and measure a cFitContainer the way the section and shape fits do. Appended
// points are active with value FLT_MAX; points given without a normal get (1, 0, 0), so that a
// mean normal of such points orients nothing against their geometry.

using stFitPoint = tFitPoint;

void AddFitPoint(cFitContainer& container, double x, double y, double z);
void AddFitPoint(cFitContainer& container, const tVector3d& position);
// Position and normal widened to double.
void AddFitPoint(cFitContainer& container, const tVector3f& position, const tVector3f& normal);

// Mean |n . p + d| over the active points (counted by their flags); FLT_MAX when none is active.
double GetMeanPlaneDistance(const cFitContainer& container, const tVector3d& n, double d);
