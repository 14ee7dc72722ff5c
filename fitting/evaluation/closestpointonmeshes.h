#pragma once
// The nearest scan point over several meshes: each mesh's point evaluator is asked in list order
// with the same maximum distance, and the absolute distance of the nearest triangle wins (an
// earlier mesh keeps the place on equal distance). Every evaluator must be ready; the query only
// reads the trees and may run on many threads at once.

#include <vector>

#include "appkernel/core/math/tvector3.h"

class cPointEvaluator;

// The absolute distance to the nearest triangle within maxDistance, or FLT_MAX; closest is
// written only when some mesh had one. Evaluators whose tree is not built are skipped.
double FindClosestPointOnMeshes(const tVector3d& p, const std::vector<const cPointEvaluator*>& evaluators,
                                double maxDistance, tVector3d& closest);
