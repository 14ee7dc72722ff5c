#pragma once
// The real-time deviation colours of a 3D sketch's points: each point is coloured by its distance
// to the nearest scan triangle, the in-tolerance colour below the tolerance, the positive half of
// the deviation scale up to five times the tolerance, dark grey (50) where no scan lies within that
// range; every channel then brightened by 1.3 and limited to 255. Only the red, green and blue
// bytes of the points are written, never the alpha byte.
//
// The points are dealt in rotation into N = ProcessorCount buckets (point i of the deal into
// bucket i mod N) and each bucket is coloured by one job of a parallel loop; a job writes only its
// own points. The evaluators must be ready and stay unchanged while the jobs run.

#include <vector>

#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/sketch/cprimitive.h"

class cInspectionColouring;
class cPointEvaluator;

struct stSketchColouringJob
{
    static constexpr float Brightness = 1.3f;
    static constexpr std::uint8_t NoHitGrey = 50;

    std::vector<std::vector<tVertex<double>*>> buckets;
    // The scans taken into account, in scene order.
    std::vector<const cPointEvaluator*> evaluators;
    double tolerance = 5e-05;
    const cInspectionColouring* colouring = nullptr;

    double MaximumDistance() const { return kDeviationRangeFactor * tolerance; }
};

// A job with ProcessorCount empty buckets.
stSketchColouringJob MakeSketchColouringJob(std::vector<const cPointEvaluator*> evaluators, double tolerance,
                                            const cInspectionColouring& colouring);
// Deals the points of every primitive in list order: a point primitive's vertex 0, a spline's point
// list then its polyline's vertices; lines, arcs and circles have none. Starts at bucket 0.
void DealSketchPoints(std::vector<cPrimitive>& primitives, stSketchColouringJob& job);
// Deals the points of one primitive alone, starting at bucket 0.
void DealPrimitivePoints(cPrimitive& primitive, stSketchColouringJob& job);

// The body of the parallel loop: colours every point of one bucket.
void ColourSketchPointsByDeviation(const stSketchColouringJob& job, unsigned bucket);
// Runs the body once per bucket in parallel and waits.
void ColourSketchPoints(const stSketchColouringJob& job);
