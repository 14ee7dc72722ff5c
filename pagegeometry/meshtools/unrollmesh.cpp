/*
 * Lays a scan flat by taking each vertex into the cylinder's frame, reading off its angle, axial
 * position and distance from the axis, and writing these as plane coordinates. A first pass
 * computes all positions and the smallest axial value, which must be known before the first vertex
 * is added. Triangles are then joined by vertex number, leaving out those that span the cut.
 */
#include "pagegeometry/meshtools/unrollmesh.h"

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;

// One vertex laid flat, its x not yet shifted to start at 0, with the quarter turn (0 to 3) its
// angle falls in.
struct stUnrolled
{
    tVector3d position;
    int quarter;
};

// With radius 10, a point at (0, 12, 5) in the cylinder's frame has angle pi/2 and quarter 1, and
// goes to (5, -15.7, 2).
stUnrolled UnrollPoint(const tMatrix34d& toCylinder, const tVertex<float>& v, double radius)
{
    const tVector3d p = toCylinder.TransformPoint(tVector3d(v.x, v.y, v.z));
    double angle = std::atan2(p.y, p.x);
    // atan2 gives -pi to pi; the negative half moves up, so -90 degrees becomes 270 and the cut
    // lies at angle 0.
    if (angle < 0)
        angle += kTwoPi;
    const int quarter = static_cast<int>(angle / kQuarterTurn);
    // A tiny negative angle plus 2 pi can round to a full turn and give quarter 4, hence the cap
    // at 3.
    return {tVector3d(p.z, -angle * radius, std::hypot(p.x, p.y) - radius), quarter > 3 ? 3 : quarter};
}

// Corners at 350 and 10 degrees fall in quarters 3 and 0 and mark a crossing; corners at 80 and
// 100 degrees fall in 0 and 1 and do not.
bool CrossesCut(const cMeshTriangle& t, const std::vector<stUnrolled>& unrolled)
{
    bool first = false, last = false;
    for (const tVertex<float>* corner : t.corners)
    {
        const int quarter = unrolled[corner->index].quarter;
        first = first || quarter == 0;
        last = last || quarter == 3;
    }
    return first && last;
}

} // namespace

tMatrix34d UnrollFrame(const stUnrollCylinder& cylinder)
{
    tVector3d direction = cylinder.direction;
    direction.Normalize();
    tVector3f hint(0.0f, 1.0f, 0.0f);
    // The hint must not run along the axis, or it would give no X direction. An axis along -Z
    // differs from +Z by length 2 and so takes the least aligned axis.
    if ((direction - tVector3d(0.0, 0.0, 1.0)).Length() >= FLT_EPSILON)
    {
        const int axis = GetLeastAlignedAxis(direction);
        hint = tVector3f(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    }
    tMatrix34d frame;
    BuildFrameFromDirection(frame, cylinder.origin, direction, hint);
    return frame;
}

bool UnrollMesh(cMesh& scan, const stUnrollCylinder& cylinder, cMesh& target)
{
    // Negated comparisons turn away NaN as well, and a zero direction never reaches the
    // normalising.
    if (!(cylinder.radius > 0) || !(cylinder.direction.Length() > DBL_EPSILON))
        return false;
    tMatrix34d toCylinder = UnrollFrame(cylinder);
    // The frame leads from the cylinder's coordinates to the scan's; points need the opposite way.
    toCylinder.Invert();

    scan.IndexVertices();
    const unsigned n = scan.GetVertexCount();
    std::vector<stUnrolled> unrolled(n);
    double smallestZ = DBL_MAX;
    for (unsigned i = 0; i < n; ++i)
    {
        unrolled[i] = UnrollPoint(toCylinder, *scan.GetVertex(i), cylinder.radius);
        // The unrolled x is the axial position. Hidden vertices count too, so showing them later
        // does not shift the strip.
        smallestZ = std::fmin(smallestZ, unrolled[i].position.x);
    }
    target.Reserve(n, scan.GetTriangleCount());
    for (unsigned i = 0; i < n; ++i)
    {
        const tVector3d& p = unrolled[i].position;
        tVertex<float>* added = target.AddVertex(p.x - smallestZ, p.y, p.z, false, 1e-5f);
        if (!added)
            return false;
        const tVertex<float>& v = *scan.GetVertex(i);
        added->SetSelected(v.IsSelected());
        if (v.flags & tVertex<float>::FlagHidden)
            added->flags |= tVertex<float>::FlagHidden;
        added->red = v.red;
        added->green = v.green;
        added->blue = v.blue;
        added->alpha = v.alpha;
    }
    for (unsigned i = 0, count = scan.GetTriangleCount(); i < count; ++i)
    {
        const cMeshTriangle& t = *scan.GetTriangle(i);
        // The corners of a dropped triangle stay in the target, which keeps its vertex numbers
        // equal to the scan's.
        if (CrossesCut(t, unrolled))
            continue;
        cMeshTriangle* added = target.AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index);
        // A refused triangle is just skipped, whereas a missing vertex ends the run, as it would
        // shift the numbers of all that follow.
        if (!added)
            continue;
        SetTriangleEnabled(added, t.IsVisible());
        if (t.IsSelected())
            added->Select();
    }
    // Normals are computed from the flat positions, as the scan's would still point around the
    // cylinder.
    target.FinishMesh(true);
    return true;
}
