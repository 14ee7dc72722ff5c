#pragma once
// After a mesh object's mesh was emptied and refilled in place (a commit that replaces a scan by
// its decimated copy): what was derived from the old triangles goes. The point evaluator's tree
// pointed into the freed triangle records and is dropped (the next user attaches and builds a new
// one), the vertex buffers are rebuilt, the cached selection state is stale, the object counts as
// modified so that the part saves it, and its data-changed event fires.

class cMeshObject;

void OnMeshContentReplaced(cMeshObject& object);
