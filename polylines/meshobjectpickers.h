#pragma once
// Puts the mesh picking of this library behind the scene's mesh objects. The scene cannot call
// the picking itself (it sits below this library), so the add-in's start-up, where the product is
// put together, installs it before the first pick; until then picks on a mesh object hit nothing.

#include "scene/cmeshobject.h"

// The pickers for cMeshObject::SetPickers: PickMeshVertex and PickMeshPoint.
cMeshObject::stMeshPickers GetMeshObjectPickers();

// cMeshObject::SetPickers(GetMeshObjectPickers()).
void InstallMeshObjectPickers();
