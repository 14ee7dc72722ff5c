#pragma once
// Evaluation of a patch record: the cubic B-spline surface of its control grid at (u, v), u on
// m_knotsU (along the column index) and v on m_knotsV (along the row index), with the partial
// derivatives. Parameters are clamped to the knot range; a record whose knots do not fit its grid
// (count + 4 knots per direction) evaluates to zero.

#include "appkernel/core/math/tvector3.h"

class cImageMem;

struct stPatchSample
{
    tVector3d point;
    tVector3d du;
    tVector3d dv;
};

stPatchSample EvaluatePatch(const cImageMem& patch, double u, double v);
// Unit normal du x dv (the orientation of the cage normals), zero where the derivatives are parallel.
tVector3d EvaluatePatchNormal(const cImageMem& patch, double u, double v);
