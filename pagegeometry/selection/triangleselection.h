#pragma once
// Selection and visibility changes of whole meshes, kept in the flag bits of the triangle and
// vertex records only (triangle bit 0 selected, bit 1 hidden, bit 2 a scratch mark; vertex flags
// 2 selected, 8 out of view). A hidden triangle never counts as selected even with bit 0 set.
// The mark bits are scratch: each operation sets or clears them before use and may leave them set.
// Callers tell the mesh object that its status changed and redraw.

class cMesh;
struct cMeshTriangle;

// Angle of the wand that spreads over every connected visible triangle, however sharp its edges.
inline constexpr double kWandAllConnected = -3.402823466e+38;

// Makes the vertex selection exactly the corners of the selected, visible triangles: what the
// fits take as the selected points.
void SelectCornersOfSelectedTriangles(cMesh& mesh);

// Spreads the seed's selection state over the visible triangles reached through neighbours whose
// face normals differ by less than the crease angle (radians) from the triangle they are reached
// from, then closes one-triangle gaps over the whole mesh and rebuilds the vertex selection from
// the selected triangles. With angle 0 only the seed (plus gap closing) changes; with
// kWandAllConnected the whole connected visible component takes the state.
void WandFloodFill(cMesh& mesh, cMeshTriangle* seed, double creaseAngle);

// Gives every visible triangle that has at least one visible neighbour, all of whose visible
// neighbours have the selection state, that state (index order, in place). Vertex flags stay.
void CloseSelectionGaps(cMesh& mesh, bool state);

// The operations of the selection buttons. Those answering bool tell whether the mesh's status
// must be marked stale.
// Every neighbour of a selected triangle gets bit 0 (hidden ones too, which stay unselected while
// hidden); vertex flags stay. True when any triangle was selected.
bool ExpandSelection(cMesh& mesh);
// Every selected triangle at an open edge or beside a triangle that does not count as selected
// loses bit 0; vertex flags stay. True when any triangle was selected.
bool ShrinkSelection(cMesh& mesh);
// No triangle or vertex stays selected. True when the mesh has triangles.
bool ClearTriangleSelection(cMesh& mesh);
// Selected triangles lose the selection, other visible ones take it, hidden ones stay as they are;
// the vertex selection follows the triangles.
void InvertTriangleSelection(cMesh& mesh);
// Hides every triangle that does not count as selected and deselects the rest; vertices are in
// view exactly when a visible triangle uses them, and none stays selected.
void IsolateSelectedTriangles(cMesh& mesh);
// Hides and deselects the selected triangles; vertices are in view exactly when a visible triangle
// uses them.
void HideSelectedTriangles(cMesh& mesh);
// Shows and deselects every hidden triangle and puts its vertices in view. True when any was hidden.
bool ShowHiddenTriangles(cMesh& mesh);
// Swaps shown and hidden triangles, deselecting all; vertices are in view exactly when a visible
// triangle uses them.
void InvertHiddenTriangles(cMesh& mesh);
