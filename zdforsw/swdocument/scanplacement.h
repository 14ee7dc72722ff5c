#pragma once
// Moving a scan object of a document and telling the document about it. The pages that place a
// scan (Align Interactively, Align By Reference) move it only through these, so that the object's
// attached properties, its modified flag, the host's view box and the host's graphics always follow.
#include <memory>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"

class IZDDocument;
class ISceneObject;
class cMeshObject;

// The scan moves by the rigid transformation (ISceneObject::Transform: a mesh's vertices and
// normals, a point cloud's placement; properties told, object modified, boxes stale); a mesh's
// display status is rebuilt and an attached point evaluator gets its tree rebuilt in the
// background for the new positions. Then the document's scan box goes to the host and the host
// redraws. Without a document only the scan moves.
void TransformScan(ISceneObject& scan, const tMatrix34d& transformation, IZDDocument* document);

// The document's scan box to the host, then the host's graphics redrawn.
void UpdateDocumentScanBox(IZDDocument& document);

// The mesh object's payload becomes `mesh` and the old one is deleted. Whatever held on to the old
// mesh goes with it: a point evaluator (its tree points at the old triangles) is stopped and
// detached, the renderer is told to rebuild, the cached status is stale; then the data-changed
// event fires and the object counts as modified. Nothing happens for a null mesh.
void ReplaceScanMesh(cMeshObject& scan, std::unique_ptr<cMesh> mesh);
