#pragma once
// The Fit Sketch Entities page's entities written into the host 2D sketch being edited when the
// page closes with OK: lines, counter-clockwise arcs, circles and points in the sketch's own
// coordinates (metres), optionally a point at every arc and circle centre; then the relations:
// points closer than 1e-6 made coincident, tangency where two entities continue each other within
// half a degree, horizontal and vertical lines, and fixed lines, arcs and circles as the options
// say. Points and centre points take part in no relation.
//
// The host's sketch inference (preference 249) and preference 642 are off while the entities go
// in and get their values back on every way out. Runs on the host's user-interface thread.

#include <vector>

#include "pagegeometry/sketch/cprimitive.h"
#include "platform/atl/atlbase.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/isketch.h"

struct stFittedEntityCommit
{
    CComPtr<ISldWorks> application;
    CComPtr<IModelDoc2> document;
    CComPtr<ISketchManager> manager;
    CComPtr<ISketch> sketch;
    bool createCentres = false;
    bool fixLines = false;
    bool fixArcs = false;
};

// The host preference numbers the commit switches off for its duration.
inline constexpr long kSketchInferencePreference = 249;
inline constexpr long kSketchCommitPreference = 642;

// False, with nothing made, unless a 2D sketch is being edited. Each entity's hostEntity is the
// segment made for it (empty for a point or a refused one).
bool CommitFittedEntities(const stFittedEntityCommit& target, std::vector<cPrimitive>& entities);
