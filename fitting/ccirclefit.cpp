/*
 * Fits a circle to the points the base class holds, in the plane across a coordinate axis, in a
 * given plane or freely in space. A direct estimate comes first (the circumcircle of three active
 * points, a linear least-squares solve for more), and the simplex minimiser then improves it by
 * mean absolute or squared residuals. The active flag and value of each point are the shared
 * state: estimates read the flags, and the rejection methods rewrite them between rounds. Entry
 * points such as Fit, Fit3D and FitRobust reset the flags themselves, while the Estimate and
 * Refine methods work on whatever selection they find. Residuals are distance to the centre minus
 * radius, so points inside the circle give negative values.
 */
#include "fitting/ccirclefit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"
#include "fitting/circumcentre.h"
#include "fitting/cplanefit.h"
#include "fitting/minimizesimplex.h"
#include "fitting/residualstatistics.h"

namespace
{
// Floor for the radius that RefineInAxisPlane returns. The estimates and the refinement in a free
// plane do not apply it.
constexpr double kMinimumAxisPlaneRadius = 0.0001;

// The two coordinates across the axis, in cyclic order, so that u, v and the axis form a
// right-handed triple: axis 1 gives u = 2 and v = 0.
void AxisPlane(int axis, int& u, int& v)
{
    u = (axis + 1) % 3;
    v = (axis + 2) % 3;
}

double Component(const tVector3d& p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); }
void SetComponent(tVector3d& p, int i, double value) { (i == 0 ? p.x : (i == 1 ? p.y : p.z)) = value; }

// The coordinate along the axis is ignored, so points at different heights are measured as if they
// lay in one plane.
double InPlaneDistance(const tVector3d& p, const tVector3d& c, int axis)
{
    int u, v;
    AxisPlane(axis, u, v);
    return std::hypot(Component(p, u) - Component(c, u), Component(p, v) - Component(c, v));
}

// frameCentre must already be in frame coordinates, while p is in world coordinates. Leaving out z
// measures the distance from the line through the centre along the frame's Z.
double InFrameDistance(const tMatrix34d& frame, const tVector3d& p, const tVector3d& frameCentre)
{
    const tVector3d q = frame.TransformPoint(p);
    return std::hypot(q.x - frameCentre.x, q.y - frameCentre.y);
}

// The frame that moves point to the origin and turns direction onto +Z.
tMatrix34d AxisToZFrame(const tVector3d& direction, const tVector3d& point)
{
    tMatrix34d frame;
    MakeAxisToZTransform(frame, direction, point);
    return frame;
}

// Leaves a vector of nearly zero length as it is, because dividing by that length would blow up
// rounding noise or give NaN. Callers must therefore expect a result that is not a unit vector.
void NormalizeGuarded(tVector3d& v)
{
    if (v.Length() >= DBL_EPSILON)
        v.Normalize();
}

struct tAxisPlaneObjective
{
    const cCircleFit* fit;
    int axis;
    int mode;
};

// Residual functions of a point against the circle about centre (in world coordinates) of the
// given radius: in the plane of frame (its z = 0), or in the plane across the axis.
auto InFrame(const tMatrix34d& frame, const tVector3d& centre, double radius)
{
    // The centre is transformed once here instead of once per point. The lambda holds copies, so
    // it stays valid when the frame passed in was a temporary, as in SquaredResiduals.
    const tVector3d fc = frame.TransformPoint(centre);
    return [frame, fc, radius](const tVector3d& p) { return InFrameDistance(frame, p, fc) - radius; };
}

auto InAxisPlane(int axis, const tVector3d& centre, double radius)
{
    return [axis, centre, radius](const tVector3d& p) { return InPlaneDistance(p, centre, axis) - radius; };
}

// The unknowns are the centre's u and v and the radius. The component along the axis needs no
// value, since the in-plane distance never reads it.
double AxisPlaneObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tAxisPlaneObjective*>(context);
    int u, v;
    AxisPlane(o->axis, u, v);
    tVector3d centre;
    SetComponent(centre, u, x[0]);
    SetComponent(centre, v, x[1]);
    // The simplex is free to step to a negative radius. The absolute value makes r and -r the same
    // circle, and the refinements take it again when they read the result.
    const double r = std::fabs(x[2]);
    if (o->mode == cCircleFit::ModeLeastAbsolute)
        return o->fit->GetMeanAbsResidualInAxisPlane(o->axis, centre, r);
    uint64_t count = 0;
    return o->fit->GetSquaredResidualSumInAxisPlane(o->axis, centre, r, count);
}

