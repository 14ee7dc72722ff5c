#include "polylines/outline/outlineclipping.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <tuple>
#include <utility>

#include "polylines/edgechaining.h"
#include "polylines/geometryutilities.h"
#include "polylines/polylineoperations.h"

namespace
{
constexpr double Epsilon = FLT_EPSILON;
constexpr double BarycentricMargin = 0.001;
constexpr double AlongSideDistance = 1e-5;
constexpr double NegligibleSplit = 0.001;

tVector3d Point(const cPointCloud& points, std::uint32_t i) { return tVector3d(points.GetVertex(i)->GetPosition()); }

double EdgeLength(const cPointCloud& points, const stEdgePair& e)
{
    return (Point(points, e.second) - Point(points, e.first)).Length();
}

// The closest points of two lines unless they are parallel within float rounding: the test is
// of the angle between them, so small and large triangles are told apart alike.
bool ClosestPointsOfCrossingLines(const tVector3d& p1, const tVector3d& d1, const tVector3d& p2, const tVector3d& d2,
                                  tVector3d& q1, tVector3d& q2)
{
    return ClosestPointsOfTwoLines(p1, d1, p2, d2, q1, q2, Epsilon * d1.LengthSquared() * d2.LengthSquared());
}

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

stEdgePair MakePiece(std::uint32_t first, std::uint32_t second, std::uint64_t passes)
{
    stEdgePair e;
    e.payload = passes;
    e.first = first;
    e.second = second;
    e.tag = 255;
    e.inUse = 1;
    return e;
}

// The side of the triangle that the edge runs along (parallel, within AlongSideDistance of its
// line), or -1. Such a triangle alone never hides the edge: it is the silhouette of its own sides.
int SideAlongEdge(const tVector3d& a, const tVector3d& b, const PointerTo2DTriangleComparator::cInspectionElement& t)
{
    for (int k = 0; k < 3; ++k)
    {
        const tVector3d s0(t.corners[k]), s1(t.corners[(k + 1) % 3]);
        tVector3d q1, q2;
        if (ClosestPointsOfCrossingLines(a, b - a, s0, s1 - s0, q1, q2))
            continue;
        const tVector3d side = s1 - s0;
        const double lengthSquared = side.LengthSquared();
        double d = 0.0;
        if (lengthSquared > Epsilon)
        {
            const tVector3d w = a - s0;
            const double cross = side.x * w.y - side.y * w.x;
            d = std::abs(cross) / std::sqrt(lengthSquared);
        }
        if (d < AlongSideDistance)
            return k;
    }
    return -1;
}
} // namespace

bool SegmentTouchesRectangle2D(double x0, double y0, double x1, double y1, double cx, double cy, double hx, double hy,
                               double tolerance)
{
    const double xmin = cx - hx, xmax = cx + hx, ymin = cy - hy, ymax = cy + hy;
    if ((x0 < xmin && x1 < xmin) || (x0 > xmax && x1 > xmax) || (y0 < ymin && y1 < ymin) || (y0 > ymax && y1 > ymax))
        return false;
    if ((Within(x0, xmin, xmax) && Within(y0, ymin, ymax)) || (Within(x1, xmin, xmax) && Within(y1, ymin, ymax)))
        return true;
    if (std::abs(y0 - y1) <= tolerance)
        return Within(y0, ymin, ymax) || Within(y1, ymin, ymax);
    if (std::abs(x0 - x1) <= tolerance)
        return Within(x0, xmin, xmax) || Within(x1, xmin, xmax);
    const double slope = (y1 - y0) / (x1 - x0);
    const auto xAt = [&](double y) { return x0 + (y - y0) / slope; };
    const auto yAt = [&](double x) { return y0 + (x - x0) * slope; };
    return Within(xAt(ymin), xmin, xmax) || Within(xAt(ymax), xmin, xmax) || Within(yAt(xmin), ymin, ymax) ||
           Within(yAt(xmax), ymin, ymax);
}

bool PointInTriangle2D(double x, double y, const tVector3f& a, const tVector3f& b, const tVector3f& c, double eps)
{
    const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
    const double acx = double(c.x) - a.x, acy = double(c.y) - a.y;
    const double det = acy * abx - aby * acx;
    if (!(std::abs(det) > FLT_EPSILON * std::hypot(abx, aby) * std::hypot(acx, acy)))
        return false;
    const double u = ((double(c.y) - a.y) * (x - a.x) - (y - a.y) * (double(c.x) - a.x)) / det;
    const double v = ((y - a.y) * (double(b.x) - a.x) - (double(b.y) - a.y) * (x - a.x)) / det;
    const auto inside = [eps](double w) { return w > -eps && w < 1.0 + eps; };
    return inside(u) && inside(v) && inside(u + v);
}

