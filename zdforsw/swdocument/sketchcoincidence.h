#pragma once
// Ties together the points of the active host sketch that entities drawn one by one left apart:
// every two points closer than a tolerance get a coincident relation (type 42), and the one way to
// hand a relation its entities.
//
// Pairs are found by a sweep along x, so long committed polylines stay cheap; they are related in
// the order that testing every pair would give. Refused relations are ignored. Runs on the host's
// user-interface thread.

#include <initializer_list>

#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/isketch.h"

// Relates every pair of points of the document's active sketch that lie closer than tolerance
// millimetres (strictly; sketch coordinates are metres), element 0 the point enumerated first.
// Pairs already related are related again. Nothing happens without an active sketch or points.
void MergeCloseSketchPoints(CComPtr<IModelDoc2> document, double tolerance);

// Adds a relation of that type over the entities (points or segments of the sketch, in order),
// passed as a VT_ARRAY | VT_DISPATCH array; false when the host refuses it or an entity is missing.
bool AddSketchRelation(ISketchRelationManager* relations, std::initializer_list<IDispatch*> entities, long type);
