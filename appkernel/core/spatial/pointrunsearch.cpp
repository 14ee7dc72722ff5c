#include "appkernel/core/spatial/pointrunsearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using facesearch::tFloat4;

namespace
{
// Points searched one by one before they are judged worth taking together, and the most taken
// together at once: within that many of each other a scan's points mostly lie a few spacings
// apart.
constexpr std::size_t kProbe = 8;
constexpr std::size_t kLongestWindow = 64;
// How many neighbours of a window keep their faces of its gathering together.
constexpr std::size_t kNeighbours = 8;
// Points are taken together while they spread at most this share of their nearest distance: the
// faces gathered then lie within 1.25 times that distance of their centre.
constexpr double kSpreadShare = 0.125;

struct stSpread
{
    tVector3f centre;
    // The farthest point's distance from the centre; infinite when a coordinate is not finite.
    double radius = 0;
};

stSpread SpreadOf(std::span<const tVector3f> points, std::span<const std::uint32_t> indices)
{
    tVector3d low(INFINITY, INFINITY, INFINITY), high(-INFINITY, -INFINITY, -INFINITY);
    for (std::uint32_t i : indices)
    {
        const tVector3d p(points[i]);
        low = tVector3d(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = tVector3d(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    stSpread spread;
    spread.centre = tVector3f((low + high) * 0.5);
    const tVector3d centre(spread.centre);
    for (std::uint32_t i : indices)
        spread.radius = std::max(spread.radius, (tVector3d(points[i]) - centre).Length());
    if (!std::isfinite(spread.radius))
        spread.radius = INFINITY;
    return spread;
}

// Rounding of a centre's and its points' measures, on top of what the tree's searches allow.
double SlackOf(const stSpread& spread)
{
    return facesearch::Slack(tVector3d(spread.centre)) + 8.0 * FLT_EPSILON * spread.radius;
}

double Widened(double r, double slack) { return r * facesearch::RelativeSlack + 2.0 * slack; }

tFloat4 Lanes(float v) { return tFloat4{v, v, v, v}; }
} // namespace

void cPointRunSearch::stFaceSet::Clear()
{
    faces.clear();
    bounds.clear();
    boxes.clear();
}

void cPointRunSearch::stFaceSet::Add(const cInspectionFace& face, const stFaceBound& bound, const tVector3f& low,
                                     const tVector3f& high)
{
    const std::size_t k = faces.size();
    const auto lane = static_cast<std::uint32_t>(k % 4);
    if (lane == 0)
    {
        bounds.emplace_back();
        boxes.emplace_back();
    }
    faces.push_back(&face);
    bounds.back().SetLane(lane, bound);
    stBoxGroup& box = boxes.back();
    const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
    for (unsigned axis = 0; axis < 3; ++axis)
    {
        box.low[axis][lane] = lows[axis];
        box.high[axis][lane] = highs[axis];
    }
}

void cPointRunSearch::stFaceSet::AddFrom(const stFaceSet& set, std::size_t k)
{
    const stBoxGroup& box = set.boxes[k / 4];
    const auto lane = static_cast<std::uint32_t>(k % 4);
    Add(*set.faces[k], set.bounds[k / 4].Lane(lane), tVector3f(box.low[0][lane], box.low[1][lane], box.low[2][lane]),
        tVector3f(box.high[0][lane], box.high[1][lane], box.high[2][lane]));
}

void cPointRunSearch::stFaceSet::Close()
{
    const std::size_t count = faces.size();
    for (std::size_t k = count; k % 4 != 0; ++k)
    {
        const auto lane = static_cast<std::uint32_t>(k % 4);
        bounds.back().SetLane(lane, stFaceBound::None());
        for (unsigned axis = 0; axis < 3; ++axis)
        {
            boxes.back().low[axis][lane] = INFINITY;
            boxes.back().high[axis][lane] = -INFINITY;
        }
    }
}

void cPointRunSearch::Search(std::span<const tVector3f> points, std::span<const std::uint32_t> indices, double radius,
                             std::span<double> distances)
{
    // 0 while points are searched one by one.
    std::size_t window = 0;
    for (std::size_t k = 0; k < indices.size();)
    {
        const std::size_t count = std::min(window ? window : kProbe, indices.size() - k);
        const auto part = indices.subspan(k, count);
        const auto out = distances.subspan(k, count);
        if (window && count >= 2)
        {
            // A window that spreads too wide is tried again, at most half as long, while two fit.
            std::size_t fitting = 0;
            if (SearchTogether(points, part, radius, out, fitting))
            {
                k += count;
                window = std::min(2 * window, kLongestWindow);
                continue;
            }
            if (fitting >= 2)
            {
                window = std::min(fitting, count / 2);
                continue;
            }
        }
        k += count;
        SearchSingly(points, part, radius, out);
        double nearest = radius;
        for (double d : out)
            nearest = std::min(nearest, std::fabs(d));
        window = count >= 2 && SpreadOf(points, part).radius <= kSpreadShare * nearest ? count : 0;
    }
}

void cPointRunSearch::SearchSingly(std::span<const tVector3f> points, std::span<const std::uint32_t> indices,
                                   double radius, std::span<double> distances)
{
    for (std::size_t k = 0; k < indices.size(); ++k)
    {
        double d = radius;
        std::uint8_t region = 0;
        tVector3d closest;
        const auto* slot = m_Tree.FindClosest(m_Path, points[indices[k]], d, region, closest, m_Hint);
        if (slot)
            m_Hint = *slot;
        distances[k] = slot ? d : NotFound;
    }
}

bool cPointRunSearch::SearchTogether(std::span<const tVector3f> points, std::span<const std::uint32_t> indices,
                                     double radius, std::span<double> distances, std::size_t& fitting)
{
    fitting = 0;
    const stSpread spread = SpreadOf(points, indices);
    if (!std::isfinite(spread.radius))
        return false;
    const double slack = SlackOf(spread);

    // A face strictly nearer than the radius to any point lies within the radius and the spread of
    // the centre.
    double d = Widened(radius + spread.radius, slack);
    std::uint8_t region = 0;
    tVector3d closest;
    const auto* slot = m_Tree.FindClosest(m_Path, spread.centre, d, region, closest, m_Hint);
    if (!slot)
    {
        std::fill(distances.begin(), distances.end(), NotFound);
        m_Shared += indices.size();
        return true;
    }
    m_Hint = *slot;
    const double nearest = std::fabs(d);
    if (spread.radius > kSpreadShare * nearest)
    {
        // A scan's points spread about in proportion to their count.
        fitting = static_cast<std::size_t>(double(indices.size()) * kSpreadShare * nearest / spread.radius);
        return false;
    }
    // Every point has the centre's nearest face within that distance and the spread, so its own
    // nearest face lies within that and the spread again of the centre.
    Gather(spread.centre, Widened(std::min(radius, Widened(nearest, slack) + spread.radius) + spread.radius, slack),
           spread.radius);

    // The same for a few neighbours at a time, on the faces gathered: a bound grows no faster
    // than the point moves.
    for (std::size_t first = 0; first < indices.size(); first += kNeighbours)
    {
        const auto few = indices.subspan(first, std::min(kNeighbours, indices.size() - first));
        const auto out = distances.subspan(first, few.size());
        const stSpread around = SpreadOf(points, few);
        const double aroundSlack = SlackOf(around);
        const double upper = Nearest(m_Gathered, around.centre, Widened(radius + around.radius, aroundSlack));
        if (upper == NotFound)
        {
            std::fill(out.begin(), out.end(), NotFound);
            continue;
        }
        const double keep =
            Widened(std::min(radius, Widened(std::fabs(upper), aroundSlack) + around.radius) + around.radius,
                    aroundSlack) +
            2.0 * m_BoundSlack;
        const float keepSquared = facesearch::FloatReach(keep * keep);
        m_Kept.Clear();
        for (std::size_t k = 0; k < m_Gathered.faces.size(); ++k)
            if (m_Bounds[k] <= keepSquared)
                m_Kept.AddFrom(m_Gathered, k);
        m_Kept.Close();
        for (std::size_t k = 0; k < few.size(); ++k)
            out[k] = Nearest(m_Kept, points[few[k]], radius);
    }
    m_Shared += indices.size();
    return true;
}

void cPointRunSearch::Gather(const tVector3f& centre, double reach, double spread)
{
    m_Collected.clear();
    m_Tree.CollectFacesNear(tVector3d(centre), reach, m_Collected, m_Marks);
    m_Gathered.Clear();
    double largestFace = 0;
    for (const cInspectionFace* face : m_Collected)
    {
        m_Gathered.Add(*face, stFaceBound(*face), face->box.min, face->box.max);
        largestFace = std::max(largestFace, double((face->box.max - face->box.min).Length()));
    }
    m_Gathered.Close();
    // The float normals are off by a few units in their last place, and a point reads a bound at
    // most the reach, its spread and a face's size from the face's first corner.
    m_BoundSlack = 48.0 * FLT_EPSILON * (reach + spread + largestFace);
}

void cPointRunSearch::BoundFaces(const stFaceSet& set, const tVector3f& p)
{
    // A face's bound is the larger of its plane and sides' and its box's: beyond a corner of a
    // sliver its sides bound little.
    m_Bounds.resize(4 * set.bounds.size());
    const tFloat4 px = Lanes(p.x), py = Lanes(p.y), pz = Lanes(p.z);
    for (std::size_t g = 0; g < set.bounds.size(); ++g)
    {
        float* bounds = &m_Bounds[4 * g];
        SquaredLowerBounds(set.bounds[g], px, py, pz, bounds);
        const stFaceSet::stBoxGroup& box = set.boxes[g];
        const tFloat4 outside = facesearch::SquaredOutside(px, box.low[0], box.high[0]) +
                                facesearch::SquaredOutside(py, box.low[1], box.high[1]) +
                                facesearch::SquaredOutside(pz, box.low[2], box.high[2]);
        _mm_storeu_ps(bounds, _mm_max_ps(_mm_loadu_ps(bounds), outside));
    }
}

double cPointRunSearch::Nearest(const stFaceSet& set, const tVector3f& p, double radius)
{
    if (set.faces.empty())
        return NotFound;
    BoundFaces(set, p);
    const double slack = facesearch::Slack(tVector3d(p));
    double best = radius, answer = NotFound;
    // A face measures strictly nearer than best only when its bound lies within that and the
    // rounding of the measure and of the bound.
    const auto reachOf = [&](double d) {
        const double r = std::sqrt(facesearch::Reach(d, slack)) + m_BoundSlack;
        return facesearch::FloatReach(r * r);
    };
    float reach = reachOf(best);
    const auto measure = [&](const cInspectionFace& face) {
        std::uint8_t region = 0;
        tVector3d closest;
        const double d = PointToTriangleComparator::Distance(p, face.corners[0], face.corners[1], face.corners[2],
                                                             face.normal, best, region, closest);
        if (!(std::fabs(d) < best))
            return;
        best = std::fabs(d);
        answer = d;
        reach = reachOf(best);
        m_Hint = &face;
    };
    // The face nearest the point before, measured first, mostly leaves the others bounded away.
    const cInspectionFace* hint = m_Hint;
    if (hint)
        measure(*hint);
    for (std::size_t k = 0; k < set.faces.size(); ++k)
        if (m_Bounds[k] <= reach && set.faces[k] != hint)
            measure(*set.faces[k]);
    return answer;
}
