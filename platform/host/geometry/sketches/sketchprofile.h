#pragma once
// The profile of a sketch in model coordinates: its segments without construction geometry (and
// without one segment left out, a revolve's axis), chained end to end through the point groups
// of the sketch.
#include "platform/host/geometry/sketches/csketch.h"

#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax1.hxx>

#include <vector>

// The closed loops, one wire each; false (wires empty) when an end is left open or three
// segments meet at one point, or the profile is empty. With closeAlong, one open chain whose two
// free ends lie on that line is closed along it (a revolve's profile drawn up to its axis).
bool ClosedProfileLoops(const cSketch& sketch, const cSketchSegment* leftOut, std::vector<TopoDS_Wire>& wires,
                        const gp_Ax1* closeAlong = nullptr);
// The planar region the closed loops bound, a loop inside another cutting a hole in it: a face
// or a compound of faces; null when there are no closed loops or one is not planar.
TopoDS_Shape ProfileRegion(const cSketch& sketch, const cSketchSegment* leftOut, const gp_Ax1* closeAlong = nullptr);
// The profile's edges as they are, open or closed: a compound; null when there are none.
TopoDS_Shape ProfileEdges(const cSketch& sketch, const cSketchSegment* leftOut);
