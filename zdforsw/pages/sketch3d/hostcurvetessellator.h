#pragma once
// The spline preview's curve made by the host modeller and tessellated by the host between the
// curve's own end points, within the preview's chord and length tolerances. The preview of the
// 3D sketch is only for display and measurement; the host makes the committed splines itself.

#include "pagegeometry/sketch3d/splinepreview.h"
#include "platform/host/geometry/interfaces/imodeler.h"

// Holds its own reference to the modeller; a null modeller makes no curve.
tCurveTessellator MakeHostCurveTessellator(IModeler* modeler);
