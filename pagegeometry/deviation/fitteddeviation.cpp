/*
 * Colours scan vertices by their signed distance to an exchangeable reference and counts those
 * within tolerance. ComputeFittedDeviation deals vertex pointers into chunks, ColourDeviationChunk
 * measures and paints them in parallel, and the chunk counts are then added up. FLT_MAX is the
 * shared sign for no distance, which every reference has to pass on unchanged.
 */
#include "pagegeometry/deviation/fitteddeviation.h"

#include <cfloat>
#include <cmath>
#include <cwchar>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "primitives/colour/deviationcolour.h"
#include "primitives/shapes/zdsurface.h"

namespace
{
void Paint(tVertex<float>& v, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    v.red = red;
    v.green = green;
    v.blue = blue;
}
} // namespace

cMeshDeviationReference::cMeshDeviationReference(const cPointEvaluator& evaluator) : m_Tree(evaluator.GetTree()) {}

cMeshDeviationReference::cMeshDeviationReference(const cPointEvaluator& evaluator, const tMatrix34d& mirror)
    : m_Tree(evaluator.GetTree()), m_Mirror(mirror), m_Mirrored(true)
{
}

double cMeshDeviationReference::Measure(const tVector3d& p, double searchDistance) const
{
    const tVector3d query = m_Mirrored ? m_Mirror.TransformPoint(p) : p;
    // The distance starts at the search limit, so a value left there fails the strict test below.
    // With a limit of 0.5, both 0.5 and -0.5 give FLT_MAX, while -0.49 is returned.
    double distance = searchDistance;
    std::uint8_t region = 0;
    tVector3d closest;
    const auto* slot = m_Tree.FindClosest(tVector3f(query), distance, region, closest);
    return slot && (*slot)->triangle && std::fabs(distance) < searchDistance ? distance : FLT_MAX;
}

double cShapeDeviationReference::Measure(const tVector3d& p, double searchDistance) const
{
    return m_Shape.DistanceToPoint(p, searchDistance);
}

double cReversedDeviationReference::Measure(const tVector3d& p, double searchDistance) const
{
    const double d = m_Reference.Measure(p, searchDistance);
    // A negated FLT_MAX would no longer equal the marker and the vertex would pass for a measured
    // one.
    return d == FLT_MAX ? d : -d;
}

void ColourDeviationChunk(stFittedDeviationJob& job, unsigned chunk)
{
    DeviationChunk& c = job.chunks[chunk];
    const stDeviationShading shading{job.colouring, job.tolerance, job.range, stFittedDeviationJob::UnmeasuredGrey,
                                     job.brightness};
    for (tVertex<float>* v : c.vertices)
    {
        const tVector3d p(v->x, v->y, v->z);
        double d = job.reference->Measure(p, job.range);
        const bool measured = d != FLT_MAX;
        if (measured)
        {
            // Folds far negative distances onto the positive end: with a range of 0.5, -0.7
            // becomes 0.7 while -0.3 keeps its sign. Mesh distances are already strictly inside
            // the range and pass unchanged.
            if (std::fabs(d) > job.range)
                d = std::fabs(d);
            if (std::fabs(d) <= job.tolerance && (job.countAll || v->IsSelected()))
                ++c.inTolerance;
        }
        const stDeviationColour colour = DeviationColour(shading, measured, static_cast<float>(d));
        Paint(*v, colour.red, colour.green, colour.blue);
    }
}

stDeviationSummary ComputeFittedDeviation(cMesh& scan, const IDeviationReference& reference, double tolerance,
                                          double rangeFactor, eDeviationVertices which,
                                          const cInspectionColouring& colouring, std::vector<DeviationChunk>& chunks)
{
    stFittedDeviationJob job;
    job.reference = &reference;
    job.colouring = &colouring;
    job.tolerance = tolerance;
    job.range = rangeFactor * tolerance;
    job.countAll = which == eDeviationVertices::AllCounted;
    job.chunks.resize(ProcessorCount);
    stDeviationSummary summary;
    std::size_t next = 0;
    for (unsigned i = 0, n = scan.GetVertexCount(); i < n; ++i)
    {
        tVertex<float>& v = *scan.GetVertex(i);
        const bool selected = v.IsSelected();
        if (which == eDeviationVertices::SelectedOnly && !selected)
        {
            Paint(v, stFittedDeviationJob::UnmeasuredGrey, stFittedDeviationJob::UnmeasuredGrey,
                  stFittedDeviationJob::UnmeasuredGrey);
            continue;
        }
        // The same condition guards the count in ColourDeviationChunk, so inTolerance cannot
        // exceed selected.
        summary.selected += job.countAll || selected;
        job.chunks[next].vertices.push_back(&v);
        // Skipped vertices do not advance the turn, so chunk sizes differ by at most one. The
        // remainder needs at least one chunk.
        next = (next + 1) % job.chunks.size();
    }
    ParallelFor(static_cast<std::uint32_t>(job.chunks.size()),
                [&job](std::uint32_t chunk) { ColourDeviationChunk(job, chunk); });
    for (const DeviationChunk& c : job.chunks)
        summary.inTolerance += c.inTolerance;
    summary.percentage = summary.selected ? summary.inTolerance * 100.0 / summary.selected : 0.0;
    // The chunks handed back still point into the scan's vertices, so they must not outlive them.
    chunks = std::move(job.chunks);
    return summary;
}

std::wstring FormatDeviationSummary(double percentage)
{
    wchar_t text[128];
    // The translated text is itself the format string, so a translation must keep exactly one
    // floating-point conversion and the doubled percent sign.
    std::swprintf(text, 128, Localise(L"Selected points in tolerance: %.3f%%"), percentage);
    return text;
}
