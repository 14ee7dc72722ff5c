#pragma once
// The scan point under a view pixel: a ray from the view plane straight into the scene, tested
// against every scan mesh in use; the hit nearest the viewer wins (on equal depth the first found
// stays). A mesh with a ready point evaluator is searched through its triangle tree, any other
// triangle by triangle. The tests run in millimetres (coordinates times 1000) and the hit comes
// back in metres, so it carries single-precision rounding.

#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"

class cMesh;
struct cMeshTriangle;
class cPointEvaluator;

struct stScanPickMesh
{
    cMesh* mesh = nullptr;
    // Ready to be read, or null to test the mesh triangle by triangle.
    const cPointEvaluator* evaluator = nullptr;
};

// The pick transform of a pixel: it maps scan coordinates into a frame whose origin is the pixel's
// point on the view plane and whose z axis runs along the view direction towards the viewer; its
// z is the depth (greater is nearer). view is the view's rigid world-to-view matrix.
tMatrix34d BuildScanPickTransform(const tMatrix34d& view, const tVector3d& origin);

// The hit: position in metres, the hit triangle's face normal, triangle (when given) the triangle.
// A miss has x = FLT_MAX and flag bit 1 set, and leaves triangle alone.
tVertex<float> PickOnScanMeshes(const std::vector<stScanPickMesh>& meshes, const tMatrix34d& pickTransform,
                                cMeshTriangle** triangle);
