#pragma once
// Meshes a freeform face bounded by its parameter rectangle (what a fitted or transferred patch
// is) on a grid refined until the surface stays within the chord inside every facet, not only at
// its nodes: the midpoints of each cell's sides and of its diagonal are checked, and a cell whose
// normals turn by more than the angle is split too. OCCT's mesher takes seconds on such a patch
// and, without a floor on its facets' size, minutes on a wrinkled one; the grid takes
// milliseconds and its budget bounds the facets.
#include <TopoDS_Face.hxx>

// Leaves the face's triangulation alone and answers false for a face it cannot mesh (a trimmed
// face, one without a surface); the triangulation it sets on the face carries the chord.
bool MeshPatchOnGrid(const TopoDS_Face& face, double chord, double angle);
