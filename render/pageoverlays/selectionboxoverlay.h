#pragma once
// The selection box of the scan editing page as it draws it over the scan: the twelve box edges
// and, over everything, an arrow handle pointing out of each face, 120 pixels long whatever the
// zoom. Handle k (1 to 6 for +x, -x, +y, -y, +z, -z) is red, green or blue by its axis, yellow
// when it is the highlighted one. Nothing unless the box is shown; the GL state is left as it was
// found.
#include "sceneobjects/document/cscene.h"

class cZDWTransformation;

// The edges are light grey (250) with lightEdges, else dark grey (30).
void DrawMeshSelectionBoxGL(const cScene::stClippingBox& box, const cZDWTransformation& view, bool lightEdges);
