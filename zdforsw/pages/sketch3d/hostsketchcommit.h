#pragma once
// The 3D Sketch on Scan page's sketch made into host sketch entities when the page closes with OK:
// point entries become sketch points, two-point splines lines and longer splines the host's own
// splines through their points (the preview curve is not used; a spline of fewer than two points
// makes nothing). Either everything goes into the host 3D sketch open for editing, which stays
// open, with the host's sketch inference off and coincident points tied afterwards; or every
// entry gets a 3D sketch of its own, opened, drawn into, closed and rebuilt, after the sketch that
// was open is closed (an empty open 3D sketch, as the command opens one, takes the first entry
// instead of staying empty in the tree). The view does not update in between; the document redraws at the end.
//
// Every host answer is looked at: the entries the host refused come back, so that the page can
// say so and keep them. Runs on the host's user-interface thread.

#include <cstddef>
#include <vector>

#include "pagegeometry/sketch/cprimitive.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/isketch.h"

// The host objects the page holds since its activation. The open sketch is forgotten when the
// commit closes it.
struct stHostSketchTarget
{
    CComPtr<ISldWorks> application;
    CComPtr<IModelDoc2> document;
    CComPtr<ISketchManager> manager;
    CComPtr<ISketch> openSketch;
};

// The host's sketch inference, switched off while one sketch is drawn into.
inline constexpr long kSketchInferenceToggle = 249;
// Committed sketch points closer than this (in millimetres) are tied by a coincident relation.
inline constexpr double kCommitCoincidence = 0.001;

// A 3D sketch without segments or points, as the command opens one for the page.
bool IsEmpty3DSketch(ISketch& sketch);

// Makes the entry in the sketch open for editing; false when the host refused it.
bool MakeHostSketchEntity(ISketchManager& manager, const cPrimitive& entry);

// Stores the individual-sketches setting ("CreateAsIndividualSketchs"), then commits the sketch as
// above (individual: one 3D sketch per entry). Answers the entries the host refused, in order;
// nothing is made without a document or a sketch manager.
std::vector<cPrimitive> CommitSketchToHost(stHostSketchTarget& target, const std::vector<cPrimitive>& sketch,
                                           std::int32_t individual);
