#pragma once
// The references of the alignment pages (Align By Reference, Align Interactively) as they read
// them from the host: the entity a selection box holds, and its geometry in model coordinates.
//
// A box's entity is the first object of the document's selection that carries the box's mark and
// is a feature (its specific object counts: a reference plane, axis or point), a sketch point or a
// sketch segment, tested in that order; when the selection holds none but the box lists an item,
// the feature named by the box's first item. Sketch coordinates are turned into model
// coordinates through the inverse of the sketch's model-to-sketch transform.

#include "appkernel/core/math/tvector3.h"
#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/math/imathutility.h"
#include "platform/host/pages/ipagecontrols.h"

enum class eAlignReferenceKind
{
    None,
    Plane,
    Axis,
    Point
};

struct stAlignReference
{
    eAlignReferenceKind kind = eAlignReferenceKind::None;
    tVector3d point{0, 0, 0};
    // A plane's unit normal or an axis's unit direction.
    tVector3d direction{0, 0, 1};
};

// Null when the box holds nothing the page can use.
CComPtr<IDispatch> FindBoxEntity(IModelDoc2* model, IPropertyManagerPageSelectionbox* box);
// Kind None for an entity of any other kind, or one whose geometry cannot be read.
stAlignReference ReadAlignReference(IDispatch* entity, IMathUtility* utility);
