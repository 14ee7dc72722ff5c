#pragma once
// Alignment of two picked point sets without given pairs: every triangle of three points of one
// set is compared by shape with every triangle of the other, and each matching pair of triangles
// gives a candidate rigid motion with a score. The candidates land in the first collection's
// list, best first.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/pointcloud/cnpointscollection.h"

// The number of triangle pairs RegisterByTriangleFeatures compares at most: the pairs grow with
// the sixth power of the point count (24 points in each set stay within it, about half a second).
inline constexpr std::uint64_t MaxTriangleFeaturePairs = std::uint64_t{1} << 22;

// The six corner correspondences of B (its three rotations in the order 0, 1, 2 and again in
// 0, 2, 1) against A's corners, each solved exactly and scored by the sum of its three corner
// distances; appended to the collection's list from the smallest sum. The list is emptied when
// no correspondence gives a usable triangle.
void RegisterSingleTriangles(cNPointsCollection& first, const tTriangle<tVertex<float>>& a,
                             const tTriangle<tVertex<float>>& b);

// The motion that carries the first collection's points onto the second's. Builds the first
// collection's triangles when it has none; the second's must be built (BuildTriangles). Pairs of
// triangles whose points are all marked are compared with ScoreTriangleMatch (tolerance
// 2 exactTolerance), others with ScoreTriangleCorrespondence (tolerance 4 looseTolerance); pairs
// above 0.01 become candidates. Two single triangles go through RegisterSingleTriangles instead.
// False, score 0 and frame untouched, when no candidate is found or more than
// MaxTriangleFeaturePairs pairs would be compared.
bool RegisterByTriangleFeatures(cNPointsCollection& first, const cNPointsCollection& second, double exactTolerance,
                                double looseTolerance, tMatrix34d& frame, double& score);
