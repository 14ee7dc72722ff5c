#pragma once
// OCCT values read from and written to the host's VARIANT arrays.
#include "platform/com/dispatch.h"

#include <Bnd_Box.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <vector>

// The first three elements of an array of doubles; false when there are fewer or one is not
// finite.
bool PointFromVariant(const VARIANT& value, gp_Pnt& point);
// As PointFromVariant, and false for a vector shorter than 1e-12.
bool DirectionFromVariant(const VARIANT& value, gp_Dir& direction);
// True when every value is finite.
bool AllFinite(const std::vector<double>& values);
// Minimum x, y, z, maximum x, y, z; six zeros for a void box.
VARIANT VariantFromBox(const Bnd_Box& box);
