#include "fitting/evaluation/cnearestfacetracker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <xmmintrin.h>

namespace
{
// A distance measured near p is rounded to float coordinates twice per axis on the way: it lies
// within this many units (FLT_EPSILON times the largest coordinate involved) of the exact one.
constexpr double kSlackUnits = 4;
// The most faces a point keeps.
constexpr std::size_t kMostFaces = 256;
// The array of faces is packed once this much of it is left behind by earlier gatherings.
constexpr std::size_t kPackAbove = 4096;
// About as many faces as a gathering keeps (31-34 on the sample): the arrays are sized for two sets
// of this many per point and the faces left behind until a packing, so that they are seldom moved.
constexpr std::size_t kTypicalSet = 36;
// A scan reads first the distances from the centre and the bounds of the first four faces, in
// this many cache lines.
constexpr std::uint32_t kPrefetchLines = 4;

using cInspectionFace = PointToTriangleComparator::cInspectionFace;

inline float Magnitude(const tVector3f& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

inline float RoundedDown(double v) { return std::nextafter(static_cast<float>(v), -FLT_MAX); }
inline float RoundedUp(double v) { return std::nextafter(static_cast<float>(v), FLT_MAX); }
} // namespace

void cNearestFaceTracker::Reset(std::vector<const cMeshSearchTree*> trees, double room, std::uint32_t count)
{
    m_Trees = std::move(trees);
    m_Room = room;
    m_Points.assign(count, stPoint());
    m_Bounds.clear();
    m_Corners.clear();
    m_FromCentre.clear();
    m_Live = 0;
    // Before a packing the array holds the live faces, as many left behind and the margin.
    const std::size_t live = 2 * kTypicalSet * count;
    const std::size_t faces = (2 * live + kPackAbove + 3) / 4 * 4;
    m_Corners.reserve(faces);
    m_Bounds.reserve(faces / 4);
    m_FromCentre.reserve(faces);
}

void cNearestFaceTracker::Prefetch(std::uint32_t i) const
{
    const stFaceSet& set = m_Points[i].current;
    if (set.count == 0)
        return;
    const stFaceBoundGroup* groups = m_Bounds.data() + set.first / 4;
    __builtin_prefetch(m_FromCentre.data() + set.first);
    for (std::uint32_t line = 0; line < kPrefetchLines; ++line)
        __builtin_prefetch(groups[0].rows[4 * line]);
}

namespace
{
// A face not kept lies farther than limit from the centre, so farther than limit less moved from
// p: beyond the nearest kept one, but for rounding, while that is nearer.
inline bool Covers(float limit, float slack, double moved, double best)
{
    return !(moved + best + 4 * double(slack) > double(limit));
}
} // namespace

double cNearestFaceTracker::MeasureLastNearest(const stFaceSet& set, const tVector3f& p) const
{
    return PointToTriangleComparator::UnsignedDistance(p, set.nearestCorners[0], set.nearestCorners[1],
                                                       set.nearestCorners[2]);
}

double cNearestFaceTracker::Distance(std::uint32_t i, const tVector3f& p)
{
    stPoint& point = m_Points[i];
    if (point.current.limit < 0)
        return Gather(point, p, FLT_MAX);
    double best = MeasureLastNearest(point.current, p);
    // Near where the faces were last scanned, no other face can come nearer than the nearest one:
    // the scan is not needed, nor the test of the cover.
    const double strayed = (tVector3d(p) - tVector3d(point.current.scanned)).Length();
    if (best + strayed + 2 * double(point.current.slack) <= double(point.current.rival))
        return best;
    double moved = (tVector3d(p) - tVector3d(point.current.centre)).Length();
    if (!Covers(point.current.limit, point.current.slack, moved, best))
    {
        if (point.previous.limit < 0)
            return Gather(point, p, best);
        const double previousBest = MeasureLastNearest(point.previous, p);
        const double previousMoved = (tVector3d(p) - tVector3d(point.previous.centre)).Length();
        if (!Covers(point.previous.limit, point.previous.slack, previousMoved, previousBest))
            return Gather(point, p, std::min(best, previousBest));
        std::swap(point.current, point.previous);
        best = previousBest;
        moved = previousMoved;
    }
    return Nearest(point.current, p, best, moved);
}

double cNearestFaceTracker::Nearest(stFaceSet& set, const tVector3f& p, double best, double moved) const
{
    // A face lies at p no nearer than its distance from the centre less how far p has moved; the
    // faces are in the order of those distances.
    const stFaceBoundGroup* groups = m_Bounds.data() + set.first / 4;
    const stFarCorners* corners = m_Corners.data() + set.first;
    const double beyond = moved + 2 * double(set.slack);
    const float* fromCentre = m_FromCentre.data() + set.first;
    std::uint32_t nearest = set.nearest;
    double reach = (best + double(set.boundSlack)) * (best + double(set.boundSlack));
    const __m128 px = _mm_set1_ps(p.x), py = _mm_set1_ps(p.y), pz = _mm_set1_ps(p.z);
    float bounds[4];
    // The faces not kept, then each face passed over, bound how near a rival of the nearest face
    // can measure at p.
    double rival = double(set.limit) - moved - 4 * double(set.slack);
    float rivalSquared = FLT_MAX;
    for (std::uint32_t j = 0; j < set.count; ++j)
    {
        if (double(fromCentre[j]) - beyond > best)
        {
            rival = std::min(rival, double(fromCentre[j]) - beyond);
            break;
        }
        const std::uint32_t lane = j % 4;
        if (lane == 0)
            SquaredLowerBounds(groups[j / 4], px, py, pz, bounds);
        if (j == set.nearest)
            continue;
        if (double(bounds[lane]) > reach)
        {
            rivalSquared = std::min(rivalSquared, bounds[lane]);
            continue;
        }
        const tVector3f a = groups[j / 4].Corner(lane);
        const double d = PointToTriangleComparator::UnsignedDistance(p, a, corners[j].b, corners[j].c);
        if (d < best)
        {
            rival = std::min(rival, best);
            best = d;
            nearest = j;
            reach = (best + double(set.boundSlack)) * (best + double(set.boundSlack));
        }
        else
            rival = std::min(rival, d);
    }
    rival = std::min(rival, std::sqrt(double(rivalSquared)) - double(set.boundSlack));
    if (nearest != set.nearest)
    {
        set.nearestCorners[0] = groups[nearest / 4].Corner(nearest % 4);
        set.nearestCorners[1] = corners[nearest].b;
        set.nearestCorners[2] = corners[nearest].c;
        set.nearest = nearest;
    }
    set.scanned = p;
    set.rival = RoundedDown(rival);
    return best;
}

double cNearestFaceTracker::Gather(stPoint& point, const tVector3f& p, double upper)
{
    stFaceSet& set = point.previous;
    set.limit = -1;
    set.count = 0;
    if (upper == FLT_MAX)
        for (const cMeshSearchTree* tree : m_Trees)
        {
            double distance = upper;
            std::uint8_t region = 0;
            tVector3d closest;
            if (tree->FindClosest(p, distance, region, closest))
                upper = std::fabs(distance);
        }
    if (upper == FLT_MAX)
        return FLT_MAX;
    const double pointMagnitude = Magnitude(p);
    // Every face that can be nearest while the point has room lies within the nearest distance at
    // p plus twice the room; the nearest distance is at most upper.
    double radius =
        (upper + 2 * m_Room) * (1 + 1e-6) + 8 * kSlackUnits * FLT_EPSILON * (pointMagnitude + upper + 2 * m_Room + 1);
    double best = FLT_MAX, slack = 0, limit = 0;
    for (;;)
    {
        m_Gathered.clear();
        for (const cMeshSearchTree* tree : m_Trees)
            CollectFacesNear(tree->GetOctree().GetRoot(), tVector3d(p), radius, tree->GetOctree().IsSkipHidden(),
                             m_Gathered);
        m_Measured.clear();
        best = FLT_MAX;
        float magnitude = pointMagnitude;
        for (const cInspectionFace* face : m_Gathered)
        {
            const double d =
                PointToTriangleComparator::UnsignedDistance(p, face->corners[0], face->corners[1], face->corners[2]);
            m_Measured.emplace_back(d, face);
            best = std::min(best, d);
            magnitude = std::max({magnitude, Magnitude(face->box.min), Magnitude(face->box.max)});
        }
        if (m_Measured.empty())
            return FLT_MAX;
        slack = kSlackUnits * FLT_EPSILON * (double(magnitude) + radius + 1);
        limit = best + 2 * m_Room;
        // A face beyond radius measures beyond limit but for rounding.
        if (limit + 2 * slack <= radius)
            break;
        radius = limit + 4 * slack; // faces larger than the room the radius left for rounding
    }
    // Every face within radius of p was gathered; a face kept is one measured within limit.
    // Rounded to float, the limit must keep the nearest face even when the room is next to none.
    const double nearest = RoundedUp(best);
    auto kept = std::partition(m_Measured.begin(), m_Measured.end(),
                               [&](const auto& measured) { return measured.first <= std::max(limit, nearest); });
    std::sort(m_Measured.begin(), kept, [](const auto& x, const auto& y) { return x.first < y.first; });
    // Where the faces are small for the room, fewer are kept, and the limit is drawn short of the
    // first left out.
    if (kept - m_Measured.begin() > std::ptrdiff_t(kMostFaces))
        limit = m_Measured[kMostFaces].first - 2 * slack;
    const float keptLimit = std::max(RoundedDown(limit), float(nearest));
    kept = std::partition_point(m_Measured.begin(), kept,
                                [&](const auto& measured) { return measured.first <= double(keptLimit); });
    const auto count = static_cast<std::uint32_t>(kept - m_Measured.begin());
    MakeRoom(set, (count + 3) / 4 * 4);
    double largestFace = 0;
    for (std::uint32_t j = 0; j < count; ++j)
    {
        const auto& [d, face] = m_Measured[j];
        m_Corners[set.first + j] = {face->corners[1], face->corners[2]};
        m_Bounds[(set.first + j) / 4].SetLane((set.first + j) % 4, stFaceBound(*face));
        m_FromCentre[set.first + j] = RoundedDown(d);
        largestFace = std::max(largestFace, double((face->box.max - face->box.min).Length()));
    }
    set.centre = p;
    set.limit = keptLimit;
    set.slack = RoundedUp(slack);
    // The float normals are off by a few units in their last place and the bound is read at most
    // limit plus a face's size from its first corner; computed in float, it is off by a few units
    // of twice that (the point moves at most the limit).
    set.boundSlack = RoundedUp(2 * slack + 48 * FLT_EPSILON * (limit + largestFace + 1));
    set.count = count;
    for (std::uint32_t j = count; j % 4 != 0; ++j)
        m_Bounds[(set.first + j) / 4].SetLane((set.first + j) % 4, stFaceBound::None());
    set.nearest = 0;
    for (int k = 0; k < 3; ++k)
        set.nearestCorners[k] = m_Measured[0].second->corners[k];
    set.rival = -FLT_MAX;
    std::swap(point.current, point.previous);
    return best;
}

template <typename T>
void cNearestFaceTracker::Pack(std::vector<T>& items, std::uint32_t perItem) const
{
    std::vector<T> packed;
    packed.reserve(2 * m_Live / perItem);
    for (const stPoint& other : m_Points)
        for (const stFaceSet* set : {&other.current, &other.previous})
            packed.insert(packed.end(), items.begin() + set->first / perItem,
                          items.begin() + (set->first + set->capacity) / perItem);
    items.swap(packed);
}

void cNearestFaceTracker::MakeRoom(stFaceSet& set, std::uint32_t count)
{
    if (count <= set.capacity)
        return;
    m_Live -= set.capacity;
    set.capacity = 0;
    if (m_Corners.size() > 2 * m_Live + kPackAbove)
    {
        Pack(m_Bounds, 4);
        Pack(m_Corners, 1);
        Pack(m_FromCentre, 1);
        std::uint32_t first = 0;
        for (stPoint& other : m_Points)
            for (stFaceSet* kept : {&other.current, &other.previous})
            {
                kept->first = first;
                first += kept->capacity;
            }
    }
    set.first = static_cast<std::uint32_t>(m_Corners.size());
    set.capacity = count;
    m_Live += count;
    m_Corners.resize(m_Corners.size() + count);
    m_Bounds.resize(m_Corners.size() / 4);
    m_FromCentre.resize(m_Corners.size());
}
