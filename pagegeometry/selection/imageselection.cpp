/*
 * Turns a screen area (a painted mask, a rectangle or a lasso) into selected or deselected mesh
 * triangles or cloud points. The mesh paths limited to the visible surface read triangle ids from
 * the pick image, set those triangles as seeds, let GrowOverNeighbours spread from them inside the
 * area and then call CloseSelectionGaps. The select-through paths leave the pick image aside and
 * test projected vertices instead, the lasso with cPolygonRows. The mesh functions return whether
 * the area met a visible triangle, even one already in the wanted state, while the cloud function
 * returns whether a point changed.
 */
#include "pagegeometry/selection/imageselection.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/splitrangebyprocessors.h"
#include "pagegeometry/selection/triangleselection.h"

namespace
{

// Mesh points to view pixels, and the view-facing test of face normals.
class cProjector
{
public:
    explicit cProjector(const stSelectionView& where) : m_Where(where)
    {
        tMatrix34d view;
        where.view.GetMatrix(view);
        // The screen depth of a world direction is its dot product with the third row of R;
        // facing the viewer means pointing towards smaller depth.
        m_Depth = tVector3d(view.At(2, 0), view.At(2, 1), view.At(2, 2));
    }

    // The pixel may lie outside the image, so an area test that reads an image or a mask has to
    // check the range itself.
    stScreenPoint Project(const tVector3f& p) const
    {
        const tVector3f world = m_Where.placement.TransformPoint(p);
        stScreenPoint pixel;
        m_Where.view.WorldToScreen(tVector3d(world), pixel.x, pixel.y);
        return pixel;
    }

