#pragma once
// The part of a scan mesh that drives a fine alignment: the selected visible triangles when the
// scan has a selection, else the visible ones when some are hidden, else none (the whole scan is
// used as it is). The copy's vertices are those of its triangles, in the scan's vertex order,
// with colour word 0; the scan itself is left as it was, its index words included.
#include <memory>

#include "appkernel/core/mesh/cmesh.h"

class cMeshObject;

// Null when no copy is needed.
std::unique_ptr<cMesh> ExtractVisibleOrSelectedMesh(cMeshObject& scan);
