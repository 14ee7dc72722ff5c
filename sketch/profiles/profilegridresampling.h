#pragma once
// Resamples the profiles of a path's stations into a regular grid (one row per profile, a fixed
// number of samples per row), optionally grown by one extrapolated border line on every side, and
// rebuilds the stations from the grid rows at even path parameters.

#include "appkernel/core/grid/cvertexgrid.h"
#include "sketch/curves/st_icurve.h"
#include "sketch/profiles/stationprofilesettings.h"

// Rebuilds output (the source itself when output is null) from the source's profiles. False,
// nothing changed, with fewer than two profiles or no samples.
bool ResampleStationProfiles(const ST_ICurve& path, tStationProfileSettings& source, tStationProfileSettings* output);

// Fills row 0, the last row, column 0 and the last column of a grid whose inner points are set:
// a curve of the prototype's class through each inner column (then each row, the new border rows
// included) is extended by d along its end tangents.
void ExtendVertexGridBorder(cVertexGrid& grid, ST_ICurve& prototype, double d);
