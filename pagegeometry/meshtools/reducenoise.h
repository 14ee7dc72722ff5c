#pragma once
// Reduce Noise of the Mesh Tools: a smoothed copy of a scan. The copy is made at millimetres
// (positions times 1000, so the smoothing's tolerances meet scans in metres) with the scan's
// vertex selection, hidden states, normals and colours and its triangles' normals, hidden and
// selected states; the Laplacian smoothing then runs the given number of passes over the selected
// vertices, and the copy is scaled back by the float 0.001 with fresh vertex normals.
//
// Unless the scan has a selection and selectionOnly is asked, every vertex and triangle is
// smoothed (all selected for the smoothing, all deselected afterwards); so "selection only"
// without a selection smooths the whole scan, and with one the copy keeps it. Boundary vertices
// move only with boundary. The scan itself is not changed (its vertices are renumbered).

class cMesh;
class IProcProgress;

struct stReduceNoiseSettings
{
    int iterations = 1;
    bool selectionOnly = false;
    bool boundary = false;
};

// Fills the emptied preview with the smoothed copy; false when it could not hold the copy.
bool ReduceNoise(cMesh& scan, const stReduceNoiseSettings& settings, cMesh& preview, IProcProgress* progress);

// Some visible triangle is selected.
bool HasSelectedTriangle(const cMesh& mesh);