namespace
{
using tCandidates = std::vector<const PointerTo2DTriangleComparator::cInspectionElement*>;
using tRuns = std::vector<std::pair<double, double>>;

// The stretch of an edge a-b (parameters along it) under a side of a triangle, and on which side
// of the edge's line the triangle lies.
struct stSideCover
{
    double from, to;
    bool left;
};

// The projected triangles near a-b that may hide part of it: those that cross it, and those with
// a side under it, which hide it only together with one on the other side of that side.
struct stCovering
{
    tCandidates crossing;
    std::vector<stSideCover> along;
};

stCovering CoveringCandidates(const tVector3d& a, const tVector3d& b, const tVertex<float>& va,
                              const tVertex<float>& vb, const tOutlineTriangleTree& tree)
{
    tAlignedBBox<float> query;
    query.Reset();
    query.AddPoint(va.GetPosition());
    query.AddPoint(vb.GetPosition());
    tCandidates candidates;
    tree.CollectElements(query, candidates);
    const tVector3d ab = b - a;
    const double lengthSquared = ab.LengthSquared();
    stCovering covering;
    for (const PointerTo2DTriangleComparator::cInspectionElement* t : candidates)
    {
        const tAlignedBBox<float>& box = t->box;
        if (!SegmentTouchesRectangle2D(a.x, a.y, b.x, b.y, (double(box.min.x) + box.max.x) * 0.5,
                                       (double(box.min.y) + box.max.y) * 0.5, (double(box.max.x) - box.min.x) * 0.5,
                                       (double(box.max.y) - box.min.y) * 0.5, Epsilon))
            continue;
        const int k = SideAlongEdge(a, b, *t);
        if (k < 0)
        {
            covering.crossing.push_back(t);
            continue;
        }
        if (!(lengthSquared > 0.0))
            continue;
        const double u0 = (tVector3d(t->corners[k]) - a).Dot(ab) / lengthSquared;
        const double u1 = (tVector3d(t->corners[(k + 1) % 3]) - a).Dot(ab) / lengthSquared;
        const tVector3d c = tVector3d(t->corners[(k + 2) % 3]) - a;
        covering.along.push_back({std::min(u0, u1), std::max(u0, u1), ab.x * c.y - ab.y * c.x > 0.0});
    }
    return covering;
}

// The runs of [0, 1] covered on one side of the edge's line; runs less than gap apart merge.
tRuns CoveredRuns(const std::vector<stSideCover>& along, bool left, double gap)
{
    tRuns runs;
    for (const stSideCover& s : along)
        if (s.left == left && s.to > 0.0 && s.from < 1.0)
            runs.emplace_back(std::max(s.from, 0.0), std::min(s.to, 1.0));
    std::sort(runs.begin(), runs.end());
    tRuns merged;
    for (const auto& run : runs)
        if (!merged.empty() && run.first <= merged.back().second + gap)
            merged.back().second = std::max(merged.back().second, run.second);
        else
            merged.push_back(run);
    return merged;
}

// The runs of the edge, longer than gap, that triangles with a side under it cover from both
// sides of its line: there the surface goes on across the edge, which is hidden.
tRuns CoveredFromBothSides(const std::vector<stSideCover>& along, double gap)
{
    const tRuns left = CoveredRuns(along, true, gap), right = CoveredRuns(along, false, gap);
    tRuns both;
    for (std::size_t i = 0, j = 0; i < left.size() && j < right.size();)
    {
        const double from = std::max(left[i].first, right[j].first);
        const double to = std::min(left[i].second, right[j].second);
        if (to - from > gap)
            both.emplace_back(from, to);
        if (left[i].second < right[j].second)
            ++i;
        else
            ++j;
    }
    return both;
}

bool CoveredBy(const tVector3d& p, const PointerTo2DTriangleComparator::cInspectionElement& t)
{
    return PointInTriangle2D(p.x, p.y, t.corners[0], t.corners[1], t.corners[2], BarycentricMargin);
}
} // namespace