    // The dot product is positive for a face turned away. A threshold of 0 still accepts a face
    // seen exactly edge-on, and FLT_EPSILON also one that rounding tips slightly past it.
    bool FacesViewer(const cMeshTriangle& t, double threshold) const
    {
        const tVector3d n = m_Where.placement.RotateVector(tVector3d(t.normal));
        return n.Dot(m_Depth) <= threshold;
    }

private:
    // Held by reference, so the view passed in must outlive the projector.
    const stSelectionView& m_Where;
    tVector3d m_Depth;
};

// Uses plain writes on corners that triangles share, so it belongs to the single-threaded passes;
// the workers of GrowOverNeighbours go through Take instead.
void SetTriangleSelection(cMeshTriangle& t, bool select)
{
    select ? t.Select() : t.Deselect();
    for (tVertex<float>* corner : t.corners)
        corner->SetSelected(select);
}

// The visible triangle a pick-image pixel names, or null.
cMeshTriangle* TriangleAt(cMesh& mesh, const stPickPixels& pick, std::int32_t x, std::int32_t y)
{
    std::uint32_t id = 0;
    // Ids count from 1 and 0 means no triangle: id 1 is triangle 0, and an id equal to the
    // triangle count is the last one. A larger id is refused before it can index past the end.
    if (!ReadPickId(pick, x, y, id) || id == 0 || id > mesh.GetTriangleCount())
        return nullptr;
    cMeshTriangle* t = mesh.GetTriangle(id - 1);
    return t->IsVisible() ? t : nullptr;
}

// A triangle's flag byte, read while other workers may be taking triangles.
std::uint8_t FlagsOf(cMeshTriangle& t)
{
    // A plain read would be a data race with the exchange in Take. Relaxed order is enough,
    // because the answer is a hint that Take checks again.
    return std::atomic_ref<std::uint8_t>(t.flags).load(std::memory_order_relaxed);
}

// Takes the triangle and its corners into the state unless it has it already (from an earlier
// step or another worker); true when this call took it.
bool Take(cMeshTriangle& t, bool select)
{
    std::atomic_ref<std::uint8_t> flags(t.flags);
    std::uint8_t now = flags.load(std::memory_order_relaxed);
    do
    {
        // Runs again after each failed exchange, which reloads the flags into now. If another
        // worker took the triangle meanwhile, this returns false, so a single worker gets to queue
        // it.
        if (((now & cMeshTriangle::FlagSelected) != 0) == select)
            return false;
    } while (!flags.compare_exchange_weak(
        now, std::uint8_t(select ? now | cMeshTriangle::FlagSelected : now & ~cMeshTriangle::FlagSelected),
        std::memory_order_relaxed));
    // Corners need no winner: every worker of one growth sets, or clears, the same bit, so doing
    // it twice or in another order gives the same flags. The atomic operations keep the corner's
    // other bits intact.
    for (tVertex<float>* corner : t.corners)
    {
        std::atomic_ref<std::uint32_t> cornerFlags(corner->flags);
        if (select)
            cornerFlags.fetch_or(tVertex<float>::FlagSelected, std::memory_order_relaxed);
        else
            cornerFlags.fetch_and(~tVertex<float>::FlagSelected, std::memory_order_relaxed);
    }
    return true;
}

// Spreads from the front over neighbours that face the viewer and whose centroid's pixel lies in
// the area. Whether a neighbour is taken depends on that neighbour alone, so the triangles taken
// are the same in any order of visits: each step's front is shared out among the workers.
template <typename InArea>
void GrowOverNeighbours(std::vector<cMeshTriangle*> front, bool select, double facingThreshold,
                        const cProjector& projector, InArea&& inArea)
{
    // Fronts smaller than this are not worth handing out.
    constexpr std::size_t kSharedFront = 4096;
    // One list for each part, indexed by k, lets the workers append without a lock. The parts
    // never exceed ProcessorCount, so k stays in range.
    std::vector<std::vector<cMeshTriangle*>> next(ProcessorCount);
    while (!front.empty())
    {
        const std::uint32_t parts = front.size() < kSharedFront ? 1 : ProcessorCount;
        ParallelForRanges(
            std::uint32_t(front.size()), parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
                for (std::uint32_t i = begin; i < end; ++i)
                    for (cMeshTriangle* m : front[i]->neighbours)
                    {
                        if (!m)
                            continue;
                        // The cheap flag test comes before the projection, and it also stops the
                        // spread at hidden triangles: they are neither taken nor passed through.
                        const std::uint8_t flags = FlagsOf(*m);
                        if ((flags & cMeshTriangle::FlagHidden) ||
                            ((flags & cMeshTriangle::FlagSelected) != 0) == select)
                            continue;
                        if (!projector.FacesViewer(*m, facingThreshold) || !inArea(projector.Project(m->GetCentroid())))
                            continue;
                        // The flags may have changed since they were read above, so the result of
                        // Take decides who queues the triangle. Without it two workers could both
                        // push the same one.
                        if (Take(*m, select))
                            next[k].push_back(m);
                    }
            });
        // The next front holds just the triangles taken in this step. Each has already changed
        // state and cannot be taken again, so the loop ends once a step takes nothing.
        front.clear();
        for (std::vector<cMeshTriangle*>& part : next)
        {
            front.insert(front.end(), part.begin(), part.end());
            part.clear();
        }
    }
}

template <typename Visit>
void ForEachVisibleTriangle(cMesh& mesh, Visit&& visit)
{
    // The view below dereferences the container, so a mesh without one has to leave here.
    if (!mesh.GetTriangleContainer())
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        if (triangles[i].IsVisible())
            visit(triangles[i]);
}

// The polygon's point count without a last point that repeats the first.
std::uint64_t ClosedPointCount(const tPolyline<tVertex<float>>& polygon)
{
    // A square given as five points, the last equal to the first, counts as 4. The edges then run
    // from i to (i + 1) mod n without a zero-length closing edge. The early return keeps a lone
    // point from being compared with itself and dropped.
    std::uint64_t n = polygon.GetCount();
    if (n < 2)
        return n;
    const tVector3f first = polygon[0]->GetPosition();
    const tVector3f last = polygon[std::uint32_t(n - 1)]->GetPosition();
    constexpr double closeEnough = double(0.0001f);
    if (std::fabs(double(first.x) - last.x) <= closeEnough && std::fabs(double(first.y) - last.y) <= closeEnough &&
        std::fabs(double(first.z) - last.z) <= closeEnough)
        --n;
    return n;
}

struct stCrossings
{
    // The winding test also takes in areas the outline circles twice: two upward crossings give
    // count 2, up 2 and down 0, which is inside here though an even-odd fill would leave it out.
    int count = 0, up = 0, down = 0;
    bool IsInside() const { return count % 2 == 1 || up != down; }
};

