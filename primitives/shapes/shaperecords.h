#pragma once
// Operations of the sphere, cylinder and cone records that the shapes need: rigid
// transformations (directions rotated without renormalising, the sphere's radius unchanged) and
// the float boxes of their visible extents.

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"
#include "fitting/tsphere.h"

void TransformRecord(tSphere<double>& sphere, const tMatrix34d& m);
void TransformRecord(tCylinder<double>& cylinder, const tMatrix34d& m);
void TransformRecord(tCone<double>& cone, const tMatrix34d& m);

// Centre +- radius on every axis.
tAlignedBBox<float> GetRecordBox(const tSphere<double>& sphere);
// Both end discs: on axis i they reach radius * sqrt(max(0, 1 - d_i^2)) beyond their centres.
tAlignedBBox<float> GetRecordBox(const tCylinder<double>& cylinder);
// The near and far discs with their own radii.
tAlignedBBox<float> GetRecordBox(const tCone<double>& cone);

// The frame that turns an axis direction d onto world axis a (the cylinder and cone frames): -d
// when d already is +e_a, d when it is -e_a, else -d with flip or d without (d narrowed to float).
// With halfTurn a reversed d is followed by a turn of pi about the frame's own third column. The
// translation is -(R point) with its component a zeroed, so the point keeps its coordinate there.
void SetAxisFrame(tMatrix34d& out, const tVector3d& d, const tVector3d& point, int axis, bool flip, bool halfTurn);
