#pragma once
// The scan meshes the 3D sketch is drawn on, picked on and measured against: the document's shown
// mesh objects in scene order (an assembly's component objects included), without those drawn
// transparent while transparent meshes are ignored. Each comes with its point evaluator, whose
// background build is started when the mesh has none and awaited (50 ms polls) before it is used.

#include <cstdint>
#include <vector>

#include "pagegeometry/sketch3d/scanpick.h"

class IZDDocument;
class cMeshObject;
class cZDWTransformation;

struct stScanMeshInUse
{
    cMeshObject* object = nullptr;
    // Ready; null when the object carries a property of another kind under the evaluator's name.
    cPointEvaluator* evaluator = nullptr;
};

// On the user-interface thread.
std::vector<stScanMeshInUse> CollectScanMeshesInUse(IZDDocument& document, bool ignoreTransparent);

// The pick targets of the meshes: through the tree with an evaluator, else triangle by triangle.
std::vector<stScanPickMesh> ScanPickTargets(const std::vector<stScanMeshInUse>& meshes);
// The evaluators of the meshes that have one.
std::vector<const cPointEvaluator*> ScanEvaluators(const std::vector<stScanMeshInUse>& meshes);

// The scan point under the view's pixel: the ray from the pixel's point on the view plane along
// the view direction, the hit nearest the viewer; x = FLT_MAX and flag bit 1 on a miss.
tVertex<float> PickScanAtPixel(const std::vector<stScanMeshInUse>& meshes, const cZDWTransformation& view,
                               std::int32_t x, std::int32_t y, cMeshTriangle** triangle = nullptr);
// The nearest point of the meshes to p at any distance; false when none has a tree to ask.
bool FindClosestScanPoint(const std::vector<stScanMeshInUse>& meshes, const tVector3d& p, tVector3d& closest);
