#pragma once
// The edits of the scan editing page on scan data, beside the scene objects that hold it: deleting
// the visible selected triangles of a mesh, selecting triangles by the clipping box, and hiding or
// removing the points of a cloud that lie outside the box. The callers refresh the objects' cached
// state and redraw.
#include "scene/stclippingbox.h"

class cMesh;
class cVectorPointCloud;

// Visible triangles marked by their selection, hidden ones unmarked and deselected (they are never
// deleted); the marked ones removed, every triangle and vertex deselected and the vertices no
// triangle uses dropped (deleted vertices stay). The number of triangles removed.
unsigned DeleteVisibleSelectedTriangles(cMesh& mesh);

// Every triangle, hidden ones included, is selected exactly when at least one corner lies inside
// the box (touching) or when none does (!touching). The vertex marks hold the inside test after.
void SelectTrianglesByClippingBox(cMesh& mesh, const stClippingBox& box, bool touching);

// Every point outside the box gets the hidden flag (8), or with remove the deleted flag (1), and
// every point ends deselected. Removed points stay in the list.
void ClipPointsToBox(cVectorPointCloud& cloud, const stClippingBox& box, bool remove);
