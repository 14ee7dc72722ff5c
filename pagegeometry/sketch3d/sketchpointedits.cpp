/*
 * Edits a sketch through list positions: a grab records primitive and point indices, which
 * GrabbedPoint later turns back into references, so the sketch must keep its order and sizes
 * between the two. The curve search works in pixels and yields a segment index, which
 * InsertSplinePoint uses to place a new point in the spline's own list. Inserting changes only
 * that list and deleting only removes entries and points; the displayed polyline is not rebuilt
 * here.
 */
#include "pagegeometry/sketch3d/sketchpointedits.h"

#include <algorithm>
#include <cfloat>

#include "polylines/undefinedpoint.h"

void CollectOwnSnapPoints(const std::vector<cPrimitive>& sketch, std::vector<tVector3d>& points)
{
    points.clear();
    for (const cPrimitive& entry : sketch)
    {
        if (entry.type == cPrimitive::TypePoint)
            points.push_back(entry.vertex[0].GetPosition());
        else if (entry.type == cPrimitive::TypeSpline)
            for (const tVertex<double>& p : entry.points)
                points.push_back(p.GetPosition());
    }
}

std::int32_t FindSplineIndex(const std::vector<cPrimitive>& sketch, std::int32_t ordinal)
{
    if (ordinal < 0)
        return -1;
    for (std::size_t i = 0; i < sketch.size(); ++i)
        if (sketch[i].type == cPrimitive::TypeSpline && ordinal-- == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

void GrabPointsAt(const std::vector<cPrimitive>& sketch, const tVector3d& snap, stPointEditState& state)
{
    ResetPointEditState(state);
    if (IsUndefinedPoint(snap))
        return;
    // Squaring the tolerance gives 1e-8, to be compared with squared lengths. Several points can
    // pass, so coincident points of different primitives are grabbed and recorded together, each
    // with its depth left at 0.
    constexpr double limit = stSketchEditTolerances::Grab * stSketchEditTolerances::Grab;
    auto near = [&](const tVertex<double>& p) { return (p.GetPosition() - snap).LengthSquared() < limit; };
    for (std::size_t i = 0; i < sketch.size(); ++i)
    {
        const cPrimitive& entry = sketch[i];
        const auto index = static_cast<std::int32_t>(i);
        if (entry.type == cPrimitive::TypePoint && near(entry.vertex[0]))
            state.entries.push_back({index, 0, 0.0});
        else if (entry.type == cPrimitive::TypeSpline)
            for (std::size_t j = 0; j < entry.points.size(); ++j)
                if (near(entry.points[j]))
                    state.entries.push_back({index, static_cast<std::int32_t>(j), 0.0});
    }
}

tVertex<double>& GrabbedPoint(std::vector<cPrimitive>& sketch, const stPointEditEntry& entry)
{
    // The indices are used unchecked, so the entry must come from this sketch in its present
    // state. The reference returned ends its life when the sketch or the spline's point list
    // reallocates.
    cPrimitive& primitive = sketch[static_cast<std::size_t>(entry.primitive)];
    return primitive.type == cPrimitive::TypeSpline ? primitive.points[static_cast<std::size_t>(entry.point)]
                                                    : primitive.vertex[0];
}

tVector3d PointAtViewDepth(const tMatrix34d& view, const tVector3d& viewPlanePoint, double depth)
{
    // Moving along the view's z axis keeps the point's x and y in the view, so a dragged point
    // follows the cursor without changing its depth.
    tVector3d inView = view.TransformPoint(viewPlanePoint);
    inView.z = depth;
    return view.TransformPointInverse(inView);
}

std::int32_t FindNearestSegmentOnScreen(const tPolyline<tVertex<double>>& polyline, stPixel cursor,
                                        const tScreenProjector& project, double tolerance, tVector3d* point)
{
    // The limit shrinks to the best distance so far, so a later segment must be strictly nearer to
    // replace it. Without a positive tolerance it starts at FLT_MAX and the nearest segment is
    // taken at whatever distance.
    double limit = tolerance > 0.0 ? tolerance : FLT_MAX;
    std::int32_t index = -1;
    const tVector3f c(float(cursor.x), float(cursor.y), 0.0f);
    tVector3f foundA, foundB;
    const auto& v = polyline.vertices;
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
    {
        const stPixel pa = project(v[i].GetPosition()), pb = project(v[i + 1].GetPosition());
        const tVector3f a(float(pa.x), float(pa.y), 0.0f), b(float(pb.x), float(pb.y), 0.0f);
        double closest[3], distance = 0.0;
        ClosestPointOnSegment(c, a, b, closest, distance);
        if (distance < limit)
        {
            limit = distance;
            index = static_cast<std::int32_t>(i);
            foundA = a;
            foundB = b;
        }
    }
    if (!point)
        return index;
    SetUndefinedPoint(*point);
    // A tolerance of zero or less fails this test even when a segment was found, so the index is
    // returned while the point stays undefined.
    if (index >= 0 && limit < tolerance)
    {
        double closest[3], distance = 0.0;
        // The parameter comes back unclamped and has to be limited to the segment before it is
        // applied to the 3D ends. A cursor beyond the second end with t = 1.3 gives that end
        // itself, and t = 0.25 gives the point a quarter of the way along.
        const double t = std::clamp(ClosestPointOnSegment(c, foundA, foundB, closest, distance), 0.0, 1.0);
        const tVector3d a = v[static_cast<std::size_t>(index)].GetPosition();
        *point = a + (v[static_cast<std::size_t>(index) + 1].GetPosition() - a) * t;
    }
    return index;
}

bool HasSplinePointNear(const cPrimitive& spline, const tVector3d& p)
{
    return std::any_of(spline.points.begin(), spline.points.end(), [&](const tVertex<double>& q) {
        return (q.GetPosition() - p).Length() < stSketchEditTolerances::Insert;
    });
}

bool InsertSplinePoint(cPrimitive& spline, std::int32_t hoveredSegment, const tVector3d& p)
{
    if (spline.polyline.GetCount() == 0)
        return false;
    std::vector<tVertex<double>> points;
    points.reserve(spline.points.size() + 1);
    bool inserted = false;
    for (const tVertex<double>& q : spline.points)
    {
        // Each spline point is located on the curve by its nearest vertex. If the points lie at
        // vertices 0, 10 and 20 and segment 12 is hovered, 12 is below neither 0 nor 10 but is
        // below 20, so p goes in before the third point. A point at the hovered segment's own
        // start vertex stays ahead of p.
        std::int32_t nearest = -1;
        FindNearestPolylinePoint(spline.polyline, q.GetPosition(), -1, nearest);
        if (!inserted && hoveredSegment < nearest)
        {
            points.emplace_back(p);
            inserted = true;
        }
        points.push_back(q);
    }
    spline.points = std::move(points);
    return true;
}

std::vector<std::size_t> DeleteSelectedSketchPoints(std::vector<cPrimitive>& sketch)
{
    std::vector<cPrimitive> kept;
    std::vector<std::size_t> rebuilt;
    kept.reserve(sketch.size());
    for (cPrimitive& entry : sketch)
    {
        if (entry.type == cPrimitive::TypePoint)
        {
            if (!entry.flag[0])
                kept.push_back(std::move(entry));
            continue;
        }
        if (entry.type != cPrimitive::TypeSpline)
        {
            kept.push_back(std::move(entry));
            continue;
        }
        const auto before = entry.points.size();
        std::erase_if(entry.points, [](const tVertex<double>& p) { return p.IsSelected(); });
        if (entry.points.size() < 2)
            continue;
        // The index is taken before the push, so it refers to the shortened list the caller gets
        // back. With a selected point primitive followed by a spline that loses one of four
        // points, the spline moves to position 0 and 0 is reported.
        if (entry.points.size() != before)
            rebuilt.push_back(kept.size());
        kept.push_back(std::move(entry));
    }
    sketch = std::move(kept);
    return rebuilt;
}
