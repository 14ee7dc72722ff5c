#pragma once
// Moving a scan (a mesh or a point-cloud scene object) by a placement the user chose on a page,
// so that everything hung on it follows: the object's transform operation moves the mesh's defined
// vertices and normals (a cloud composes it onto its placement), tells its attached properties and
// marks the object modified; a mesh's cached display status is rebuilt and a point evaluator
// attached to it gets its search tree rebuilt for the new positions in the background (readers
// wait for it to be ready); the document's scan box then goes to the host.
//
// On the user-interface thread. The document may be null (no box is handed on).

#include "appkernel/core/math/tmatrix34d.h"

class CSwDocument;
class ISceneObject;

void TransformScanObject(ISceneObject& scan, const tMatrix34d& placement, CSwDocument* document);
