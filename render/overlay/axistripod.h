#pragma once
// The tripod the alignment pages draw for a frame: its three axes as unlit lines from the origin,
// x red, y green, z blue (RGB 250), each `pixels` long on the screen, and the letters X, Y and Z
// just beyond their tips in window pixels. Draws into the current context in world coordinates;
// the transform state comes back as it was.
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"

class cZDWTransformation;

void DrawAxisTripodGL(const tMatrix34d& frame, const cZDWTransformation& view, std::int32_t pixels, float lineWidth);
