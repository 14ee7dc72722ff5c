#pragma once
// The deviation map of Compare: scan points, already placed in document coordinates, coloured by
// their signed distance to the nearest CAD triangle of a reference mesh and counted when within
// the tolerance.
//
// A point's deviation is minus the signed distance the evaluator reports (the reference's faces
// point against the host's corner order, so a point on the host's outer side comes out positive).
// The search radius and the colour range are both kDeviationRangeFactor (5) tolerances: a point
// with no triangle strictly nearer is grey 50 and is not counted; otherwise it takes the deviation scale's colour of the
// deviation narrowed to float, and counts when |deviation| <= tolerance in double precision (so a
// point exactly at the tolerance counts while its colour is already the first one outside).
// Every channel is then brightened by 1.4 and limited to 255.
//
// The searches are dealt in rotation into the chunks, a run of RunLength consecutive points at a
// time (the k-th run into chunk k mod N), and each chunk is one job of a parallel loop that writes
// only the deviations of its own points; the evaluator is only read. The runs keep a scan's
// neighbouring points together, which a chunk's search takes together where they lie far from the
// reference.
//
// cCompareDeviations keeps the deviations between the runs of one page. A search with radius R
// finds the nearest triangle whenever one lies strictly nearer than R, so a kept deviation d
// answers any radius as a new search would (found when |d| < R), and a new tolerance only
// re-colours. A point the searches so far found nothing for lies at least the widest radius
// searched away: it is grey up to that radius and is searched again only for a wider one. The
// points are known by a fingerprint of what they were made from; another fingerprint (or count)
// starts again.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "primitives/colour/deviationcolour.h"

class cInspectionColouring;
class cPointEvaluator;

struct stCompareChunk
{
    static constexpr std::uint8_t NoHitGrey = 50;
    static constexpr float Brightness = 1.4f;
    static constexpr std::size_t RunLength = 1024;

    // Indices of the points this job searches.
    std::vector<std::uint32_t> points;
    const cPointEvaluator* evaluator = nullptr;
    double searchRadius = 0;
};

using stCompareColour = stDeviationColour;

class cCompareDeviations
{
public:
    // A point's deviation when no triangle lies strictly nearer than the radius searched: beyond
    // every radius.
    static constexpr double NotFound = std::numeric_limits<double>::infinity();

    void Clear();
    std::size_t GetCount() const { return m_Deviations.size(); }
    // Whether the points of this fingerprint and count need a search at radius: none are kept for
    // them, or some found nothing and radius is wider than every search of them so far.
    bool NeedsSearch(std::uint64_t fingerprint, std::size_t count, double radius) const;
    // Searches the points (document coordinates, in the order of every run) that need it at radius,
    // dealt into chunkCount chunks (at least one; chunks is refilled). The evaluator must be ready.
    void Search(std::uint64_t fingerprint, const std::vector<tVector3f>& points, const cPointEvaluator& evaluator,
                double radius, std::vector<stCompareChunk>& chunks, unsigned chunkCount);
    // The colour of every kept point at the tolerance and range (the page's search radius), into
    // colours (one a point); answers the number within the tolerance. The points must have been
    // searched at a radius of at least the range.
    std::uint64_t Colour(double tolerance, double range, const cInspectionColouring& scale,
                         std::vector<stCompareColour>& colours) const;

private:
    std::uint64_t m_Fingerprint = 0;
    // The widest radius searched: every point left NotFound lies at least this far away.
    double m_Radius = 0;
    bool m_bAnyNotFound = false;
    std::vector<double> m_Deviations;
};

// The body of the parallel loop: the deviation of every point of the chunk into deviations (by
// the point's index), NotFound where no triangle lies strictly nearer than the radius.
void SearchCompareChunk(const stCompareChunk& chunk, const std::vector<tVector3f>& points,
                        std::vector<double>& deviations);
