#pragma once
// Geometric predicates kept with the point evaluator: ray against triangle, triangle against box,
// and whether a point lies outside a closed mesh.

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tvector3.h"

class cMesh;

// The ray o + u r against the triangle abc with face normal n. parameter is FLT_MAX unless the
// ray's plane crossing could be formed; a negative parameter is answered too (the caller decides).
// A ray within about 0.57 degrees of the plane ((n.r)^2 <= 1e-4 |r|^2) never hits; a hit on an edge
// or a corner counts (slack FLT_EPSILON).
bool IntersectRayTriangle(const tVector3d& o, const tVector3d& r, const tVector3f& a, const tVector3f& b,
                          const tVector3f& c, const tVector3f& n, tVector3d& hit, double& parameter);

// The separating-axis test of a triangle against a box given as centre and half extents; touching
// counts as overlap.
bool TriangleBoxOverlap(const tVector3d& centre, const tVector3d& halfExtents, const tVector3f& a, const tVector3f& b,
                        const tVector3f& c);
bool TriangleBoxOverlap(const tAlignedBBox<double>& box, const tVector3f& a, const tVector3f& b, const tVector3f& c);

// True when p lies outside the closed mesh: at once when it lies outside the mesh box widened by
// tolerance, else when the mesh's winding number about p is below one half (a crossing count along
// a ray would count a crossing twice where the ray passes through an edge shared by two triangles).
bool IsPointOutsideMesh(cMesh& mesh, const tVector3d& p, double tolerance);