struct tFrameObjective
{
    const cCircleFit* fit;
    const tMatrix34d* frame;
    int mode;
};

// The unknowns are x and y in the frame and the radius. Holding z at 0 keeps each trial centre in
// the plane of the frame.
double FrameObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tFrameObjective*>(context);
    // The centre is given in frame coordinates; the measures take it in world coordinates.
    const tVector3d centre = o->frame->TransformPointInverse({x[0], x[1], 0.0});
    const double r = std::fabs(x[2]);
    if (o->mode == cCircleFit::ModeLeastAbsolute)
        return o->fit->GetMeanAbsResidual(*o->frame, centre, r);
    uint64_t count = 0;
    return o->fit->GetSquaredResidualSum(*o->frame, centre, r, count);
}

// Fixed normal components clamped to [-1, 1]; a fixed +-1 fixes the other two at 0; otherwise the
// normal is normalised.
void RepairNormal(tVector3d& n, bool fixed[3])
{
    double* c[3] = {&n.x, &n.y, &n.z};
    if (!fixed[0] && !fixed[1] && !fixed[2])
    {
        n.Normalize();
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (!fixed[i])
            continue;
        *c[i] = std::clamp(*c[i], -1.0, 1.0);
        if (std::fabs(*c[i]) == 1.0)
        {
            for (int j = 0; j < 3; ++j)
                if (j != i)
                {
                    *c[j] = 0.0;
                    // Marking the other two as fixed takes them out of the caller's unknowns. With
                    // x held at 1, a normal (1, 0.3, 0.2) becomes (1, 0, 0), and RefineBySimplex
                    // then searches no normal component at all.
                    fixed[j] = true;
                }
        }
        else
        {
            n.Normalize();
        }
    }
}

// A circle of which some values are held and the rest are searched. The flags run normal x, y, z,
// then centre x, y, z, then radius. The vector x of the simplex packs the free ones in that same
// order without gaps, so Build and the packing in RefineBySimplex must change together.
struct tConstrainedCircle
{
    cCircleFit* fit;
    bool fixed[7];
    tVector3d normal, centre;
    double radius;
    tVector3d centroid;

    void Build(const cDenseVector& x, tVector3d& n, tVector3d& c, double& r) const
    {
        uint32_t k = 0;
        n = normal;
        c = centre;
        r = radius;
        double* nc[3] = {&n.x, &n.y, &n.z};
        double* cc[3] = {&c.x, &c.y, &c.z};
        // Free normal components are searched as angles, because a cosine stays within [-1, 1]
        // whatever step the simplex takes.
        for (int i = 0; i < 3; ++i)
            if (!fixed[i])
                *nc[i] = std::cos(x[k++]);
        for (int i = 0; i < 3; ++i)
            if (!fixed[3 + i])
                *cc[i] = x[k++];
        if (!fixed[6])
            r = std::fabs(x[k++]);
        // RepairNormal may set further flags. It gets a copy, since one trial must not change
        // which values are free and so shift the meaning of the later entries of x.
        bool flags[3] = {fixed[0], fixed[1], fixed[2]};
        RepairNormal(n, flags);
    }
};

// This search minimises the mean absolute residual and has no choice of mode. The frame's origin
// at the centroid does not affect the result, as point and centre are shifted alike and their
// difference in z is not measured.
double ConstrainedObjective(const cDenseVector& x, void* context)
{
    auto* o = static_cast<tConstrainedCircle*>(context);
    tVector3d n, c;
    double r = 0.0;
    o->Build(x, n, c, r);
    return StoreResidualsMeanAbs(o->fit->GetPoints(), InFrame(AxisToZFrame(n, o->centroid), c, r));
}
// The directions seen at the smallest and the largest signed angle, both counted from zero.
struct tAngleExtremes
{
    double smallest = 0.0, largest = 0.0;
    tVector3d smallestDir, largestDir;

    void Take(double angle, const tVector3d& d)
    {
        if (angle < smallest)
        {
            smallest = angle;
            smallestDir = d;
        }
        if (angle > largest)
        {
            largest = angle;
            largestDir = d;
        }
    }
};
} // namespace

