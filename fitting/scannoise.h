#pragma once
// The noise of a scan's triangles, from the spread of its vertices about the planes of the
// triangles beside them: the corner across each shared edge lies off the plane of its neighbour by
// twice the vertices' noise (its own and that of the three corners the plane extrapolates) on a
// flat face. A face's curvature adds its sagitta at the triangles' scale, and the edges where faces
// meet a few large heights, which the median keeps small.
#include <cstddef>
#include <functional>

#include "appkernel/core/mesh/cmesh.h"

// The noise of the selected triangles in the mesh's units times `scale`; 0 where no two selected
// triangles meet. `goOn`, when given, is told now and then how many of the mesh's triangles have
// been looked at, of how many; where it answers false the measure stops and answers 0.
double SelectedScanNoise(const cMesh& mesh, double scale,
                         const std::function<bool(std::size_t done, std::size_t total)>& goOn = nullptr);
// The same over every triangle of the mesh (an even sample of them, so cheap on any scan).
double ScanNoise(const cMesh& mesh, double scale);
