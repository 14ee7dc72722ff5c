#pragma once
// The pick image of the selection box's six handles: a sphere of 22 pixels' world length at the
// centre of each face, in the pick colour of the box's base pick id + k for handle k (1 to 6 for
// +x, -x, +y, -y, +z, -z), drawn over everything. Nothing unless the box is shown. The GL state
// is left as it was found.
#include "sceneobjects/document/cscene.h"

class cZDWTransformation;

void DrawSelectionBoxHandlePickGL(const cScene::stClippingBox& box, const cZDWTransformation& view);
