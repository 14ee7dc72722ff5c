#include "fitting/evaluation/cnearestfacetracker.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// A distance measured near p is rounded to float coordinates twice per axis on the way: it lies
// within this many units (FLT_EPSILON times the largest coordinate involved) of the exact one.
constexpr double kSlackUnits = 4;
// The most faces a point keeps.
constexpr std::size_t kMostFaces = 256;
// The array of faces is packed once this much of it is left behind by earlier gatherings.
constexpr std::size_t kPackAbove = 4096;
// Besides the nearest face at its last query, a query reads first the bounds of up to this many faces.
constexpr std::uint32_t kPrefetchFaces = 4;
// Below this squared sine of the angle between its edges at the first corner a face's normals are
// not trusted for a bound.
constexpr double kWellShapedSine = 1e-6;

using cInspectionFace = PointToTriangleComparator::cInspectionFace;

// The face normal only signs the distance, which is taken unsigned here, and without a bound the
// plane is not tested.
inline double Measure(const tVector3f& p, const tVector3f& a, const tVector3f& b, const tVector3f& c)
{
    std::uint8_t region = 0;
    tVector3d closest;
    return std::fabs(PointToTriangleComparator::Distance(p, a, b, c, tVector3f(), FLT_MAX, region, closest));
}

inline float Magnitude(const tVector3f& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); }

inline float RoundedDown(double v) { return std::nextafter(static_cast<float>(v), -FLT_MAX); }
inline float RoundedUp(double v) { return std::nextafter(static_cast<float>(v), FLT_MAX); }
} // namespace

void cNearestFaceTracker::MakeFace(const cInspectionFace& record, stBound& face, stFarCorners& corners)
{
    face = stBound();
    face.a = record.corners[0];
    corners.b = record.corners[1];
    corners.c = record.corners[2];
    const tVector3d a(record.corners[0]), b(record.corners[1]), c(record.corners[2]);
    const tVector3d e0 = b - a, e1 = c - a;
    tVector3d n = CrossProduct(e0, e1);
    const double area2 = n.LengthSquared();
    if (!(area2 > kWellShapedSine * e0.LengthSquared() * e1.LengthSquared()))
        return;
    n = n * (1 / std::sqrt(area2));
    const tVector3d edges[3] = {e0, c - b, a - c};
    for (int k = 0; k < 3; ++k)
    {
        tVector3d side = CrossProduct(edges[k], n);
        side.Normalize();
        face.sides[k] = tVector3f(side);
    }
    face.plane = tVector3f(n);
    face.sideOffset = static_cast<float>(tVector3d(face.sides[1]).Dot(e0));
}

// The square of a lower bound of the distance from p to the face: its distance to the plane and,
// in the plane, how far it lies outside the side it lies farthest outside of.
inline double cNearestFaceTracker::SquaredLowerBound(const stBound& face, const tVector3f& p)
{
    const tVector3d w = tVector3d(p) - tVector3d(face.a);
    const double h = tVector3d(face.plane).Dot(w);
    const double out = std::max({tVector3d(face.sides[0]).Dot(w), tVector3d(face.sides[1]).Dot(w) - face.sideOffset,
                                 tVector3d(face.sides[2]).Dot(w), 0.0});
    return h * h + out * out;
}

void cNearestFaceTracker::Reset(std::vector<const cMeshSearchTree*> trees, double room, std::uint32_t count)
{
    m_Trees = std::move(trees);
    m_Room = room;
    m_Points.assign(count, stPoint());
    m_Bounds.clear();
    m_Corners.clear();
    m_FromCentre.clear();
    m_Live = 0;
}

void cNearestFaceTracker::Prefetch(std::uint32_t i) const
{
    const stPoint& point = m_Points[i];
    if (point.count == 0)
        return;
    const stBound* faces = m_Bounds.data() + point.first;
    __builtin_prefetch(faces + point.nearest);
    __builtin_prefetch(m_Corners.data() + point.first + point.nearest);
    __builtin_prefetch(m_FromCentre.data() + point.first);
    for (std::uint32_t j = 0; j < std::min(point.count, kPrefetchFaces); ++j)
        __builtin_prefetch(faces + j);
}

