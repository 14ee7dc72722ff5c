#pragma once
// A box placed by a rigid placement (a component's): the box around its eight placed corners, the
// tightest axis-aligned box that holds the placed contents for any rotation of the placement.
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"

// Adds the placed box to `to`; an empty `own` adds nothing.
void AddPlacedBox(tAlignedBBox<float>& to, const tMatrix34d& placement, const tAlignedBBox<float>& own);