bool ClipOutlineEdge(const stEdgePair& edge, std::vector<stEdgePair>& pieces, cPointCloud& points,
                     const tOutlineTriangleTree& tree)
{
    const tVector3d a = Point(points, edge.first), b = Point(points, edge.second);
    const std::uint64_t passes = edge.payload + 1;
    const stCovering covering =
        CoveringCandidates(a, b, *points.GetVertex(edge.first), *points.GetVertex(edge.second), tree);
    const double length = (b - a).Length();
    if (length > 0.0)
    {
        // Under a shared side: hidden as a whole, or split at the first end of the covered run.
        const double gap = SplitWeldTolerance / length;
        const tRuns both = CoveredFromBothSides(covering.along, gap);
        if (!both.empty())
        {
            if (both.front().first <= gap && both.front().second >= 1.0 - gap)
                return true;
            const double u = both.front().first > gap ? both.front().first : both.front().second;
            const tVector3d p = a + (b - a) * u;
            if (const tVertex<float>* split = points.AddVertex(p.x, p.y, 0.0, false, 0.0f))
            {
                pieces.push_back(MakePiece(edge.first, split->index, passes));
                pieces.push_back(MakePiece(split->index, edge.second, passes));
                return true;
            }
        }
    }
    for (const PointerTo2DTriangleComparator::cInspectionElement* t : covering.crossing)
    {
        const bool aIn = CoveredBy(a, *t);
        const bool bIn = CoveredBy(b, *t);
        if (aIn && bIn)
            return true;
        for (int k = 0; k < 3; ++k)
        {
            const tVector3d s0(t->corners[k]), s1(t->corners[(k + 1) % 3]);
            tVector3d p, q;
            if (!ClosestPointsOfCrossingLines(a, b - a, s0, s1 - s0, p, q))
                continue;
            if ((p - a).Dot(p - b) > 0.0 || (q - s0).Dot(q - s1) > 0.0)
                continue;
            // The split point welds to the edge's own ends only: welding it to the points of other
            // edges would make the result depend on which edges share the bucket.
            if ((p - a).Length() <= SplitWeldTolerance || (p - b).Length() <= SplitWeldTolerance)
                continue;
            const tVertex<float>* split = points.AddVertex(p.x, p.y, 0.0, false, 0.0f);
            if (!split)
                continue;
            const std::uint32_t v = split->index;
            const tVector3d w(split->GetPosition());
            if ((w - a).Dot(w - b) >= -Epsilon)
                continue;
            const bool pIn = CoveredBy(p, *t);
            if (!(aIn && pIn))
                pieces.push_back(MakePiece(edge.first, v, passes));
            if (!(bIn && pIn))
                pieces.push_back(MakePiece(v, edge.second, passes));
            return true;
        }
    }
    return false;
}

void ResolveOutlineEdge(const stEdgePair& edge, std::vector<stEdgePair>& final, cPointCloud& points,
                        const tOutlineTriangleTree& tree)
{
    const tVector3d a = Point(points, edge.first), b = Point(points, edge.second);
    const tVector3d ab = b - a;
    const double lengthSquared = ab.LengthSquared();
    if (!(lengthSquared > 0.0))
        return;
    const stCovering covering =
        CoveringCandidates(a, b, *points.GetVertex(edge.first), *points.GetVertex(edge.second), tree);
    const tRuns both = CoveredFromBothSides(covering.along, 0.0);
    // Every crossing with a side of a covering triangle and every end of a side under the edge,
    // as a parameter along a-b: between two neighbouring cuts the edge is inside or outside each
    // triangle as a whole.
    std::vector<double> cuts = {0.0, 1.0};
    for (const stSideCover& s : covering.along)
        for (const double u : {s.from, s.to})
            if (u > 0.0 && u < 1.0)
                cuts.push_back(u);
    for (const PointerTo2DTriangleComparator::cInspectionElement* t : covering.crossing)
        for (int k = 0; k < 3; ++k)
        {
            const tVector3d s0(t->corners[k]), s1(t->corners[(k + 1) % 3]);
            tVector3d p, q;
            if (!ClosestPointsOfCrossingLines(a, ab, s0, s1 - s0, p, q))
                continue;
            if ((p - a).Dot(p - b) > 0.0 || (q - s0).Dot(q - s1) > 0.0)
                continue;
            cuts.push_back(std::clamp((p - a).Dot(ab) / lengthSquared, 0.0, 1.0));
        }
    std::sort(cuts.begin(), cuts.end());
    const double length = std::sqrt(lengthSquared);
    const auto at = [&](double u) { return a + ab * u; };
    // The end of a visible run: the edge's own end or a new point, welded to the own ends.
    const auto runEnd = [&](double u) -> std::uint32_t {
        if (u * length <= SplitWeldTolerance)
            return edge.first;
        if ((1.0 - u) * length <= SplitWeldTolerance)
            return edge.second;
        const tVector3d p = at(u);
        const tVertex<float>* v = points.AddVertex(p.x, p.y, 0.0, false, 0.0f);
        return v ? v->index : edge.first;
    };
    double runStart = -1.0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
    {
        if ((cuts[i + 1] - cuts[i]) * length <= 0.0)
            continue;
        const double u = 0.5 * (cuts[i] + cuts[i + 1]);
        const tVector3d mid = at(u);
        const bool hidden =
            std::any_of(both.begin(), both.end(), [u](const auto& run) { return run.first <= u && u <= run.second; }) ||
            std::any_of(covering.crossing.begin(), covering.crossing.end(),
                        [&](const auto* t) { return CoveredBy(mid, *t); });
        if (!hidden && runStart < 0.0)
            runStart = cuts[i];
        if (hidden && runStart >= 0.0)
        {
            const std::uint32_t first = runEnd(runStart), second = runEnd(cuts[i]);
            if (first != second)
                final.push_back(MakePiece(first, second, edge.payload));
            runStart = -1.0;
        }
    }
    if (runStart >= 0.0)
    {
        const std::uint32_t first = runEnd(runStart), second = edge.second;
        if (first != second)
            final.push_back(MakePiece(first, second, edge.payload));
    }
}