// Uses all points, whatever was rejected before. When the estimate fails, centre is unchanged but
// radius holds -DBL_MAX.
bool cCircleFit::Fit(int axis, tVector3d& centre, double& radius)
{
    ActivateAllPoints();
    if (!EstimateInAxisPlane(axis, centre, radius))
        return false;
    // The estimate has already succeeded, so there are three points here and the circle passes
    // through them. There is nothing left to minimise.
    if (GetSize() <= 3)
        return true;
    return RefineInAxisPlane(axis, centre, radius, ModeLeastSquares);
}

bool cCircleFit::EstimateInAxisPlane(int axis, tVector3d& centre, double& radius) const
{
    // Stays in place on each failing path below, so a failed estimate can be told by its negative
    // radius as well as by the return value.
    radius = -DBL_MAX;
    if (axis < 0 || axis > 2)
        return false;
    std::vector<tVector3d> active;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
            active.push_back(p.position);
    if (active.size() < 3)
        return false;
    if (active.size() > 3)
        return FitAlgebraicInAxisPlane(axis, centre, radius);
    // Flattening the three points onto the plane through the origin makes their circumcircle the
    // circle of their projections, not the tilted one through the points in space.
    for (tVector3d& p : active)
        SetComponent(p, axis, 0.0);
    tVector3d c;
    if (!CircumCentre(active[0], active[1], active[2], c))
        return false;
    const double r = (c - active[2]).Length();
    // Written as a negation so that a NaN radius is refused too.
    if (!(r > FLT_EPSILON))
        return false;
    SetComponent(c, axis, 0.0);
    centre = c;
    radius = r;
    return true;
}

// Solves du² + dv² = 2a·du + 2b·dv + k for the centre (a, b) and k = r² - a² - b², which is linear
// in the unknowns. The corners (0,0), (2,0), (0,2), (2,2) have centroid (1,1) and give a = b = 0,
// k = 2, hence centre (1,1) and radius √2.
bool cCircleFit::FitAlgebraicInAxisPlane(int axis, tVector3d& centre, double& radius) const
{
    int u, v;
    AxisPlane(axis, u, v);
    // Coordinates are taken relative to the centroid, because squares of large absolute
    // coordinates would cost precision in the normal equations. The centroid is added back to the
    // result.
    const tVector3d c = GetActiveCentroid();
    stNormalEquations system(3);
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            const double du = Component(p.position, u) - Component(c, u);
            const double dv = Component(p.position, v) - Component(c, v);
            const double row[3] = {2.0 * du, 2.0 * dv, 1.0};
            system.AddRow(row, du * du + dv * dv);
        }
    double x[3];
    if (!system.Solve(x, 1e-10))
        return false;
    const double squared = x[0] * x[0] + x[1] * x[1] + x[2];
    // A negative value means that no real circle matches the solution. The negated test also
    // catches NaN before the square root.
    if (!(squared >= 0.0))
        return false;
    const double r = std::sqrt(squared);
    if (r < DBL_EPSILON)
        return false;
    tVector3d result;
    SetComponent(result, u, x[0] + Component(c, u));
    SetComponent(result, v, x[1] + Component(c, v));
    centre = result;
    radius = r;
    return true;
}

// Needs a usable starting circle in centre and radius. On failure both keep their values. On
// success the centre is rebuilt from its u and v alone, so the caller's coordinate along the axis
// is not carried over.
bool cCircleFit::RefineInAxisPlane(int axis, tVector3d& centre, double& radius, int mode)
{
    if (axis < 0 || axis > 2)
        return false;
    // Remembered for GetWorkingAxis, even when the mode is unknown and the circle is returned
    // unchanged.
    m_axis = axis;
    if (mode != ModeLeastSquares && mode != ModeLeastAbsolute)
        return true;
    int u, v;
    AxisPlane(axis, u, v);
    cDenseVector x(3);
    x[0] = Component(centre, u);
    x[1] = Component(centre, v);
    x[2] = radius;
    tVector3d start;
    SetComponent(start, u, x[0]);
    SetComponent(start, v, x[1]);
    // A start that already fits exactly skips the minimiser, which could not improve it. The
    // result below is then the start itself, with its radius made positive and raised to the floor
    // if needed.
    if (!IsExactFit(GetMeanAbsResidualInAxisPlane(axis, start, std::fabs(radius))))
    {
        tAxisPlaneObjective objective{this, axis, mode};
        if (MinimizeSimplex(x, AxisPlaneObjective, &objective, 1e-6, 500, 0.0025, nullptr) == SimplexNothingDone)
            return false;
    }
    tVector3d result;
    SetComponent(result, u, x[0]);
    SetComponent(result, v, x[1]);
    centre = result;
    radius = std::max(std::fabs(x[2]), kMinimumAxisPlaneRadius);
    return true;
}