constexpr double kTiny = 1e-05;

// Small negative values become positive too, so a vertex on the row counts as lying on the
// greater-y side and the product in SpansRow has a clear sign.
double AwayFromZero(double d) { return std::fabs(d) < kTiny ? kTiny : d; }

// Whether edge i (to point (i + 1) mod n) can cross the row y at all.
bool SpansRow(const tPolyline<tVertex<float>>& polygon, std::uint64_t i, std::uint64_t n, double y)
{
    const tVector3f a = polygon[std::uint32_t(i)]->GetPosition();
    const tVector3f b = polygon[std::uint32_t((i + 1) % n)]->GetPosition();
    // For row 5, an edge from y 3 to 5 gives -2 times 1e-05 and spans, while the next one from 5
    // to 8 gives a positive product and does not, so the shared vertex counts once. Rejecting
    // nearly horizontal edges also protects the division in CountCrossing.
    return !(AwayFromZero(a.y - y) * AwayFromZero(b.y - y) > 0.0) && !(std::fabs(double(a.y) - b.y) < kTiny);
}

// Counts edge i when it crosses the row y right of x (within tol).
void CountCrossing(const tPolyline<tVertex<float>>& polygon, std::uint64_t i, std::uint64_t n, double x, double y,
                   double tol, stCrossings& crossings)
{
    const tVector3f a = polygon[std::uint32_t(i)]->GetPosition();
    const tVector3f b = polygon[std::uint32_t((i + 1) % n)]->GetPosition();
    const double ax = a.x - x, bx = b.x - x;
    // An edge with both ends left of x, or less than tol to its right, cannot count as a crossing
    // to the right.
    if (!SpansRow(polygon, i, n, y) || (ax < tol && bx < tol))
        return;
    // The crossing point is worked out only when an end lies at least tol to the left. For the
    // edge (8, 0) to (14, 10) and row 5 it is at 11: x = 10 counts the edge, x = 12 does not.
    if ((ax <= -tol || bx <= -tol) && x > a.x + (y - a.y) * (double(b.x) - a.x) / (double(b.y) - a.y))
        return;
    ++crossings.count;
    if (b.y > a.y)
        ++crossings.up;
    else
        ++crossings.down;
}

// The inside test for points on whole pixel rows: the edges that can cross each row of the
// polygon's span are listed once, so a point costs the few edges of its row, not every edge.
class cPolygonRows
{
public:
    // Keeps a reference to the polygon and edge numbers into it, so the polygon must outlive this
    // object and stay unchanged.
    explicit cPolygonRows(const tPolyline<tVertex<float>>& polygon)
        : m_Polygon(polygon), m_Count(ClosedPointCount(polygon))
    {
        if (m_Count < 3)
            return;
        double low = polygon[0]->y, high = low;
        for (std::uint64_t i = 0; i < m_Count; ++i)
            low = std::min<double>(low, polygon[std::uint32_t(i)]->y),
            high = std::max<double>(high, polygon[std::uint32_t(i)]->y);
        // Leaves a spare row at either end: y from 2 to 5 gives first row 1 and six rows, 1 to 6.
        // No edge can cross a row beyond these.
        m_First = std::int64_t(std::floor(low)) - 1;
        const std::int64_t rows = std::int64_t(std::ceil(high)) + 1 - m_First + 1;
        // Returning with m_Rows empty is the signal on which IsInside falls back to
        // PointInPolygon.
        if (rows <= 0 || rows > kMaxRows)
            return;
        m_Rows.resize(std::size_t(rows));
        for (std::size_t r = 0; r < m_Rows.size(); ++r)
            for (std::uint64_t i = 0; i < m_Count; ++i)
                if (SpansRow(polygon, i, m_Count, double(m_First + std::int64_t(r))))
                    m_Rows[r].push_back(std::uint32_t(i));
    }

