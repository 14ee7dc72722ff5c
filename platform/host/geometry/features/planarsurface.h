#pragma once
// The planar surface feature's body: a sheet over the region a 2D sketch's closed loops bound
// (holes cut by inner loops). Null when the sketch has no closed loops or is a 3D sketch whose
// loops are not planar.
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/sketches/csketch.h"

CComPtr<cBody> PlanarSurfaceFromSketch(const cSketch& sketch);