bool cCircleFit::FitInPlane(const tVector3d& n, double d, tVector3d& centre, double& radius, int mode)
{
    ActivateAllPoints();
    if (!EstimateInPlane(n, d, centre, radius))
        return false;
    return RefineInPlane(n, centre, radius, mode);
}

// The plane is n·p + d = 0, and n must have unit length for the projection to be right.
bool cCircleFit::EstimateInPlane(const tVector3d& n, double d, tVector3d& centre, double& radius) const
{
    std::vector<tVector3d> active;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
            active.push_back(p.position);
    if (active.size() < 3)
        return false;
    if (active.size() == 3)
    {
        // Drops each point onto the plane along n. With n = +Z and d = -2, the point (1, 1, 5) is
        // 3 above the plane and moves to (1, 1, 2).
        for (tVector3d& p : active)
            p -= n * (n.Dot(p) + d);
        tVector3d c;
        if (!CircumCentre(active[0], active[1], active[2], c))
            return false;
        const double r = (c - active[2]).Length();
        if (!(r > FLT_EPSILON))
            return false;
        centre = c;
        radius = r;
        return true;
    }
    // The point n * -d lies in the plane, so the plane becomes z = 0 of the frame and the centre
    // found there lies in it.
    return FitAlgebraicInFrame(AxisToZFrame(n, n * -d), centre, radius);
}

// Solves x² + y² + A·x + B·y + C = 0, giving the centre (-A/2, -B/2) and the radius √(A² + B² -
// 4C)/2. For centre (1, 0) and radius 2 the solution is A = -2, B = 0, C = -3, and √16/2 gives
// back 2. The points' z is ignored, which projects them onto the frame's plane.
bool cCircleFit::FitAlgebraicInFrame(const tMatrix34d& frame, tVector3d& centre, double& radius) const
{
    stNormalEquations system(3);
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            const tVector3d q = frame.TransformPoint(p.position);
            const double row[3] = {q.x, q.y, 1.0};
            system.AddRow(row, -(q.x * q.x + q.y * q.y));
        }
    double x[3];
    if (!system.Solve(x, 1e-10))
        return false;
    const double squared = x[0] * x[0] + x[1] * x[1] - 4.0 * x[2];
    if (!(squared >= 0.0))
        return false;
    const double r = std::sqrt(squared) * 0.5;
    if (r < DBL_EPSILON)
        return false;
    centre = frame.TransformPointInverse({-0.5 * x[0], -0.5 * x[1], 0.0});
    radius = r;
    return true;
}

// Moves the centre within the plane through its starting position and across n. The normal itself
// is not refined.
bool cCircleFit::RefineInPlane(const tVector3d& n, tVector3d& centre, double& radius, int mode)
{
    if (mode != ModeLeastSquares && mode != ModeLeastAbsolute)
        return true;
    // The objective holds a pointer to this member, so the frame must stay unchanged until the
    // minimiser returns. Its origin is the starting centre, which puts the search near x = y = 0.
    m_frame = AxisToZFrame(n, centre);
    const tVector3d local = m_frame.TransformPoint(centre);
    cDenseVector x(3);
    x[0] = local.x;
    x[1] = local.y;
    x[2] = radius;
    if (!IsExactFit(GetMeanAbsResidual(m_frame, centre, std::fabs(radius))))
    {
        tFrameObjective objective{this, &m_frame, mode};
        if (MinimizeSimplex(x, FrameObjective, &objective, 1e-6, 500, 0.0025, nullptr) == SimplexNothingDone)
            return false;
    }
    radius = std::fabs(x[2]);
    centre = m_frame.TransformPointInverse({x[0], x[1], 0.0});
    return true;
}

// The normal comes from the estimate alone, and the refinement changes just centre and radius. If
// the estimate fails the arguments are untouched. If the refinement fails they hold the estimate,
// although the result is false.
bool cCircleFit::Fit3D(tVector3d& normal, tVector3d& centre, double& radius, int mode)
{
    ActivateAllPoints();
    tVector3d n, c;
    double r = 0.0;
    if (!Estimate3D(n, c, r))
        return false;
    normal = n;
    centre = c;
    radius = r;
    return RefineInPlane(normal, centre, radius, mode);
}

