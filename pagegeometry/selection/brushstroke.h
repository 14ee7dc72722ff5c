#pragma once
// The one brush of every page that brushes over the view: a stroke is the disc of its radius swept
// along the straight segments between successive mouse positions (a capsule each), so that it
// takes what it passed over however fast the mouse moved. A pixel lies under a segment when its
// distance to the segment is at most the radius, decided in exact integer arithmetic; a segment
// whose ends coincide is the disc about that point.

#include <cstdint>

#include "pagegeometry/selection/cselectionmask.h"

// Whether p lies within radius of the segment from a to b (a negative radius holds nothing).
// Exact for coordinates within +-2^28 pixels, far beyond any screen; coordinates past that are
// held to it first.
bool IsUnderBrushSegment(stScreenPoint p, stScreenPoint a, stScreenPoint b, std::int32_t radius);
