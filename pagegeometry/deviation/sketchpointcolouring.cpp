/*
 * Colours the points of sketch primitives by their distance to the nearest of several meshes. A
 * job is made first, then filled with pointers to points, then run with one parallel task per
 * bucket. The buckets own nothing, so the primitives and their point lists must stay in place
 * until the colouring has finished.
 */
#include "pagegeometry/deviation/sketchpointcolouring.h"

#include <cfloat>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/closestpointonmeshes.h"
#include "primitives/colour/deviationcolour.h"

namespace
{
// Deals points in rotation, the cursor carried from point to point.
class cBucketDealer
{
public:
    explicit cBucketDealer(stSketchColouringJob& job) : m_Job(job) {}
    void Deal(tVertex<double>& point)
    {
        m_Job.buckets[m_Next].push_back(&point);
        // Needs at least one bucket, which MakeSketchColouringJob sizes before any deal.
        m_Next = (m_Next + 1) % m_Job.buckets.size();
    }
    void DealPrimitive(cPrimitive& primitive)
    {
        if (primitive.type == cPrimitive::TypePoint)
            Deal(primitive.vertex[0]);
        else if (primitive.type == cPrimitive::TypeSpline)
        {
            for (tVertex<double>& p : primitive.points)
                Deal(p);
            for (tVertex<double>& p : primitive.polyline.vertices)
                Deal(p);
        }
    }

private:
    stSketchColouringJob& m_Job;
    std::size_t m_Next = 0;
};
} // namespace

stSketchColouringJob MakeSketchColouringJob(std::vector<const cPointEvaluator*> evaluators, double tolerance,
                                            const cInspectionColouring& colouring)
{
    stSketchColouringJob job;
    job.buckets.resize(ProcessorCount);
    job.evaluators = std::move(evaluators);
    job.tolerance = tolerance;
    job.colouring = &colouring;
    return job;
}

void DealSketchPoints(std::vector<cPrimitive>& primitives, stSketchColouringJob& job)
{
    // One dealer serves the whole list, which keeps the buckets even. With 4 buckets, a spline of
    // 3 points and 2 polyline vertices fills buckets 0, 1, 2, 3, 0, and a following point goes to
    // bucket 1.
    cBucketDealer dealer(job);
    for (cPrimitive& primitive : primitives)
        dealer.DealPrimitive(primitive);
}

void DealPrimitivePoints(cPrimitive& primitive, stSketchColouringJob& job)
{
    // Adds to what the buckets already hold, as nothing here empties them.
    cBucketDealer(job).DealPrimitive(primitive);
}

void ColourSketchPointsByDeviation(const stSketchColouringJob& job, unsigned bucket)
{
    // Serves as both search limit and end of the colour scale: the default tolerance of 0.00005
    // gives 0.00025.
    const double maximum = job.MaximumDistance();
    const stDeviationShading shading{job.colouring, job.tolerance, maximum, stSketchColouringJob::NoHitGrey,
                                     stSketchColouringJob::Brightness};
    for (tVertex<double>* point : job.buckets[bucket])
    {
        tVector3d nearest;
        const double d = FindClosestPointOnMeshes(point->GetPosition(), job.evaluators, maximum, nearest);
        const stDeviationColour colour = DeviationColour(shading, d != FLT_MAX, static_cast<float>(d));
        point->red = colour.red;
        point->green = colour.green;
        point->blue = colour.blue;
    }
}

void ColourSketchPoints(const stSketchColouringJob& job)
{
    ParallelFor(static_cast<std::uint32_t>(job.buckets.size()),
                [&job](std::uint32_t bucket) { ColourSketchPointsByDeviation(job, bucket); });
}
