/*
 * Fits a plane n . p + d = 0 to a container's points and bounds them by a rectangle in it. An
 * eigenvector plane supplies the start for the free and the constrained fit, and a downhill
 * simplex then improves it through file-local objective functions that get their data through a
 * void pointer. The active flags in the container decide which points the residual measures see,
 * and the rejection passes steer the fit by rewriting those flags between calls to FitActive. The
 * rectangle functions take a finished plane, so a fit has to come before them.
 */
#include "fitting/cplanefit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"
#include "fitting/fitcontainerpoints.h"
#include "fitting/fitplanebyeigenvector.h"
#include "fitting/minimizesimplex.h"
#include "fitting/residualstatistics.h"

namespace
{
// The four parameters are a plane at any scale: dividing by the normal's length makes (0, 0, 2,
// -4) the plane (0, 0, 1), d = -2. The simplex can therefore move all four freely without a unit
// length constraint.
double MeanAbsoluteDistanceObjective(const cDenseVector& x, void* context)
{
    // The context must have been passed as a cPlaneFit pointer. The class has two bases, so a
    // pointer to one of them could hold another address and the cast from void would not correct
    // it.
    const auto* fit = static_cast<const cPlaneFit*>(context);
    const double s = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    // A normal of almost no length has no direction; the huge value drives the simplex away from
    // it and avoids the division by zero.
    if (s <= DBL_EPSILON)
        return FLT_MAX;
    const double inv = 1.0 / std::sqrt(s);
    const tVector3d n(x[0] * inv, x[1] * inv, x[2] * inv);
    const double d = x[3] * inv;
    return GetMeanPlaneDistance(*fit, n, d);
}

// Fixed components clamped to [-1, 1]; a fixed component at +-1 fixes the other two at 0;
// otherwise the normal is normalised.
void ConditionNormal(tVector3d& n, bool freeFlags[3])
{
    double* c[3] = {&n.x, &n.y, &n.z};
    if (freeFlags[0] && freeFlags[1] && freeFlags[2])
    {
        n.Normalize();
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (freeFlags[i])
            continue;
        *c[i] = std::clamp(*c[i], -1.0, 1.0);
        if (std::fabs(*c[i]) == 1.0)
        {
            // With x fixed at 1 and y, z free, this gives (1, 0, 0) and clears both other flags,
            // since a unit normal leaves them no freedom. The caller sees the cleared flags and
            // must count its parameters afterwards.
            for (int j = 0; j < 3; ++j)
                if (j != i)
                {
                    *c[j] = 0.0;
                    freeFlags[j] = false;
                }
        }
        else
        {
            n.Normalize();
        }
    }
}

// Context of the constrained objective: the held values in n and d, and the flags that say which
// parameters replace them. The flags are those left by ConditionNormal, so they can have fewer
// free entries than the caller asked for.
struct tConstrainedPlane
{
    const cPlaneFit* fit;
    bool freeFlags[4];
    tVector3d n;
    double d;

    // The plane of the parameters: d first when free, then the arc cosines of the free components.
    void Build(const cDenseVector& x, tVector3d& normal, double& offset) const
    {
        // The running index ties the meaning of each parameter to the flags: with y and d free,
        // x[0] is d and x[1] the angle of y. FitConstrained must fill its start vector in this
        // same order.
        uint32_t k = 0;
        offset = freeFlags[3] ? x[k++] : d;
        normal = n;
        double* c[3] = {&normal.x, &normal.y, &normal.z};
        for (int i = 0; i < 3; ++i)
            if (freeFlags[i])
                *c[i] = std::cos(x[k++]);
        // ConditionNormal may clear flags, so it gets a copy; the layout of the parameters must
        // stay the same for every evaluation.
        bool flags[3] = {freeFlags[0], freeFlags[1], freeFlags[2]};
        ConditionNormal(normal, flags);
    }
};

double ConstrainedObjective(const cDenseVector& x, void* context)
{
    const auto* c = static_cast<const tConstrainedPlane*>(context);
    tVector3d n;
    double d = 0.0;
    c->Build(x, n, d);
    if (n.Length() < FLT_EPSILON)
        return FLT_MAX;
    uint64_t count = 0;
    return c->fit->GetSquaredResidualSum(n, d, count);
}

// Right-handed rotation of v about the unit axis by angle.
tVector3d RotateAbout(const tVector3d& v, const tVector3d& axis, double angle)
{
    // Rodrigues' formula: the part along the axis is kept and the part across it turns. It holds
    // for a unit axis only.
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + CrossProduct(axis, v) * s + axis * (axis.Dot(v) * (1.0 - c));
}
} // namespace

