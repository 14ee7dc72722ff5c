#include "pagegeometry/deviation/sketchpointcolouring.h"

#include <cfloat>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/closestpointonmeshes.h"
#include "pagegeometry/deviation/brightenchannel.h"
#include "primitives/colour/cinspectioncolouring.h"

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

std::uint8_t Brighten(std::uint8_t channel) { return BrightenChannel(channel, stSketchColouringJob::Brightness); }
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
    cBucketDealer dealer(job);
    for (cPrimitive& primitive : primitives)
        dealer.DealPrimitive(primitive);
}

void DealPrimitivePoints(cPrimitive& primitive, stSketchColouringJob& job)
{
    cBucketDealer(job).DealPrimitive(primitive);
}

void ColourSketchPointsByDeviation(const stSketchColouringJob& job, unsigned bucket)
{
    const double maximum = job.MaximumDistance();
    for (tVertex<double>* point : job.buckets[bucket])
    {
        tVector3d nearest;
        const double d = FindClosestPointOnMeshes(point->GetPosition(), job.evaluators, maximum, nearest);
        std::uint8_t red = stSketchColouringJob::NoHitGrey, green = red, blue = red;
        if (d != FLT_MAX)
            job.colouring->GetDeviationColour(static_cast<float>(d), job.tolerance, maximum, red, green, blue);
        point->red = Brighten(red);
        point->green = Brighten(green);
        point->blue = Brighten(blue);
    }
}

void ColourSketchPoints(const stSketchColouringJob& job)
{
    ParallelFor(static_cast<std::uint32_t>(job.buckets.size()),
                [&job](std::uint32_t bucket) { ColourSketchPointsByDeviation(job, bucket); });
}
