#pragma once
// The points of the host's sketches as snap targets of the 3D sketch: every sketch feature of the
// document that is shown, in feature order, its points mapped from sketch to model coordinates
// through the sketch's frame; then, when the sketch open for editing was not among them, its
// points as they are. Host queries that fail contribute nothing.

#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/math/imathutility.h"

std::vector<tVector3d> CollectHostSketchSnapPoints(IModelDoc2* model, IMathUtility* utility, ISketch* activeSketch);