bool cPlaneFit::FitPlane(tVector3d& n, double& d)
{
    ActivateAllPoints();
    return FitActive(n, d);
}

bool cPlaneFit::FitActive(tVector3d& n, double& d)
{
    tVector3d start;
    double startD = 0.0;
    if (!FitPlaneByEigenvector(*this, start, startD))
        return false;
    // The start goes in as a unit normal with its offset; the simplex may change its length, so
    // the result is normalised again below.
    cDenseVector x(4);
    x[0] = start.x;
    x[1] = start.y;
    x[2] = start.z;
    x[3] = startD;
    // Points that already lie on the eigenvector plane leave nothing to improve, so the start is
    // returned as it is.
    if (IsExactFit(MeanAbsoluteDistanceObjective(x, this)))
    {
        n = start;
        d = startD;
        return true;
    }
    if (MinimizeSimplex(x, MeanAbsoluteDistanceObjective, this, 1e-6, 500, 0.0025, nullptr) == SimplexNothingDone)
        return false;
    const double s = x[0] * x[0] + x[1] * x[1] + x[2] * x[2];
    if (s <= DBL_EPSILON)
        return false;
    const double inv = 1.0 / std::sqrt(s);
    n.Set(x[0] * inv, x[1] * inv, x[2] * inv);
    d = x[3] * inv;
    return true;
}

bool cPlaneFit::FitOffset(const tVector3d& n, double& d)
{
    ActivateAllPoints();
    if (GetPoints().empty())
        return false;
    double sum = 0.0;
    for (const tFitPoint& p : GetPoints())
        sum += n.Dot(p.position);
    // For a fixed normal the mean is the least-squares offset: heights 1, 2 and 3 along n give d =
    // -2.
    d = -sum / static_cast<double>(GetPoints().size());
    return true;
}

bool cPlaneFit::FitConstrained(tVector3d& n, double& d, const bool freeFlags[4])
{
    // The flags are copied because the caller's array is const and conditioning may clear some of
    // them.
    tConstrainedPlane c{this, {freeFlags[0], freeFlags[1], freeFlags[2], freeFlags[3]}, n, d};
    ConditionNormal(n, c.freeFlags);
    c.n = n;

    tVector3d ne;
    double de = 0.0;
    // Only a start is wanted here, so a failure is no error: the caller's own normal and offset
    // then serve instead. The points are not reactivated, so flags set earlier still count.
    const bool eigen = FitPlaneByEigenvector(*this, ne, de);
    uint32_t m = 0;
    for (bool f : c.freeFlags)
        m += f ? 1 : 0;
    // With everything held there is nothing to minimise; the conditioned normal and the caller's d
    // are the answer.
    if (m == 0)
        return true;

    cDenseVector x(m);
    uint32_t k = 0;
    if (c.freeFlags[3])
        x[k++] = eigen ? de : d;
    const tVector3d& source = eigen ? ne : n;
    const double components[3] = {source.x, source.y, source.z};
    // Rounding can push a component of a unit vector slightly past 1, where acos gives NaN; the
    // clamp prevents that.
    for (int i = 0; i < 3; ++i)
        if (c.freeFlags[i])
            x[k++] = std::acos(std::clamp(components[i], -1.0, 1.0));
    if (MinimizeSimplex(x, ConstrainedObjective, &c, 1e-7, 1000, 0.0025, nullptr) == SimplexNothingDone)
        return false;
    c.Build(x, n, d);
    return true;
}