    bool IsInside(std::int32_t x, std::int32_t y, double tol) const
    {
        if (m_Count < 3)
            return false;
        if (m_Rows.empty())
            return PointInPolygon(m_Polygon, x, y, tol);
        const std::int64_t r = std::int64_t(y) - m_First;
        if (r < 0 || r >= std::int64_t(m_Rows.size()))
            return false;
        // Counts with the same CountCrossing as PointInPolygon, so both routes give one answer; a
        // change to the rule belongs there.
        stCrossings crossings;
        for (std::uint32_t i : m_Rows[std::size_t(r)])
            CountCrossing(m_Polygon, i, m_Count, x, y, tol, crossings);
        return crossings.IsInside();
    }

private:
    // Taller polygons (points far outside any view) take the plain test.
    static constexpr std::int64_t kMaxRows = 1 << 16;
    const tPolyline<tVertex<float>>& m_Polygon;
    std::uint64_t m_Count;
    std::int64_t m_First = 0;
    std::vector<std::vector<std::uint32_t>> m_Rows;
};

} // namespace

bool SelectUnderMask(cMesh& mesh, const cSelectionMask& mask, bool select, const stSelectionView& where)
{
    if (mask.IsEmpty())
        return false;
    bool hit = false;
    std::vector<cMeshTriangle*> picked;
    // The mask may be larger than the pick image, so the scan is held to both.
    const std::int32_t bottom = std::min(mask.Bottom(), where.pick.height - 1);
    const std::int32_t right = std::min(mask.Right(), where.pick.width - 1);
    for (std::int32_t y = mask.Top(); y <= bottom; ++y)
        for (std::int32_t x = mask.Left(); x <= right; ++x)
        {
            if (!mask.IsSet(x, y))
                continue;
            cMeshTriangle* t = TriangleAt(mesh, where.pick, x, y);
            if (!t)
                continue;
            hit = true;
            // A triangle covering many pixels is queued at its first one, since its state matches
            // from then on. One already in the wanted state counts as a hit but does not seed the
            // growth.
            if (t->IsSelected() != select)
            {
                SetTriangleSelection(*t, select);
                picked.push_back(t);
            }
        }
    const cProjector projector(where);
    const stPickPixels& pick = where.pick;
    // The growth reaches triangles that own no pixel in the pick image, such as those smaller than
    // a pixel. The range check is needed because a centroid can project outside the image.
    GrowOverNeighbours(std::move(picked), select, FLT_EPSILON, projector, [&](stScreenPoint p) {
        return p.x >= 0 && p.y >= 0 && p.x < pick.width && p.y < pick.height && mask.IsSet(p.x, p.y);
    });
    CloseSelectionGaps(mesh, select);
    return hit;
}

bool SelectCloudUnderMask(cVectorPointCloud& cloud, const cSelectionMask& mask, bool select,
                          const tMatrix34d& placement, const cZDWTransformation& view)
{
    if (mask.IsEmpty() || cloud.GetCount() == 0)
        return false;
    std::vector<stRangePair> ranges =
        SplitRangeByProcessors<stRangePair>(cloud.GetCount(), std::max<std::uint32_t>(2, ProcessorCount));
    // Each point belongs to one range and each range has its own counter, so the workers share
    // nothing they write.
    ParallelForEachRange(ranges, [&](stRangePair& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            tVertex<float>& v = cloud.m_Points[i];
            // Points already in the wanted state are skipped before the projection and are not
            // counted.
            if (!v.IsVisible() || v.IsSelected() == select)
                continue;
            const tVector3f world = placement.TransformPoint(v.GetPosition());
            std::int32_t x = 0, y = 0;
            view.WorldToScreen(tVector3d(world), x, y);
            if (mask.IsSet(x, y))
            {
                v.SetSelected(select);
                ++range.sums[0];
            }
        }
    });
    return std::any_of(ranges.begin(), ranges.end(), [](const stRangePair& r) { return r.sums[0] > 0; });
}

