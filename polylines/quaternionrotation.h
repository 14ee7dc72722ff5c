#pragma once
// Conversions between a unit quaternion (w scalar; x, y, z) and the rotation part of a frame, as
// the registration code uses them. The conversions themselves are the frame's own; these names
// keep the argument order of the callers. The translation column is neither read nor written.

#include "appkernel/core/math/tmatrix34d.h"

// A quaternion whose squared length is off 1 by more than FLT_EPSILON is normalised first; a zero
// quaternion is used as given, which yields the identity.
inline void QuaternionToRotation(tMatrix34d& m, double w, double x, double y, double z)
{
    m.SetRotationFromQuaternion(w, x, y, z);
}

// The unit quaternion of the rotation, by the trace (or, for a negative trace, the dominant
// diagonal entry).
inline void RotationToQuaternion(const tMatrix34d& m, double& w, double& x, double& y, double& z)
{
    m.GetQuaternion(w, x, y, z);
}
