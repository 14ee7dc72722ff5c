#pragma once
// Points drawn as markers of a fixed size on the screen show whole or not at all, as the point each
// stands for does: its own pixel's depth in the frame is compared with the point's, under the
// current projection (pulled towards the viewer by a cDepthPullScope where it lies on a surface).
// A marker on a surface seen nearly edge-on then stays whole, where a depth test over its square
// would cut off the half that lies behind the rising surface.
#include <vector>

// The points (x, y, z triples in model coordinates) that are inside the viewport and not behind
// what the frame's depth buffer holds at their pixel.
std::vector<float> VisibleMarkerPoints(const std::vector<float>& points);
