#pragma once
// A start for the cone of an arc that lies close to a cylinder (a quarter of a narrow cone): the
// positions' algebraic fit runs off to a cone of almost no angle about a tilted axis, and the
// normals' tangent planes meet far from the apex. The normals still give the axis well (they make
// one angle with it: their tips lie on a plane across it); given the axis, the cone's place across
// it, its radius and its slope follow from the positions by linear least squares.
#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"

// The cone about the axis of the points' normals (each turned to agree with their mean normal),
// fitted to their positions by (x - cx)^2 + (y - cy)^2 = (r0 + k z)^2 across and along the axis,
// then refined by their orthogonal distances. False, with the cone unchanged, where too few points
// carry normals, the positions hold no cone about that axis or the refinement gives no proper cone.
bool ConeAboutNormalsAxis(const cFitContainer& points, tCone<double>& cone);