void cPlaneFit::GetExtents(const tVector3d& q, const tVector3d& u, const tVector3d& v, double extents[4]) const
{
    // Starting at 0 makes both ranges contain q itself, and without points they collapse to it.
    double minU = 0.0, maxU = 0.0, minV = 0.0, maxV = 0.0;
    for (const tFitPoint& p : GetPoints())
    {
        const tVector3d w = p.position - q;
        const double tu = w.Dot(u), tv = w.Dot(v);
        minU = std::min(minU, tu);
        maxU = std::max(maxU, tu);
        minV = std::min(minV, tv);
        maxV = std::max(maxV, tv);
    }
    extents[0] = minU;
    extents[1] = maxU;
    extents[2] = minV;
    extents[3] = maxV;
}

namespace
{
void FinishRectangle(const tVector3d& q, const tVector3d& u, const tVector3d& v, const double extents[4], double margin,
                     tVector3d& centre, tVector3d& outU, double& halfWidth, tVector3d& outV, double& halfHeight)
{
    double hw = (extents[1] - extents[0]) * 0.5;
    double hh = (extents[3] - extents[2]) * 0.5;
    // The extents are relative to q, which need not be the middle. A range of -1 to 3 has half
    // width 2 and its middle at 3 - 2 = 1.
    centre = q + u * (extents[1] - hw) + v * (extents[3] - hh);
    // Both sides grow by the same length: half extents 2 and 1 with margin 0.1 grow by 0.1, to 2.1
    // and 1.1.
    const double grow = margin * 0.5 * std::max(hw, hh);
    halfWidth = hw + grow;
    halfHeight = hh + grow;
    outU = u;
    outV = v;
}
} // namespace

bool cPlaneFit::Fit(const tVector3d& n, double d, tVector3d& centre, tVector3d& u, double& halfWidth, tVector3d& v,
                    double& halfHeight, double margin)
{
    tVector3d c, axisA, axisB;
    GetPrincipalAxes(c, axisA, axisB);
    if (GetPoints().empty() || axisA.LengthSquared() < FLT_EPSILON)
        return false;
    // P becomes the part of axisB that lies in the plane, and Q is perpendicular to it, so both
    // can serve as rectangle axes even if the given plane is tilted against the principal axes.
    tVector3d Q = CrossProduct(axisB, n);
    tVector3d P = CrossProduct(n, Q);
    Q.Normalize();
    P.Normalize();
    // The foot of the centroid on the plane: for n = (0, 0, 1), d = -2 and c = (1, 1, 5) the
    // distance is 3 and q is (1, 1, 2). This needs a unit normal.
    const tVector3d q = c - n * (n.Dot(c) + d);

    double best[4];
    GetExtents(q, P, Q, best);
    double bestArea = (best[3] - best[2]) * (best[1] - best[0]);
    tVector3d bestU = P, bestV = Q;
    for (int step = 0; step <= 60; ++step)
    {
        // Step 0 is -90 degrees, step 30 the unrotated axes and step 60 is 90 degrees; the factor
        // converts to radians.
        const double alpha = (-90.0 + 3.0 * step) * 0.017453292519943295;
        const tVector3d ru = RotateAbout(P, n, alpha);
        const tVector3d rv = RotateAbout(Q, n, alpha);
        double extents[4];
        GetExtents(q, ru, rv, extents);
        const double area = (extents[3] - extents[2]) * (extents[1] - extents[0]);
        // The strict comparison keeps the earlier rectangle on a tie, so the principal axes win
        // when no rotation is better.
        if (area < bestArea)
        {
            bestArea = area;
            std::copy(extents, extents + 4, best);
            bestU = ru;
            bestV = rv;
        }
    }
    FinishRectangle(q, bestU, bestV, best, margin, centre, u, halfWidth, v, halfHeight);
    return true;
}

