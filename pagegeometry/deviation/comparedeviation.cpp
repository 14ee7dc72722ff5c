#include "pagegeometry/deviation/comparedeviation.h"

#include <algorithm>
#include <cmath>

#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/brightenchannel.h"
#include "primitives/colour/cinspectioncolouring.h"

void ColourCompareChunk(stCompareChunk& chunk, const cInspectionColouring& scale)
{
    const cMeshSearchTree& tree = chunk.evaluator->GetTree();
    // Consecutive points of a chunk lie a few scan points apart, so the last face found is a good
    // first bound for the next search; it changes only the speed.
    const cMeshSearchTree::cInspectionFace* previous = nullptr;
    for (tVertex<float>* point : chunk.points)
    {
        double d = chunk.searchRadius;
        std::uint8_t region = 0;
        tVector3d closest;
        const auto* slot = tree.FindClosest(point->GetPosition(), d, region, closest, nullptr, previous);
        std::uint8_t red = stCompareChunk::NoHitGrey, green = red, blue = red;
        if (slot)
        {
            previous = *slot;
            if (chunk.flip)
                d = -d;
            scale.GetDeviationColour(static_cast<float>(d), chunk.tolerance, chunk.colourRange, red, green, blue);
            if (std::fabs(d) <= chunk.tolerance)
                ++chunk.inTolerance;
        }
        point->red = BrightenChannel(red, chunk.brightness);
        point->green = BrightenChannel(green, chunk.brightness);
        point->blue = BrightenChannel(blue, chunk.brightness);
    }
}

std::uint64_t ColourComparePoints(std::vector<tVertex<float>>& points, const cPointEvaluator& evaluator,
                                  double tolerance, const cInspectionColouring& scale,
                                  std::vector<stCompareChunk>& chunks, unsigned chunkCount)
{
    stCompareChunk run;
    run.evaluator = &evaluator;
    run.tolerance = tolerance;
    run.searchRadius = run.colourRange = stCompareChunk::RangeFactor * tolerance;
    chunks.assign(std::max(1u, chunkCount), run);
    for (stCompareChunk& chunk : chunks)
        chunk.points.reserve(points.size() / chunks.size() + 1);
    std::size_t k = 0;
    for (tVertex<float>& point : points)
    {
        chunks[k].points.push_back(&point);
        k = k + 1 == chunks.size() ? 0 : k + 1;
    }
    ParallelForRanges(static_cast<std::uint32_t>(chunks.size()), static_cast<std::uint32_t>(chunks.size()),
                      [&](std::uint32_t k, std::uint32_t, std::uint32_t) { ColourCompareChunk(chunks[k], scale); });
    std::uint64_t in = 0;
    for (const stCompareChunk& chunk : chunks)
        in += static_cast<std::uint64_t>(chunk.inTolerance);
    return in;
}
