/*
 * Measures scan points against a reference mesh in parallel, keeps the signed results, and turns
 * them into colours on demand. Search fills m_Deviations through SearchCompareChunk, and Colour
 * only reads them, so it may run repeatedly with new tolerances. The fingerprint, the widest
 * radius and the not-found flag together decide whether kept results still answer a request.
 */
#include "pagegeometry/deviation/comparedeviation.h"

#include <algorithm>
#include <cmath>

#include "appkernel/core/spatial/pointrunsearch.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "primitives/colour/deviationcolour.h"

void SearchCompareChunk(const stCompareChunk& chunk, const std::vector<tVector3f>& points,
                        std::vector<double>& deviations)
{
    cPointRunSearch search(chunk.evaluator->GetTree());
    std::vector<double> found(chunk.points.size());
    search.Search(points, chunk.points, chunk.searchRadius, found);
    // Results come back in the order of chunk.points, so found[k] belongs to the scan point
    // chunk.points[k]. The miss marker is translated before the sign is turned, otherwise the
    // later comparisons with NotFound would not recognise it.
    for (std::size_t k = 0; k < found.size(); ++k)
        deviations[chunk.points[k]] = found[k] == cPointRunSearch::NotFound ? cCompareDeviations::NotFound : -found[k];
}

void cCompareDeviations::Clear()
{
    m_Fingerprint = 0;
    m_Radius = 0;
    m_bAnyNotFound = false;
    std::vector<double>().swap(m_Deviations);
}

bool cCompareDeviations::NeedsSearch(std::uint64_t fingerprint, std::size_t count, double radius) const
{
    if (fingerprint != m_Fingerprint || count != m_Deviations.size())
        return true;
    // After a search at radius 5 that left misses, radius 4 needs nothing new but radius 8 does.
    return m_bAnyNotFound && radius > m_Radius;
}

void cCompareDeviations::Search(std::uint64_t fingerprint, const std::vector<tVector3f>& points,
                                const cPointEvaluator& evaluator, double radius, std::vector<stCompareChunk>& chunks,
                                unsigned chunkCount)
{
    if (fingerprint != m_Fingerprint || points.size() != m_Deviations.size())
    {
        m_Fingerprint = fingerprint;
        m_Radius = 0;
        // Marking every point NotFound at radius 0 lets the code below treat a fresh start and a
        // widened search alike.
        m_Deviations.assign(points.size(), NotFound);
        m_bAnyNotFound = !points.empty();
    }
    if (!m_bAnyNotFound || radius <= m_Radius)
        return;
    stCompareChunk run;
    run.evaluator = &evaluator;
    run.searchRadius = radius;
    chunks.assign(std::max(1u, chunkCount), run);
    std::size_t k = 0, inRun = 0;
    for (std::size_t i = 0; i < m_Deviations.size(); ++i)
        if (m_Deviations[i] == NotFound)
        {
            // With 3 chunks and 5000 unfound points, runs 0 to 3 go to chunks 0, 1, 2, 0 and the
            // last 904 points to chunk 1. Each index enters one chunk only, so the jobs never
            // write the same element.
            chunks[k].points.push_back(static_cast<std::uint32_t>(i));
            if (++inRun == stCompareChunk::RunLength)
            {
                inRun = 0;
                k = k + 1 == chunks.size() ? 0 : k + 1;
            }
        }
    const auto count = static_cast<std::uint32_t>(chunks.size());
    ParallelForRanges(count, count, [&](std::uint32_t job, std::uint32_t, std::uint32_t) {
        SearchCompareChunk(chunks[job], points, m_Deviations);
    });
    m_Radius = radius;
    m_bAnyNotFound = std::any_of(m_Deviations.begin(), m_Deviations.end(), [](double d) { return d == NotFound; });
}

std::uint64_t cCompareDeviations::Colour(double tolerance, double range, const cInspectionColouring& scale,
                                         std::vector<stCompareColour>& colours) const
{
    const stDeviationShading shading{&scale, tolerance, range, stCompareChunk::NoHitGrey, stCompareChunk::Brightness};
    const auto n = static_cast<std::uint32_t>(m_Deviations.size());
    colours.resize(n);
    // At least one part even without points, and never more parts than points: 3 points on 8
    // threads give 3 parts.
    const std::uint32_t parts = std::max(1u, std::min(n, GetParallelThreadCount()));
    std::vector<std::uint64_t> counts(parts, 0);
    ParallelForRanges(n, parts, [&](std::uint32_t part, std::uint32_t begin, std::uint32_t end) {
        std::uint64_t in = 0;
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const double d = m_Deviations[i];
            // A search with the range as its radius finds the triangle only when strictly nearer.
            const bool found = std::fabs(d) < range;
            in += found && std::fabs(d) <= tolerance;
            colours[i] = DeviationColour(shading, found, static_cast<float>(d));
        }
        counts[part] = in;
    });
    std::uint64_t in = 0;
    for (std::uint64_t count : counts)
        in += count;
    return in;
}
