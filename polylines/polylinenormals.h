#pragma once
// Vertex normals of a float polyline from its shape. A polyline counts as closed when its last
// vertex lies within 1e-5 of the first; its neighbours then wrap past the repeated end. Normals
// are normalised when their length is at least DBL_EPSILON, else written as computed (zero for
// collinear neighbours). Polylines of fewer than two vertices are left unchanged.

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

// In the plane of each vertex and its neighbours, across the chord between the neighbours (for a
// circle: radial). The ends of an open polyline keep their normals; a two-vertex polyline gets
// z x (p1 - p0) at both vertices.
void ComputeBendNormals(tPolyline<tVertex<float>>& polyline);

// axis x (next - prev) at every vertex; at the ends of an open polyline the vertex stands in for
// its missing neighbour.
void ComputeNormalsAroundAxis(tPolyline<tVertex<float>>& polyline, const tVector3f& axis);