bool cPlaneFit::FitAlongDirection(const tVector3d& n, double d, tVector3d& centre, tVector3d& u, double& halfWidth,
                                  tVector3d& v, double& halfHeight, double margin)
{
    if (n.LengthSquared() < FLT_EPSILON || v.LengthSquared() < FLT_EPSILON)
        return false;
    // Crossing twice with n strips from v its part along n, so V points the way of the caller's v
    // within the plane.
    tVector3d U = CrossProduct(v, n);
    tVector3d V = CrossProduct(n, U);
    U.Normalize();
    V.Normalize();
    const tVector3d c = GetCentroid();
    const tVector3d q = c - n * (n.Dot(c) + d);
    double extents[4];
    GetExtents(q, U, V, extents);
    FinishRectangle(q, U, V, extents, margin, centre, u, halfWidth, v, halfHeight);
    return true;
}

double cPlaneFit::StoreResiduals(const tVector3d& n, double d)
{
    return StdDeviationOf(StoreSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return n.Dot(p) + d; }));
}

bool cPlaneFit::RejectionPasses(tVector3d& n, double& d, double tolerance, int growthLimit)
{
    ActivateAllPoints();
    tVector3d plane;
    double offset = 0.0;
    if (!FitActive(plane, offset))
        return false;
    double s = StoreResiduals(plane, offset);
    int grown = 0;
    // A hard cap on the passes: the growth rule alone does not bound a deviation that oscillates.
    for (int pass = 0; pass < 100 && std::fabs(s - FLT_MAX) >= FLT_EPSILON && s > tolerance; ++pass)
    {
        // Cutting at one deviation sheds a third of even perfectly normal residuals on every pass,
        // so without a floor the passes end on three points that fit exactly; stop instead while
        // at least half of the points are left.
        uint64_t kept = 0;
        for (const tFitPoint& p : GetPoints())
            kept += std::sqrt(p.value) <= s ? 1 : 0;
        if (2 * kept < GetSize())
            break;
        // The test covers inactive points too, because StoreResiduals gave each a value for the
        // latest plane; a point dropped earlier returns when the plane moves closer to it.
        for (tFitPoint& p : GetPoints())
            p.active = std::sqrt(p.value) <= s;
        SetActiveCount(kept);
        // The new fit reads the flags, so they and the active count must both be up to date before
        // it.
        if (!FitActive(plane, offset))
            return false;
        const double next = StoreResiduals(plane, offset);
        const bool grew = next > s;
        const bool settled = std::fabs(next - s) <= FLT_EPSILON;
        s = next;
        // Growth is tolerated until the limit is reached; from then on the first pass that does
        // not grow ends the loop, with its own plane as the result.
        if (settled || (grown >= growthLimit && !grew))
            break;
        grown += grew ? 1 : 0;
    }
    n = plane;
    d = offset;
    return true;
}

// A standard deviation is never below -1, so the tolerance cannot end these passes.
bool cPlaneFit::FitRejectingOutliers(tVector3d& n, double& d) { return RejectionPasses(n, d, -1.0, 5); }

bool cPlaneFit::FitToTolerance(tVector3d& n, double& d, double tolerance)
{
    return RejectionPasses(n, d, tolerance, 15);
}

bool cPlaneFit::FitNormalForOffset(tVector3d& n, double c)
{
    ActivateAllPoints();
    if (GetPointCount() < 3)
        return false;
    stNormalEquations system(3);
    for (const tFitPoint& p : GetPoints())
    {
        const double row[3] = {p.position.x, p.position.y, p.position.z};
        system.AddRow(row, c);
    }
    double x[3];
    // With c = 0 the linear system has the zero vector as its solution, which is no normal. The
    // eigenvector of the smallest eigenvalue gives the unit direction with the least sum of
    // squared n . p instead.
    const bool solved = c < FLT_EPSILON ? cDenseMatrix::GetMinEigenvector(system, x) : system.Solve(x, 1e-10);
    if (!solved)
        return false;
    tVector3d result(x[0], x[1], x[2]);
    if (result.LengthSquared() < DBL_EPSILON)
        return false;
    result.Normalize();
    n = result;
    return true;
}

tResidualSum cPlaneFit::SquaredResiduals(const tVector3d& n, double d) const
{
    return SumSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return n.Dot(p) + d; });
}

double cPlaneFit::GetSquaredResidualSum(const tVector3d& n, double d, uint64_t& count) const
{
    return SumWithCount(SquaredResiduals(n, d), &count);
}
