/*
 * Paints scan points by their distance to the CAD triangles. ColourPointsByInstantCompare searches
 * the evaluator's tree in parallel, and InstantCompareColour turns each result into a colour using
 * the shared scale.
 */
#include "zdforsw/swdocument/instantcompare.h"

#include <algorithm>

#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "primitives/colour/deviationcolour.h"

void InstantCompareColour(bool hasSurface, float deviation, double tolerance, const cInspectionColouring& scale,
                          std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)
{
    const stDeviationShading shading{&scale, tolerance, kInstantCompareReach * tolerance, kInstantCompareGrey,
                                     kInstantCompareBrightness};
    const stDeviationColour colour = DeviationColour(shading, hasSurface, deviation);
    red = colour.red;
    green = colour.green;
    blue = colour.blue;
}

void ColourPointsByInstantCompare(const cPointEvaluator& evaluator, const cInspectionColouring& scale, double tolerance,
                                  std::vector<tVertex<float>>& points, std::uint32_t listCount)
{
    const std::uint32_t lists = std::max(1u, listCount);
    const auto n = static_cast<std::uint32_t>(points.size());
    // The search radius grows with the tolerance: at five tolerances, a tolerance of 0.1 searches
    // 0.5 around each point.
    const double reach = kInstantCompareReach * tolerance;
    const cMeshSearchTree& tree = evaluator.GetTree();
    ParallelForRanges(n, lists, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        // Neighbours in a list are neighbours in the scan, so the previous answer is a good first
        // bound for the next search; it changes only the speed.
        const cMeshSearchTree::cInspectionFace* previous = nullptr;
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& point = points[i];
            // Goes in as the search limit and comes back as the signed distance, so it must be
            // reset for every point.
            double distance = reach;
            std::uint8_t region = 0;
            tVector3d closest;
            const auto* slot = tree.FindClosest(point.GetPosition(), distance, region, closest, nullptr, previous);
            // A miss keeps the last face found as the starting hint. The hint is local to its
            // range, so parallel tasks share none.
            previous = slot ? *slot : previous;
            InstantCompareColour(slot != nullptr, static_cast<float>(-distance), tolerance, scale, point.red,
                                 point.green, point.blue);
        }
    });
}
