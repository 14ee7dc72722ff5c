#pragma once
// Unroll of the Mesh Tools: a scan lying around a cylinder laid flat. In the cylinder's frame (Z
// along its axis) a vertex at axial z, angle a about the axis from the frame's X direction
// (counter-clockwise, 0 to 2 pi) and distance r from the axis goes to
//   (z - smallest z of all vertices, -a R, r - R),
// so the strip starts at X = 0 along the axis, runs over Y from 0 down to -2 pi R around it, and Z
// is the height outside the cylinder surface (negative inside). The angle comes from atan2, so no
// rounding of a normalised direction can make it undefined.
//
// The triangles across the cut at angle 0 (one corner in the first quarter turn and one in the
// last) would span the whole width and are left out; every other triangle is kept with its corners'
// colours, and triangles and vertices keep their hidden and selected states, so the preview shows
// what the user sees of the scan. The result is a new mesh: the scan is not changed (its vertices
// are renumbered).

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

class cMesh;

struct stUnrollCylinder
{
    tVector3d origin;
    tVector3d direction; // need not be unit length
    double radius = 0;
};

// The cylinder's frame: Z the normalised axis, X from the hint (0, 1, 0) for an axis along +Z and
// otherwise the world axis least aligned with the axis.
tMatrix34d UnrollFrame(const stUnrollCylinder& cylinder);

// Fills the empty target with the unrolled scan; false for a cylinder without a direction or a
// positive radius, or when the target could not take a vertex.
bool UnrollMesh(cMesh& scan, const stUnrollCylinder& cylinder, cMesh& target);