bool cCircleFit::Estimate3D(tVector3d& normal, tVector3d& centre, double& radius)
{
    std::vector<tVector3d> active;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
            active.push_back(p.position);
    if (active.size() < 3)
        return false;
    if (active.size() == 3)
    {
        tVector3d c;
        if (!CircumCentre(active[0], active[1], active[2], c))
            return false;
        const double r = (c - active[2]).Length();
        if (!(r > FLT_EPSILON))
            return false;
        // The sign of the normal follows the order of the three points: counter-clockwise points
        // seen from above give a normal towards the viewer.
        tVector3d n = CrossProduct(active[1] - active[0], active[2] - active[0]);
        n.Normalize();
        normal = n;
        centre = c;
        radius = r;
        return true;
    }
    cPlaneFit plane(GetPoints());
    tVector3d n;
    double d = 0.0;
    if (!plane.FitPlane(n, d))
        return false;
    const tVector3d centroid = GetCentroid();
    // Moves the centroid onto the fitted plane to serve as the frame's origin. The circle is then
    // solved in the plane itself, with coordinates that stay small for points far from the world
    // origin.
    const tVector3d projected = centroid - n * (n.Dot(centroid) + d);
    tVector3d c;
    double r = 0.0;
    if (!FitAlgebraicInFrame(AxisToZFrame(n, projected), c, r))
        return false;
    normal = n;
    centre = c;
    radius = r;
    return true;
}

// Fits with any of the seven values held, in the order normal, centre, radius. A nonzero flag
// holds the value passed in the matching argument. The current selection of points is used as it
// stands, and normal may already be repaired when the result is false.
bool cCircleFit::RefineBySimplex(tVector3d& normal, tVector3d& centre, double& radius,
                                 const unsigned char fixedFlags[7])
{
    tConstrainedCircle o{this, {}, {}, {}, 0.0, {}};
    for (int i = 0; i < 7; ++i)
        o.fixed[i] = fixedFlags[i] != 0;
    // Must run before the unknowns are counted, because it can fix further components.
    RepairNormal(normal, o.fixed);
    uint32_t m = 0;
    for (bool f : o.fixed)
        m += f ? 0 : 1;
    // With nothing free, the given circle is the answer, apart from the repaired normal.
    if (m == 0)
        return true;

    tVector3d en, ec;
    double er = 0.0;
    // The estimate ignores the held values and serves as the start for the free ones. Without an
    // estimate the caller's own values are the start.
    const bool estimated = Estimate3D(en, ec, er);
    const tVector3d& n0 = estimated ? en : normal;
    const tVector3d& c0 = estimated ? ec : centre;
    const double r0 = estimated ? er : radius;
    cDenseVector x(m);
    uint32_t k = 0;
    const double nc[3] = {n0.x, n0.y, n0.z};
    const double cc[3] = {c0.x, c0.y, c0.z};
    // The clamp is needed because rounding can leave a component just beyond 1, where acos gives
    // NaN.
    for (int i = 0; i < 3; ++i)
        if (!o.fixed[i])
            x[k++] = std::acos(std::clamp(nc[i], -1.0, 1.0));
    for (int i = 0; i < 3; ++i)
        if (!o.fixed[3 + i])
            x[k++] = cc[i];
    if (!o.fixed[6])
        x[k++] = r0;

    o.normal = normal;
    o.centre = centre;
    o.radius = radius;
    o.centroid = GetCentroid();
    if (MinimizeSimplex(x, ConstrainedObjective, &o, 1e-6, 1000, 0.0025, nullptr) == SimplexNothingDone)
        return false;
    o.Build(x, normal, centre, radius);
    return true;
}

