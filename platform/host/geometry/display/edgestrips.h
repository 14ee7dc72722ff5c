#pragma once
// A body's edge drawn as a strip of triangles a line's width across over the faces beside it: half
// its width on each side where both show, its whole width over the one face where only one does
// (an outline), lying in that face's plane where the face falls away from the viewer. Its pixels
// then take the depth the face's own fill has at their centres, so that whatever hides the face
// hides its edges too, at any tilt; a line takes the depth of its own point, which on a face seen
// nearly edge-on is several pixels of depth nearer than the face at a pixel centre beside it.
#include "platform/host/geometry/bodies/bodydisplaymesh.h"

#include <array>
#include <vector>

// Strips of edges: corners (three floats each, eye coordinates: the views' eye space is in
// pixels, z towards the viewer) and triangles (three corner indices each).
struct stEdgeStrips
{
    std::vector<float> corners;
    std::vector<unsigned> triangles;
};

// Appends the edge's strip as seen through the column-major model-view. Each segment is widened
// along its minor screen axis, as a line's pixels are. An edge without faces appends nothing, and a
// solid's edge appends nothing where neither face beside it is turned to the viewer.
void AppendEdgeStrip(const stDisplayEdge& edge, const std::array<double, 16>& modelView, double halfWidth,
                     stEdgeStrips& strips);
