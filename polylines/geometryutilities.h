#pragma once
// Stateless double-precision geometry shared by the section, sketch and primitive code: local
// frames, projections onto lines, planes and segments, closest points of two lines, a line-circle
// intersection in the XY plane, signed angles and a quadratic solver. Nothing allocates or throws;
// degenerate input is answered by the stated result (false, 0, identity rotation). "Unit" means
// the caller passes a normalised vector: nothing here normalises it unless said.
//
// Frame: a tMatrix34d whose columns 0-2 are the X, Y and Z axes and column 3 the origin; local p
// maps to world R p + o, world to local R^T (p - o).

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"

// X = t x z and Y = z x X for t = the Y hint, or - when the hint is (nearly) parallel to z - the
// world axis least aligned with z (ties prefer X, then Y). X and Y are normalised, Z is written as
// given. A zero or left-handed result (determinant <= DBL_EPSILON) becomes the identity rotation;
// the origin is kept.
void BuildLocalFrame(tMatrix34d& frame, const tVector3d& origin, const tVector3d& z, const tVector3d& yHint);

// Foot of the point on the line through origin along the unit direction; answers the distance.
double ProjectPointToLine(const tVector3d& p, const tVector3d& origin, const tVector3d& direction, tVector3d& foot);

// Closest points of two lines (directions need not be unit); false, outputs untouched, when
// |det| of the normal equations is at most the tolerance (parallel lines).
bool ClosestPointsOfTwoLines(const tVector3d& p1, const tVector3d& d1, const tVector3d& p2, const tVector3d& d2,
                             tVector3d& q1, tVector3d& q2, double tolerance);

// Intersections of the line through a and b with the circle (centre, radius) in the XY plane (z of
// a and b ignored; outputs carry the centre's z). Answers 0, 1 (tangent: both outputs equal) or 2;
// both outputs are zeroed first.
int IntersectLineCircle2D(const tVector3d& a, const tVector3d& b, const tVector3d& centre, double radius,
                          tVector3d& first, tVector3d& second);

// Closest point of the segment a-b and its distance; answers the unclamped parameter t of the
// projection on a->b (0 for a degenerate segment), so the caller can tell on which side it fell.
double ClosestPointOnSegment3d(const tVector3d& p, const tVector3d& a, const tVector3d& b, tVector3d& closest,
                               double& distance);

// Foot of the point on the plane n . x + d = 0 (unit n); answers the signed distance.
double ProjectPointToPlane(const tVector3d& p, const tVector3d& normal, double d, tVector3d& foot);

// Angle from a to b in (-pi, pi], positive when a x b points along the reference axis.
double SignedAngleAboutAxis(const tVector3d& a, const tVector3d& b, const tVector3d& axis);

// Distance of the point from the segment with float ends.
double DistancePointToSegment(const tVector3d& p, const tVector3f& a, const tVector3f& b);
// The same for a float point, as the sketch curves measure.
inline double DistancePointToSegment3f(const tVector3f& p, const tVector3f& a, const tVector3f& b)
{
    return DistancePointToSegment(tVector3d(p), a, b);
}
// Closest points of the line through p0 towards p1 and the line through q0 towards q1, as
// ClosestPointsOfTwoLines answers them (false for parallel lines, outputs untouched).
inline bool ClosestPointsOfSegmentLines(const tVector3d& p0, const tVector3d& p1, const tVector3d& q0,
                                        const tVector3d& q1, tVector3d& onFirst, tVector3d& onSecond, double tolerance)
{
    return ClosestPointsOfTwoLines(p0, p1 - p0, q0, q1 - q0, onFirst, onSecond, tolerance);
}

// Real roots of a x^2 + b x + c = 0 (a != 0): x1 = (sqrt(disc) - b) / 2a, x2 = (-b - sqrt(disc)) / 2a.
// A double root is a root: a discriminant that is negative only by rounding (relative to b^2 and
// 4ac) counts as zero. False, nothing written, when there is no real root.
bool SolveQuadratic(double a, double b, double c, double& x1, double& x2);

// -1 for negative x, else +1.
constexpr double Sign(double x) { return x < 0.0 ? -1.0 : 1.0; }

// Left-multiplies the frame (all four columns) by a rotation about the world Y axis.
void PreRotateAboutY(tMatrix34d& frame, double angle);
// In place: R^T (p - o), in double, stored as floats.
void WorldToLocalPoint(const tMatrix34d& frame, tVector3f& p);
// In place: R^T v.
void WorldToLocalDirection(const tMatrix34d& frame, tVector3f& v);
// Axes from Z and X (Z column 2, X column 0, Y completing a right-handed frame, each normalised),
// translation -(R row . p + t) so that p maps to the origin; the negation is skipped when the
// first entry comes out undefined (NaN or FLT_MAX).
void SetWorldToLocalAt(tMatrix34d& frame, const tVector3d& p, const tVector3d& zDirection, const tVector3d& xDirection);
