#pragma once
// The press-to-release state of the select and the extrapolate tools, which share the drag of the
// selection: whether the press already selected, whether the pointer went beyond a click, whether
// a drag runs, what it duplicated, the edge it carries and the boundary vertices it may weld onto.
#include <cstdint>
#include <vector>

#include "platform/win32/messages.h"

class ST_ISubDElement;
class cSubDVertex;

struct stSelectionDrag
{
    // The press (a double-click) selected already: the release adds nothing.
    std::int32_t selectedDuringPress = 0;
    std::int32_t movedBeyondClick = 0;
    std::int32_t doubleClicked = 0;
    std::int32_t vertexDuplicated = 0;
    std::int32_t dragging = 0;
    // The pixel of the press, then of the previous drag step.
    POINT previousPixel{-1, -1};
    // The boundary edge carried onto another for a weld; null when none.
    ST_ISubDElement* draggedEdge = nullptr;
    // The boundary vertex within weld reach of the dragged point, and the layer it is on (1 the
    // control net); null and -1 when none.
    ST_ISubDElement* weldVertex = nullptr;
    std::int32_t weldVertexKind = -1;
    // The boundary vertices the dragged point may weld onto.
    std::vector<cSubDVertex*> weldCandidates;
};
