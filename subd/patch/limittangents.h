#pragma once
// Catmull-Clark numerics of a vertex of valence n used by the patch build: the subdominant
// eigenvalue, the tangent weight and scale, the two limit tangents from a ring of edge points E
// and face points F (entry k carries the angle 2 pi (k + 1) / n), and the set-up of a face's single
// cubic Bezier net over the parameter range 0 to 9. An empty ring gives zero tangents.

#include <vector>

#include "appkernel/core/math/tvector3.h"

class cImageMem;
class cSubDVertex;

// lambda(n) = (5 + c + sqrt((c + 9)(c + 1))) / 16, c = cos(2 pi / n).
double CatmullClarkSubdominantEigenvalue(double n);
// A(n) = 16 lambda(n) - 4.
double CatmullClarkTangentWeight(double n);
// 1 / (4 lambda(n)); 0.53 at valence 3.
double CatmullClarkTangentScale(double n);

// Single-precision positions: products and their sum are rounded to float before accumulating.
void RingTangents(const std::vector<const tVector3f*>& e, const std::vector<const tVector3f*>& f, tVector3d& t1,
                  tVector3d& t2);
// Cage vertices (their m_point positions), with the same rounding.
void RingTangents(const std::vector<cSubDVertex*>& e, const std::vector<cSubDVertex*>& f, tVector3d& t1, tVector3d& t2);
// Double positions, all in double.
void RingTangents(const std::vector<tVector3d>& e, const std::vector<tVector3d>& f, tVector3d& t1, tVector3d& t2);

// Makes the record a 4 x 4 net (memory kept when it already has the size; points not set) with
// the knots 0, 0, 0, 0, 9, 9, 9, 9 in both directions.
void InitBezierPatchRecord(cImageMem& record);
