#pragma once
// The deviation map of Compare: scan points, already placed in document coordinates, coloured by
// their signed distance to the nearest CAD triangle of a reference mesh and counted when within
// the tolerance.
//
// A point's deviation is minus the signed distance the evaluator reports (the reference's faces
// point against the host's corner order, so a point on the host's outer side comes out positive).
// The search radius and the colour range are both 5 tolerances: a point with no triangle strictly
// nearer is grey 50 and is not counted; otherwise it takes the deviation scale's colour of the
// deviation narrowed to float, and counts when |deviation| <= tolerance in double precision (so a
// point exactly at the tolerance counts while its colour is already the first one outside).
// Every channel is then brightened by 1.4 and limited to 255. Only red, green and blue are
// written; the fourth byte stays as it was.
//
// The points are dealt in rotation into the chunks (point i into chunk i mod N), and each chunk
// is one job of a parallel loop that writes only its own points and its own count; the evaluator
// and the scale are only read, and the counts are summed on the calling thread.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tvertex.h"

class cInspectionColouring;
class cPointEvaluator;

struct stCompareChunk
{
    static constexpr double RangeFactor = 5.0;
    static constexpr std::uint8_t NoHitGrey = 50;
    static constexpr float Brightness = 1.4f;

    std::vector<tVertex<float>*> points;
    const cPointEvaluator* evaluator = nullptr;
    bool flip = true;
    double tolerance = 0;
    double searchRadius = 0;
    double colourRange = 0;
    float brightness = Brightness;
    std::int32_t inTolerance = 0;
};

// Deals the points into chunkCount chunks (at least one; chunks is refilled), colours them all on
// the parallel loop and answers the number within the tolerance. The evaluator must be ready.
std::uint64_t ColourComparePoints(std::vector<tVertex<float>>& points, const cPointEvaluator& evaluator,
                                  double tolerance, const cInspectionColouring& scale,
                                  std::vector<stCompareChunk>& chunks, unsigned chunkCount);
// The body of the parallel loop: colours and counts the points of one chunk.
void ColourCompareChunk(stCompareChunk& chunk, const cInspectionColouring& scale);
