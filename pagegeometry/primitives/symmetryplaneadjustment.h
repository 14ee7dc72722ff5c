#pragma once
// Moving a symmetry plane: its frame (origin, the plane's X and Y directions, the normal as Z),
// the fine adjustment by three rotations about the frame's own axes and an offset along its
// normal, the placing of the plane on a frame, and the checks of one manipulator drag step.
//
// The fine adjustment always starts from the frame of the fit or of the last drag, so typing a
// new value replaces the previous one instead of adding to it.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class ST_CPlane;

// The frame from the plane's origin, its normal as Z and its Y direction as the preferred Y.
tMatrix34d SymmetryPlaneFrame(const ST_CPlane& plane);

// base moved by offset along its Z axis, then turned about its own Z, Y and X axes in that order
// (angles in radians).
tMatrix34d AdjustSymmetryFrame(const tMatrix34d& base, double rotationX, double rotationY, double rotationZ,
                               double offset);

// The plane through the frame's origin with its Z axis as normal and its X axis as X direction;
// its half width and height stay.
void PlaceSymmetryPlane(ST_CPlane& plane, const tMatrix34d& frame);

// A mouse step in world units for the manipulator: normalised first unless it drags along an axis
// (a square or an arrow), then scaled by strength percent (0 to 100).
tVector3d ScaleDragStep(const tVector3d& step, std::int32_t strength, bool alongAxis);

// A step moves the plane only when it is rigid: |det| within 0.001 of 1.
bool IsRigidStep(const tMatrix34d& step);

// The world step of a rotation handle: the orientation before and after, turned about centre.
tMatrix34d RotationStepAbout(const tMatrix34d& before, const tMatrix34d& after, const tVector3d& centre);
