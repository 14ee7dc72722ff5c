#pragma once
// What the Automatic Surface page's deviation map is made of: the preview's vertices dealt in
// turn into work lists (one parallel task each), and the distance to the scan measured from the
// scan's side (the preview lies over the scan, so a preview vertex above the scan's outer side
// reads as negative, as the page's colour scale expects).

#include <chrono>
#include <cstddef>
#include <vector>

#include "pagegeometry/deviation/fitteddeviation.h"

class cInspectionColouring;
class cPointCloud;
class cPointEvaluator;

// Record i of the cloud, in storage order, goes to list i mod lists (lists at least 1).
std::vector<DeviationChunk> DealVerticesInTurn(cPointCloud& cloud, std::size_t lists);

// The closest scan triangle's signed distance with its sign turned; FLT_MAX when none lies within
// the search distance.
class cFlippedMeshDeviationReference : public IDeviationReference
{
public:
    explicit cFlippedMeshDeviationReference(const cPointEvaluator& evaluator) : m_Scan(evaluator) {}
    double Measure(const tVector3d& p, double searchDistance) const override;

private:
    cMeshDeviationReference m_Scan;
};

// Colours every vertex of the preview by its flipped distance to the evaluator's scan: the search
// range and the colour range are rangeFactor x tolerance, grey 50 where no scan lies within it,
// every channel brightened by 1.5; the vertices dealt over `lists` work lists, one parallel task
// each. The evaluator must be ready. Answers the lists.
std::vector<DeviationChunk> ColourByScanDeviation(cPointCloud& preview, const cPointEvaluator& evaluator,
                                                  const cInspectionColouring& colouring, double tolerance,
                                                  double rangeFactor, std::size_t lists);

// Polls until the evaluator's tree is ready; false when the limit passed first, so that a build
// that never ends cannot hold the user-interface thread for ever.
bool WaitForSearchTree(const cPointEvaluator& evaluator, std::chrono::milliseconds limit);