double cNearestFaceTracker::Distance(std::uint32_t i, const tVector3f& p)
{
    stPoint& point = m_Points[i];
    if (point.limit < 0)
        return Gather(i, p, FLT_MAX);
    const stBound* faces = m_Bounds.data() + point.first;
    const stFarCorners* corners = m_Corners.data() + point.first;
    double best = Measure(p, faces[point.nearest].a, corners[point.nearest].b, corners[point.nearest].c);
    const double moved = (tVector3d(p) - tVector3d(point.centre)).Length();
    // A face not kept lies farther than limit from the centre, so farther than limit less moved
    // from p: beyond the nearest kept one, but for rounding, while that is nearer.
    if (moved + best + 4 * double(point.slack) > double(point.limit))
        return Gather(i, p, best);
    // A face lies at p no nearer than its distance from the centre less how far p has moved; the
    // faces are in the order of those distances.
    const double beyond = moved + 2 * double(point.slack);
    const float* fromCentre = m_FromCentre.data() + point.first;
    std::uint32_t nearest = point.nearest;
    double reach = (best + double(point.boundSlack)) * (best + double(point.boundSlack));
    for (std::uint32_t j = 0; j < point.count; ++j)
    {
        if (double(fromCentre[j]) - beyond > best)
            break;
        const stBound& face = faces[j];
        if (j == point.nearest || SquaredLowerBound(face, p) > reach)
            continue;
        const double d = Measure(p, face.a, corners[j].b, corners[j].c);
        if (d < best)
        {
            best = d;
            nearest = j;
            reach = (best + double(point.boundSlack)) * (best + double(point.boundSlack));
        }
    }
    point.nearest = nearest;
    return best;
}

double cNearestFaceTracker::Gather(std::uint32_t i, const tVector3f& p, double upper)
{
    stPoint& point = m_Points[i];
    point.limit = -1;
    point.count = 0;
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
            const double d = Measure(p, face->corners[0], face->corners[1], face->corners[2]);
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
    MakeRoom(point, count);
    double largestFace = 0;
    for (std::uint32_t j = 0; j < count; ++j)
    {
        const auto& [d, face] = m_Measured[j];
        MakeFace(*face, m_Bounds[point.first + j], m_Corners[point.first + j]);
        m_FromCentre[point.first + j] = RoundedDown(d);
        largestFace = std::max(largestFace, double((face->box.max - face->box.min).Length()));
    }
    point.centre = p;
    point.limit = keptLimit;
    point.slack = RoundedUp(slack);
    // The float normals are off by a few units in their last place, and the bound is read at most
    // limit plus a face's size from its first corner.
    point.boundSlack = RoundedUp(2 * slack + 16 * FLT_EPSILON * (limit + largestFace + 1));
    point.count = count;
    point.nearest = 0;
    return best;
}

template <typename T>
void cNearestFaceTracker::Pack(std::vector<T>& items) const
{
    std::vector<T> packed;
    packed.reserve(2 * m_Live);
    for (const stPoint& other : m_Points)
        packed.insert(packed.end(), items.begin() + other.first, items.begin() + other.first + other.capacity);
    items.swap(packed);
}

void cNearestFaceTracker::MakeRoom(stPoint& point, std::uint32_t count)
{
    if (count <= point.capacity)
        return;
    m_Live -= point.capacity;
    point.capacity = 0;
    if (m_Bounds.size() > 2 * m_Live + kPackAbove)
    {
        Pack(m_Bounds);
        Pack(m_Corners);
        Pack(m_FromCentre);
        std::uint32_t first = 0;
        for (stPoint& other : m_Points)
        {
            other.first = first;
            first += other.capacity;
        }
    }
    point.first = static_cast<std::uint32_t>(m_Bounds.size());
    point.capacity = count;
    m_Live += count;
    m_Bounds.resize(m_Bounds.size() + count);
    m_Corners.resize(m_Bounds.size());
    m_FromCentre.resize(m_Bounds.size());
}
