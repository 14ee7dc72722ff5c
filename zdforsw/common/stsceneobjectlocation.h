#pragma once
// One scene object placed in the coordinates of the document that asked for it: the document's
// own objects sit at the identity, an assembly's component objects at their component's placement.
// The object is not owned.

#include "appkernel/core/math/tmatrix34d.h"

class ISceneObject;

struct stSceneObjectLocation
{
    tMatrix34d location;
    ISceneObject* object = nullptr;
};
