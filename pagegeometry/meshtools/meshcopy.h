#pragma once
// The plain copy of a mesh that the Mesh Tools make of a scan or of a preview: every vertex in its
// order (position, colour bytes) and every triangle by its corners' numbers, with numbers, box,
// vertex normals and neighbour links computed afresh. Selection, hidden states and deviations are
// not copied; CopyMeshStates adds the first two where the copy is to keep them.
//
// With a working scale other than 1 the positions are multiplied by it (in double, stored as
// floats), the mesh is completed at that size (so welding and normal tolerances meet millimetres
// for scenes in metres) and then scaled back by the float reciprocal: the copy differs from the
// source in the last bits, like every copy the pages make through millimetres.

class cMesh;

// Appends the copy to target (normally empty); source's vertices are renumbered. False when the
// target could not take a vertex (it then holds part of the copy).
bool CopyMeshGeometry(cMesh& source, cMesh& target, float workingScale);

// What a committed copy keeps of what its source showed: the selected and hidden states of every
// triangle and vertex, record for record. False, and nothing changed, unless the two hold as many
// triangles and vertices (as a copy of the whole of source does).
bool CopyMeshStates(const cMesh& source, cMesh& target);