// Finds the arc's ends from the angles of the points about the centre, measured from the direction
// of the centroid. For points spread evenly from 0 to 90 degrees that direction is 45, the angles
// run from -45 to 45, and start, middle and end fall at 0, 45 and 90 degrees. Every point counts
// here, active or not, and middle lies on the circle instead of being a measured point.
void cCircleFit::ComputeArcPoints(const tVector3d& normal, const tVector3d& centre, double radius, tVector3d& start,
                                  tVector3d& middle, tVector3d& end)
{
    const tMatrix34d frame = AxisToZFrame(normal, centre);
    const tVector3d localNormal = frame.RotateVector(normal);
    const tVector3d localCentre = frame.TransformPoint(centre);
    tVector3d ref = frame.TransformPoint(GetCentroid()) - localCentre;
    // The reference is flattened into the circle's plane so that the angles are turns about the
    // normal alone.
    ref.z = 0.0;
    NormalizeGuarded(ref);

    tAngleExtremes extremes;
    for (const tFitPoint& p : GetPoints())
    {
        const tVector3d q = frame.TransformPoint(p.position);
        const tVector3f df(q.x - localCentre.x, q.y - localCentre.y, -localCentre.z);
        tVector3d d(df);
        NormalizeGuarded(d);
        extremes.Take(SignedAngle(ref, d, localNormal), d);
    }
    start = frame.TransformPointInverse(localCentre + extremes.smallestDir * radius);
    middle = frame.TransformPointInverse(localCentre + ref * radius);
    end = frame.TransformPointInverse(localCentre + extremes.largestDir * radius);
}

// The variant across a coordinate axis, which looks at active points alone. An axis out of range
// leaves the three outputs untouched. Here middle is one of the points, so it may lie slightly off
// the circle.
void cCircleFit::ComputeArcPointsInAxisPlane(int axis, const tVector3d& centre, double radius, tVector3d& start,
                                             tVector3d& middle, tVector3d& end) const
{
    if (axis < 0 || axis > 2)
        return;
    tVector3d ref = GetActiveCentroid() - centre;
    SetComponent(ref, axis, 0.0);
    NormalizeGuarded(ref);
    tVector3d rotationNormal;
    SetComponent(rotationNormal, axis, 1.0);

    tAngleExtremes extremes;
    for (const tFitPoint& p : GetPoints())
    {
        if (!p.active)
            continue;
        const tVector3f pf(p.position);
        const tVector3f df(tVector3d(pf) - centre);
        tVector3d d(df);
        SetComponent(d, axis, 0.0);
        NormalizeGuarded(d);
        extremes.Take(SignedAngle(ref, d, rotationNormal), d);
    }
    start = centre + extremes.smallestDir * radius;
    end = centre + extremes.largestDir * radius;

    // The active point farthest from the chord.
    tVector3d chord = end - start;
    const double chordLength = chord.Length();
    double farthest = 0.0;
    // Remains the centre when no active point is off the chord.
    middle = centre;
    for (const tFitPoint& p : GetPoints())
    {
        if (!p.active)
            continue;
        const tVector3d w = p.position - start;
        // The length of the cross product divided by the chord length is the distance from the
        // chord's line: w = (1, 1) and chord = (2, 0) give 2/2 = 1. When the ends coincide there
        // is no line, and the distance from start is used instead of dividing by zero.
        const double distance = chordLength >= DBL_EPSILON ? CrossProduct(w, chord).Length() / chordLength : w.Length();
        if (distance > farthest)
        {
            farthest = distance;
            middle = p.position;
        }
    }
    tVector3d toMiddle = middle - centre;
    NormalizeGuarded(toMiddle);
    // If the farthest point lies on the side of the centre away from the centroid, the ends are
    // exchanged. A zero toMiddle gives a product of 0 and leaves them as they are.
    if (toMiddle.Dot(ref) < 0.0)
        std::swap(start, end);
}

// Judges all points afresh, including those rejected earlier, so a point can return once the
// circle has moved towards it.
void cCircleFit::RejectAbove(int axis, const tVector3d& centre, double radius, double threshold)
{
    for (tFitPoint& p : GetPoints())
        p.value = std::fabs(InPlaneDistance(p.position, centre, axis) - radius);
    ActivateByValue(threshold);
}

