#pragma once
// What the fitting pages show of the scan: its points mirrored across a fitted plane, and the
// mesh in one colour, plain or see-through (40 percent stipple) with the open boundary of its
// visible part. Each leaves the GL state as it found it.
#include "appservices/gditypes.h"

class cMesh;
class cPlane;
class cPointCloud;

// Every visible point ((flags & 9) == 0) reflected across the plane, as points of pointSize,
// unlit and depth tested.
void DrawMirroredScanPointsGL(const cPointCloud& points, const cPlane& plane, COLORREF colour, float pointSize);
// The triangles that are not hidden, under the standard lighting with their vertex normals, not
// culled. The flag is not used (it chose the vertex-buffer path once).
void DrawMeshSingleColourGL(const cMesh& mesh, bool hardware, COLORREF colour);
// The same through the 40 percent stipple; with boundary, every edge of a shown triangle whose
// neighbour across it is missing or hidden as a dark grey (30) line of width 3.
void DrawSeeThroughMeshGL(const cMesh& mesh, COLORREF colour, bool boundary);