bool SelectInRectangle(cMesh& mesh, stScreenPoint corner1, stScreenPoint corner2, bool select, bool selectThrough,
                       const stSelectionView& where)
{
    const std::int32_t x0 = std::min(corner1.x, corner2.x), x1 = std::max(corner1.x, corner2.x);
    const std::int32_t y0 = std::min(corner1.y, corner2.y), y1 = std::max(corner1.y, corner2.y);
    const auto inRectangle = [&](stScreenPoint p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    const cProjector projector(where);
    bool hit = false;
    if (selectThrough)
    {
        // One corner inside is enough, and neither facing nor depth is tested, so far sides are
        // taken as well. The return leaves just the visit of this triangle.
        ForEachVisibleTriangle(mesh, [&](cMeshTriangle& t) {
            for (const tVertex<float>* corner : t.corners)
                if (inRectangle(projector.Project(corner->GetPosition())))
                {
                    hit = true;
                    SetTriangleSelection(t, select);
                    return;
                }
        });
        return hit;
    }
    std::vector<cMeshTriangle*> picked;
    // With corners at y 10 and 20 the rows read are 10 to 19, whereas the columns include both
    // corners. Subtracting in 64 bits keeps y1 - 1 from overflowing.
    const std::int32_t top = std::max(y0, 0),
                       bottom = std::min<std::int64_t>(std::int64_t(y1) - 1, where.pick.height - 1);
    const std::int32_t left = std::max(x0, 0), right = std::min(x1, where.pick.width - 1);
    for (std::int32_t y = top; y <= bottom; ++y)
        for (std::int32_t x = left; x <= right; ++x)
            if (cMeshTriangle* t = TriangleAt(mesh, where.pick, x, y))
            {
                hit = true;
                SetTriangleSelection(*t, select);
                // A triangle is queued once per pixel it owns, even if its state was already
                // right, so here existing selection seeds the growth too. Repeats do no harm,
                // because Take accepts a neighbour once.
                picked.push_back(t);
            }
    GrowOverNeighbours(std::move(picked), select, 0.0, projector, inRectangle);
    CloseSelectionGaps(mesh, select);
    return hit;
}

bool SelectInLasso(cMesh& mesh, const std::vector<stScreenPoint>& points, bool select, bool selectThrough,
                   const stSelectionView& where)
{
    if (points.size() < 3)
        return false;
    if (!selectThrough)
    {
        cSelectionMask mask(where.pick.width, where.pick.height);
        mask.PaintPolygon(points);
        const bool hit = SelectUnderMask(mesh, mask, select, where);
        CloseSelectionGaps(mesh, select);
        return hit;
    }
    tPolyline<tVertex<float>> polygon;
    for (const stScreenPoint& p : points)
        polygon.AddPoint3f(tVector3f(float(p.x), float(p.y), 0.0f));
    // ClosedPointCount drops this repeat again. If the lasso already ended on its first point, a
    // zero-length edge remains, which SpansRow rejects.
    polygon.AddPoint3f(tVector3f(float(points[0].x), float(points[0].y), 0.0f));
    const cProjector projector(where);
    const cPolygonRows rows(polygon);
    const unsigned count = mesh.GetVertexCount();
    if (count > 0)
    {
        const cVertexChunkView vertices(*mesh.GetVertexContainer());
        for (unsigned i = 0; i < count; ++i)
        {
            tVertex<float>& v = vertices[i];
            if (!v.IsVisible())
            {
                // Marks serve as scratch flags for the triangle pass below. A stale mark on a
                // hidden vertex would otherwise pull in its triangles.
                v.ClearMark();
                continue;
            }
            const stScreenPoint p = projector.Project(v.GetPosition());
            v.SetMarkedFlag(rows.IsInside(p.x, p.y, 0.1));
        }
    }
    bool hit = false;
    ForEachVisibleTriangle(mesh, [&](cMeshTriangle& t) {
        // One marked corner is enough to take the triangle.
        if (t.corners[0]->IsMarked() || t.corners[1]->IsMarked() || t.corners[2]->IsMarked())
        {
            hit = true;
            SetTriangleSelection(t, select);
        }
    });
    return hit;
}

bool PointInPolygon(const tPolyline<tVertex<float>>& polygon, double x, double y, double tol)
{
    const std::uint64_t n = ClosedPointCount(polygon);
    if (n < 3)
        return false;
    stCrossings crossings;
    for (std::uint64_t i = 0; i < n; ++i)
        CountCrossing(polygon, i, n, x, y, tol, crossings);
    return crossings.IsInside();
}