// Alternates rejection and estimate until the RMS meets the tolerance, for at most 16 rounds. A
// true result does not promise that the tolerance was met, as the loop may also stop early with
// the circle it has. On failure centre and radius are untouched, but the points' flags have
// changed.
bool cCircleFit::FitToTolerance(int axis, tVector3d& centre, double& radius, double tolerance, bool refine)
{
    ActivateAllPoints();
    tVector3d c;
    double r = 0.0;
    if (!EstimateInAxisPlane(axis, c, r))
        return false;
    if (refine && !RefineInAxisPlane(axis, c, r, ModeLeastSquares))
        return false;
    double rms = GetRMSInAxisPlane(axis, c, r);
    for (int pass = 0; rms > tolerance && pass < 16; ++pass)
    {
        // Tied to the present error, so the cut tightens as the fit improves: an RMS of 0.04
        // rejects points more than 0.06 from the circle.
        const double threshold = 1.5 * rms;
        RejectAbove(axis, c, r, threshold);
        if (!EstimateInAxisPlane(axis, c, r))
            return false;
        rms = GetRMSInAxisPlane(axis, c, r);
        // Stops when the new RMS is not below the last threshold, NaN included, or when too few
        // points are left to go on rejecting.
        if (!(rms < threshold) || GetPointCount() < 16)
            break;
    }
    if (refine && !RefineInAxisPlane(axis, c, r, ModeLeastSquares))
        return false;
    centre = c;
    radius = r;
    return true;
}

// Builds a circle from three points for every starting index, keeps the one with the most points
// near it, and then trims as FitToTolerance does. Each candidate is tested against all points, so
// the time grows with the square of their number. Fewer than four points get the plain estimate,
// without regard to tolerance or refine.
bool cCircleFit::FitRobust(int axis, tVector3d& centre, double& radius, double tolerance, bool refine)
{
    const uint64_t n = GetSize();
    tVector3d c;
    double r = 0.0;
    if (n < 4)
    {
        ActivateAllPoints();
        if (!EstimateInAxisPlane(axis, c, r))
            return false;
        centre = c;
        radius = r;
        return true;
    }
    // Spreads the three indices while keeping them distinct: 2·step + 2 is at most n - 1, so the
    // wrap-around cannot reach i again. For n = 10 the step is 3 and the triple is i, i + 4, i +
    // 8; for n = 100 it is i, i + 11, i + 22.
    const uint64_t step = std::min<uint64_t>((n - 3) / 2, 10);
    const double band = 5.0 * tolerance;
    bool kept = false;
    uint64_t bestCount = 0;
    tVector3d bestCentre;
    double bestRadius = -1.0;
    const std::deque<tFitPoint>& points = GetPoints();
    for (uint64_t i = 0; i < n; ++i)
    {
        cCircleFit triple;
        for (uint64_t index : {i, (i + step + 1) % n, (i + 2 * step + 2) % n})
        {
            const tVector3d& p = points[index].position;
            triple.AddPoint(p.x, p.y, p.z, 0, 0, 0);
        }
        tVector3d tc;
        double tr = 0.0;
        if (!triple.EstimateInAxisPlane(axis, tc, tr))
            continue;
        const uint64_t inside = n - RejectOutsideTolerance(axis, tc, tr, band);
        // The first usable triple is taken even if no point is near it. Later ones must be
        // strictly better, so the earliest wins a tie.
        if (!kept || inside > bestCount)
        {
            kept = true;
            bestCount = inside;
            bestCentre = tc;
            bestRadius = tr;
        }
    }
    // The flags still reflect the last triple tried, not the best one, so the selection is made
    // again from the best circle.
    ActivateAllPoints();
    // Without a consensus circle every residual is measured against the empty circle.
    RejectAbove(axis, kept ? bestCentre : Zero3d, kept ? bestRadius : -1.0, band);
    if (!EstimateInAxisPlane(axis, c, r))
        return false;
    double rms = GetRMSInAxisPlane(axis, c, r);
    int passes = 0;
    for (; rms > tolerance && passes < 16; ++passes)
    {
        const double threshold = 1.5 * rms;
        RejectAbove(axis, c, r, threshold);
        if (!EstimateInAxisPlane(axis, c, r))
            return false;
        rms = GetRMSInAxisPlane(axis, c, r);
        if (!(rms < threshold) || GetPointCount() <= 25)
        {
            // The break skips the loop's own increment. Without this line a stop in the first
            // round would leave passes at 0, and the refinement below would be skipped.
            ++passes;
            break;
        }
    }
    // A circle that met the tolerance before any trimming round is returned as estimated, even
    // when refine is set.
    if (passes > 0 && refine && !RefineInAxisPlane(axis, c, r, ModeLeastSquares))
        return false;
    centre = c;
    radius = r;
    return true;
}