void RefineOutlineEdges(const std::vector<stEdgePair>& source, std::vector<stEdgePair>& final,
                        std::vector<stEdgePair>& pieces, cPointCloud& points, const tOutlineTriangleTree& tree)
{
    for (const stEdgePair& e : source)
    {
        if (e.payload >= MaximumClipPasses)
        {
            ResolveOutlineEdge(e, final, points, tree);
            continue;
        }
        const std::size_t before = pieces.size();
        if (!ClipOutlineEdge(e, pieces, points, tree))
        {
            final.push_back(e);
            continue;
        }
        if (pieces.size() == before + 1 &&
            std::abs(EdgeLength(points, e) - EdgeLength(points, pieces.back())) < NegligibleSplit)
        {
            pieces.pop_back();
            final.push_back(e);
        }
    }
}

void RefineOutlineBucket(stOutlineBucket& bucket, const tOutlineTriangleTree& tree)
{
    std::vector<stEdgePair>* source = &bucket.candidates;
    std::vector<stEdgePair>* target = &bucket.pieces;
    for (;;)
    {
        target->clear();
        RefineOutlineEdges(*source, bucket.final, *target, bucket.points, tree);
        if (target->empty())
            break;
        std::swap(source, target);
    }
}

namespace
{
struct stVisibleSegment
{
    tVector3f from, to;

    auto Key() const { return std::tuple(from.x, from.y, to.x, to.y); }
};

bool Before(const tVector3f& p, const tVector3f& q) { return std::tuple(p.x, p.y) < std::tuple(q.x, q.y); }
} // namespace

void ChainOutlineEdges(const std::vector<stOutlineBucket>& buckets, const tMatrix34d& frame,
                       tOutlinePolylineCollection& out)
{
    // Each visible edge by its end positions, lower end first, in the order of those positions:
    // the same set of edges gives the same welding and chaining however it was dealt out.
    std::vector<stVisibleSegment> segments;
    for (const stOutlineBucket& bucket : buckets)
        for (const stEdgePair& e : bucket.final)
        {
            const tVector3f p = bucket.points.GetVertexConst(e.first)->GetPosition();
            const tVector3f q = bucket.points.GetVertexConst(e.second)->GetPosition();
            segments.push_back(Before(q, p) ? stVisibleSegment{q, p} : stVisibleSegment{p, q});
        }
    std::sort(segments.begin(), segments.end(),
              [](const stVisibleSegment& a, const stVisibleSegment& b) { return a.Key() < b.Key(); });
    segments.erase(std::unique(segments.begin(), segments.end(),
                               [](const stVisibleSegment& a, const stVisibleSegment& b) { return a.Key() == b.Key(); }),
                   segments.end());

    // Ends within the split tolerance weld, so a contour goes on where one edge's visible piece
    // ends under a side and the piece of the edge along that side begins.
    cPointCloud points;
    points.BeginVertexMerging();
    cEdgeCollection edges;
    for (const stVisibleSegment& s : segments)
    {
        const tVertex<float>* a = points.AddVertex(s.from.x, s.from.y, 0.0f, true, float(SplitWeldTolerance));
        const tVertex<float>* b = points.AddVertex(s.to.x, s.to.y, 0.0f, true, float(SplitWeldTolerance));
        if (!a || !b || a == b || edges.Find(b->index, a->index))
            continue;
        edges.AddEdge(a->index, b->index);
    }
    tOutlinePolyline chain;
    cArrivingEdges arriving(edges);
    while (ChainUndirectedEdges(edges, points, chain, frame, &arriving))
    {
        if (chain.GetCount() >= 2)
        {
            chain.SetFrame(frame);
            out.Add(chain);
        }
        ClearPolyline(chain);
        chain.active = 1;
    }
}
