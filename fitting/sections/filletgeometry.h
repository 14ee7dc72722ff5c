#pragma once
// Fillet arcs and corner points between two straight lines of a sketch, each given by a point and
// a direction. Everything is taken in the XY plane: directions lose their z and are normalised,
// points lose their z. An arc is answered as its two tangent points and its middle. Lines that do
// not intersect (parallel within FLT_EPSILON) give no corner. Outputs may be partly written when
// a construction fails.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"

// The arc tangent to both lines that runs through the point T (moved into the angle of the two
// lines first). flag is 0 when the corner lies ahead of both line points (A and B the ends of two
// segments), and the smaller of the two circles through T is taken; 1 otherwise (A = B at the
// corner: the larger, whose middle is T). A positive radiusStep rounds the radius down to a whole
// multiple of it. Parallel lines with A and B on them give the arc between the lines through T.
bool FilletArcThroughPoint(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db,
                           const tVector3d& through, tVector3d& firstTangent, tVector3d& middle,
                           tVector3d& secondTangent, double radiusStep, std::uint8_t& flag);

// The arc whose tangent points lie as far from the corner as the nearer (or farther) of A and B.
bool FilletArcByTangentLength(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db,
                              tVector3d& firstTangent, tVector3d& middle, tVector3d& secondTangent,
                              bool useShorterDistance);

// The arc of the given radius (its absolute value for the tangent points) and its centre.
bool FilletArcByRadius(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db, double radius,
                       tVector3d& firstTangent, tVector3d& middle, tVector3d& secondTangent, tVector3d& centre);

// The point as far from the corner as A, on the far side of the corner along the bisector. False
// also for an unset direction (x NaN or FLT_MAX).
bool MirrorPointAtCorner(const tVector3d& a, const tVector3d& da, const tVector3d& b, const tVector3d& db,
                         tVector3d& out);