// Starts from all points and returns how many are out, which FitRobust turns into the number
// inside. The stored values of the points are not touched.
uint64_t cCircleFit::RejectOutsideTolerance(int axis, const tVector3d& centre, double radius, double tolerance)
{
    ActivateAllPoints();
    uint64_t rejected = 0;
    // The negated comparison also rejects a point whose residual is NaN.
    for (tFitPoint& p : GetPoints())
        if (!(std::fabs(InPlaneDistance(p.position, centre, axis) - radius) <= tolerance))
        {
            p.active = false;
            ++rejected;
        }
    return rejected;
}

// The values must have been filled in beforehand, as RejectAbove does with absolute residuals. A
// value equal to the threshold stays active, and NaN does not.
uint64_t cCircleFit::ActivateByValue(double threshold)
{
    uint64_t rejected = 0;
    for (tFitPoint& p : GetPoints())
    {
        p.active = p.value <= threshold;
        rejected += p.active ? 0 : 1;
    }
    // The flags are written directly above, so the stored count has to be brought into line with
    // them.
    SetActiveCount(GetSize() - rejected);
    return rejected;
}

double cCircleFit::GetMeanResidualInAxisPlane(int axis, const tVector3d& centre, double radius)
{
    return StoreResidualsMeanAbs(GetPoints(), InAxisPlane(axis, centre, radius));
}

void cCircleFit::GetResidualRange(const tVector3d& normal, const tVector3d& centre, double radius, double& smallest,
                                  double& largest)
{
    const tMatrix34d frame = AxisToZFrame(normal, centre);
    const tVector3d fc = frame.TransformPoint(centre);
    smallest = FLT_MAX;
    largest = -FLT_MAX;
    for (tFitPoint& p : GetPoints())
    {
        p.value = InFrameDistance(frame, p.position, fc) - radius;
        smallest = std::min(smallest, p.value);
        largest = std::max(largest, p.value);
    }
}

double cCircleFit::GetSquaredResidualSum(const tMatrix34d& frame, const tVector3d& centre, double radius,
                                         uint64_t& count) const
{
    return SumWithCount(SumSquaredResiduals(GetPoints(), InFrame(frame, centre, radius)), &count);
}

double cCircleFit::GetSquaredResidualSumInAxisPlane(int axis, const tVector3d& centre, double radius,
                                                    uint64_t& count) const
{
    return SumWithCount(SumSquaredResiduals(GetPoints(), InAxisPlane(axis, centre, radius)), &count);
}

double cCircleFit::GetMeanAbsResidual(const tMatrix34d& frame, const tVector3d& centre, double radius) const
{
    return MeanAbsResidual(GetPoints(), InFrame(frame, centre, radius));
}

double cCircleFit::GetMeanAbsResidualInAxisPlane(int axis, const tVector3d& centre, double radius) const
{
    return MeanAbsResidual(GetPoints(), InAxisPlane(axis, centre, radius));
}

tResidualSum cCircleFit::SquaredResiduals(const tVector3d& normal, const tVector3d& centre, double radius) const
{
    return SumSquaredResiduals(GetPoints(), InFrame(AxisToZFrame(normal, centre), centre, radius));
}

double cCircleFit::GetRMSInAxisPlane(int axis, const tVector3d& centre, double radius) const
{
    return RmsOf(SumSquaredResiduals(GetPoints(), InAxisPlane(axis, centre, radius)));
}

// Returns the axis of the last refinement across an axis, if one is set, and otherwise the
// direction in which the points extend least, which suits a flat ring of points. A box of 10 x 10
// x 1 gives 2.
int cCircleFit::GetWorkingAxis() const
{
    if (m_axis >= 0 && m_axis <= 2)
        return m_axis;
    tVector3d lo(DBL_MAX, DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (const tFitPoint& p : GetPoints())
    {
        lo.Set(std::min(lo.x, p.position.x), std::min(lo.y, p.position.y), std::min(lo.z, p.position.z));
        hi.Set(std::max(hi.x, p.position.x), std::max(hi.y, p.position.y), std::max(hi.z, p.position.z));
    }
    const tVector3d size = hi - lo;
    // Ties go by the order of the tests: sizes (2, 2, 5) give 1 and a cube gives 2. Without points
    // all three sizes are minus infinity, and the answer is 2 as well.
    if (size.x < size.y && size.x < size.z)
        return 0;
    if (size.y <= size.x && size.y < size.z)
        return 1;
    return 2;
}
