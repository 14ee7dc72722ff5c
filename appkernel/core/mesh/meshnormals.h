#pragma once
// Face and vertex normals of a triangle mesh, as cMesh computes them.
//
// A face normal is the unit cross product of the edges from corner 0, formed in double precision;
// a triangle whose product is not longer than DBL_EPSILON is marked degenerate and keeps the
// unnormalised product. A vertex normal is the normalised sum of the face normals at the vertex,
// each weighted by the triangle's angle at it; the terms are added in triangle order, so the result
// is the same, bit for bit, with one worker and with all.

#include "appkernel/core/containers/trecordview.h"

// Computes t.normal and t.degenerate from the corners.
void ComputeFaceNormal(cMeshTriangle& t);

// Sets the normal of every vertex of the view from the triangles of the view (a vertex no triangle
// uses gets a zero normal); with faceNormals the face normals are computed first. False (normals
// undefined) when working memory cannot be had.
bool AccumulateVertexNormals(const cVertexChunkView& vertices, const cTriangleChunkView& triangles, bool faceNormals);
