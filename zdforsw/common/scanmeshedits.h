#pragma once
// The mesh edits behind the scan-object commands: copying a mesh's triangles into a mesh being
// assembled in millimetres (merge, duplicate), mirroring a mesh about a principal plane and
// reversing its orientation, both in place.
#include "appkernel/core/mesh/cmesh.h"

enum class eTriangleChoice
{
    All,             // every triangle, and every vertex whether used or not
    Shown,           // the shown triangles and the vertices they use
    ShownAndSelected // the selected shown triangles and the vertices they use
};

// Appends the chosen triangles of source to target, with their vertices at their positions times
// 1000 (in float) and no welding: vertices in source order, then triangles in source order through
// the new vertices, keeping their winding. The source's running indices are renewed; nothing else
// of it changes. Answers the number of triangles appended.
unsigned AppendTrianglesInMillimetres(cMesh& source, cMesh& target, eTriangleChoice choice);

// Negates coordinate `axis` (0 x, 1 y, 2 z) of every position, vertex normal and face normal and
// reverses every triangle's winding, then rebuilds the topology. Doing it twice restores the mesh.
void MirrorMesh(cMesh& mesh, unsigned axis);
// Negates every vertex and face normal and reverses every triangle's winding, then rebuilds the
// topology. Positions do not change.
void FlipMeshOrientation(cMesh& mesh);
