#pragma once
// Rigid registration (rotation and translation, no scale) of picked point pairs: point i of the
// source is paired with point i of the target. The refinement minimises the sum of absolute
// coordinate deviations with a simplex over a quaternion and a translation; the multi-start seeds
// it with exact solutions of triples of pairs. Source points are mapped in double and rounded to
// float before distances are taken, as the picked points are floats.
//
// The thresholds assume coordinates in millimetres (the alignment page scales metres by 1000).

#include <span>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/pointcloud/cnpointscollection.h"

using tPointSpan = std::span<const tVector3f>;

// Sums over the pairs of the mapped source point's deviation from its target: the root mean
// square distance (0 for no pairs), the sum of |dx| + |dy| + |dz| and the sum of squared
// distances. Source and target must be of equal size (asserted).
double GetPairRMS(const tMatrix34d& frame, tPointSpan source, tPointSpan target);
double SumOfAbsoluteDeviations(const tMatrix34d& frame, tPointSpan source, tPointSpan target);
double SumOfSquaredDeviations(const tMatrix34d& frame, tPointSpan source, tPointSpan target);

// Improves frame so that it carries source onto target (L1 measure). When rms is given it is set
// to the new frame's pair RMS, or FLT_MAX when the minimiser could not start; the frame is then
// left as it was.
void RefineRigidTransform(tMatrix34d& frame, tPointSpan source, tPointSpan target, float* rms, double tolerance,
                          int evaluationLimit);

// The best frame seeded from the triples (0, n/2, j), refined. False (identity) below 3 pairs;
// with no usable triple the result is the refinement of the identity.
bool MultiStartRigidTransform(tMatrix34d& frame, tPointSpan source, tPointSpan target);

// The N-point alignment: the frame that carries the floating points onto the base points and its
// RMS. False, with the identity in frame and rms untouched, when the two collections do not hold
// the same number of points, hold fewer than three, or the base points lie too close to a line
// (line-fit RMS below 1) to fix a rotation. Empties the base collection's candidate list.
bool RegisterPointPairs(cNPointsCollection& base, const cNPointsCollection& floating, tMatrix34d& frame, double& rms);

// Pairs every base point with the nearest other point closer than radius (each other point keeps
// only its nearest base point), then solves like RegisterPointPairs without the final inversion:
// the frame carries the base points onto their partners. False with fewer than three pairs or
// nearly collinear paired base points.
bool RegisterNearestPairs(cNPointsCollection& base, const cNPointsCollection& other, double radius, tMatrix34d& frame,
                          double& rms);
