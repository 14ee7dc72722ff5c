#pragma once
// The deviation map of the Mesh Tools: every vertex of the scan coloured by its signed distance to
// the preview made from it (positive where the scan lies above the preview's faces), so that the
// user sees how far Decimate or Reduce Noise moved the surface, and the share of all the scan's
// vertices within the tolerance.
//
// The search distance and the colour range are both 5 tolerances; a vertex with no preview
// triangle strictly nearer is grey 50 and out of tolerance; one exactly at the tolerance counts.
// Every channel is then brightened by 1.5 (limited to 255), so the grey shows as 75. The preview's
// evaluator is built once per preview and serves every later tolerance.

#include <vector>

#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/fitteddeviation.h"

class cInspectionColouring;
class cMesh;
class cMeshObject;
class cPointEvaluator;

// A tolerance of 0 would find no distance at all (the search is strictly below 5 tolerances).
inline constexpr double kSmallestTolerance = 1e-07;

// The tolerance to use for a typed value: the smallest one for 0, negative values and NaN.
inline double UsableTolerance(double value) { return value > 0 ? value : kSmallestTolerance; }

// The preview's evaluator, attached and built over its mesh (hidden triangles included) the first
// time; null when it cannot be attached.
cPointEvaluator* GetPreviewEvaluator(cMeshObject& preview);

// Colours the scan and counts; chunks receives the deal, vertex i in chunk i mod the processor count.
stDeviationSummary ColourByPreviewDeviation(cMesh& scan, const cPointEvaluator& previewEvaluator, double tolerance,
                                            const cInspectionColouring& colouring, std::vector<DeviationChunk>& chunks);
