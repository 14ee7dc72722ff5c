/*
 * Fits spheres by solving a linear system for a start and then moving it with a downhill simplex.
 * FitAlgebraic is the base of the centre fits: they refine its result, hold some of its values
 * fixed or repeat it while outliers are rejected. The container's active flags and active count
 * are the state they share; RejectByResiduals rewrites both, and the next fit works on what is
 * left. The objective functions at file scope receive the fit and the held values through a void
 * pointer.
 */
#include "fitting/cspherefit.h"

#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"
#include "fitting/minimizesimplex.h"
#include "fitting/residualstatistics.h"

namespace
{
// Gauss-Jordan elimination of a 3 x 3 system; the pivot of each column is the first remaining row
// whose element exceeds the tolerance in magnitude.
bool SolveGaussJordan3(double A[3][4], double tolerance, double x[3])
{
    for (int column = 0; column < 3; ++column)
    {
        // No usable pivot means the rows are linearly dependent within the tolerance, as they are
        // for four coplanar points, and no single solution exists.
        int pivot = -1;
        for (int row = column; row < 3; ++row)
            if (std::fabs(A[row][column]) > tolerance)
            {
                pivot = row;
                break;
            }
        if (pivot < 0)
            return false;
        if (pivot != column)
            for (int k = 0; k < 4; ++k)
                std::swap(A[pivot][k], A[column][k]);
        const double inv = 1.0 / A[column][column];
        for (int k = column; k < 4; ++k)
            A[column][k] *= inv;
        // The column is cleared above and below the pivot, so the left side ends as the identity
        // and the last column holds the solution without back substitution.
        for (int row = 0; row < 3; ++row)
        {
            if (row == column || A[row][column] == 0.0)
                continue;
            const double f = A[row][column];
            for (int k = column; k < 4; ++k)
                A[row][k] -= f * A[column][k];
        }
    }
    for (int i = 0; i < 3; ++i)
        x[i] = A[i][3];
    return true;
}

struct tSphereObjective
{
    const cSphereFit* fit;
    int mode;
};

// The simplex is free to step to a negative radius; taking the magnitude here makes r and -r the
// same sphere, and Refine does the same to the final value.
double RefineObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tSphereObjective*>(context);
    const tVector3d centre(x[0], x[1], x[2]);
    const double r = std::fabs(x[3]);
    if (o->mode == cSphereFit::ModeLeastAbsolute)
        return o->fit->GetMeanAbsoluteResidual(centre, r);
    uint64_t count = 0;
    return o->fit->GetSquaredResidualSum(centre, r, count);
}

// Context of the constrained fit: held values come from centre and radius, free ones from the
// parameter vector. The radius comes first when free, then the free centre components, and
// FitConstrained fills its start in that order.
struct tConstrainedSphere
{
    const cSphereFit* fit;
    bool freeFlags[4];
    tVector3d centre;
    double radius;

    void Build(const cDenseVector& x, tVector3d& c, double& r) const
    {
        uint32_t k = 0;
        r = freeFlags[3] ? std::fabs(x[k++]) : radius;
        c = centre;
        double* components[3] = {&c.x, &c.y, &c.z};
        for (int i = 0; i < 3; ++i)
            if (freeFlags[i])
                *components[i] = x[k++];
    }
};

double ConstrainedObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tConstrainedSphere*>(context);
    tVector3d c;
    double r = 0.0;
    o->Build(x, c, r);
    uint64_t count = 0;
    return o->fit->GetSquaredResidualSum(c, r, count);
}
} // namespace

bool cSphereFit::Fit(tVector3d& centre, double& radius, bool activateAll, int mode)
{
    if (activateAll)
        ActivateAllPoints();
    // The algebraic sphere goes straight into the caller's variables, from where Refine takes it
    // as its start.
    if (!FitAlgebraic(centre, radius))
        return false;
    return Refine(centre, radius, mode);
}

bool cSphereFit::FitAlgebraic(tVector3d& centre, double& radius) { return FitAlgebraic(centre, radius, false); }

bool cSphereFit::FitAlgebraic(tVector3d& centre, double& radius, bool countFlags)
{
    // The stored count and the number of set flags are two sources for the same figure. The choice
    // matters because exactly four selects the circumsphere and more than four the least-squares
    // system.
    const uint64_t activeCount = countFlags ? CountActive() : GetPointCount();
    if (activeCount < 4)
        return false;
    if (activeCount == 4)
    {
        std::vector<tVector3d> p;
        for (const tFitPoint& q : GetPoints())
            if (q.active && p.size() < 4)
                p.push_back(q.position);
        if (p.size() < 4)
            return false;
        double A[3][4];
        for (int i = 0; i < 3; ++i)
        {
            // Subtracting |p3 - c|^2 = r^2 from the same equation for another point cancels r^2
            // and the square of c, leaving (p - p3) . c = (|p|^2 - |p3|^2) / 2. Three such rows
            // give the centre.
            const tVector3d row = p[i] - p[3];
            A[i][0] = row.x;
            A[i][1] = row.y;
            A[i][2] = row.z;
            A[i][3] = 0.5 * (p[i].LengthSquared() - p[3].LengthSquared());
        }
        double x[3];
        if (!SolveGaussJordan3(A, FLT_EPSILON, x))
            return false;
        const tVector3d c(x[0], x[1], x[2]);
        const double r = (c - p[3]).Length();
        // Written as a negated comparison so that a NaN radius is refused as well.
        if (!(r >= FLT_EPSILON))
            return false;
        centre = c;
        radius = r;
        return true;
    }

    // x^2 + y^2 + z^2 + D x + E y + F z + G = 0 about the centroid.
    const tVector3d c0 = GetCentroid();
    stNormalEquations system(4);
    for (const tFitPoint& q : GetPoints())
        if (q.active)
        {
            // Coordinates relative to the centroid keep the squares small and the system better
            // conditioned when the points lie far from the origin. The shift is added back to the
            // centre below.
            const tVector3d p = q.position - c0;
            const double row[4] = {p.x, p.y, p.z, 1.0};
            system.AddRow(row, -p.LengthSquared());
        }
    double x[4];
    if (!system.Solve(x, 1e-10))
        return false;
    // Completing the square gives the centre -(D, E, F) / 2 and the radius sqrt(D^2 + E^2 + F^2 -
    // 4 G) / 2. A sphere of radius 2 about the centroid has D = E = F = 0 and G = -4, so 16 here
    // and 2 as the radius.
    const double squared = x[0] * x[0] + x[1] * x[1] + x[2] * x[2] - 4.0 * x[3];
    if (!(squared >= 0.0))
        return false;
    const double r = std::sqrt(squared) * 0.5;
    if (r < DBL_EPSILON)
        return false;
    centre = c0 - tVector3d(x[0], x[1], x[2]) * 0.5;
    radius = r;
    return true;
}

bool cSphereFit::Refine(tVector3d& centre, double& radius, int mode)
{
    if (mode != ModeLeastSquares && mode != ModeLeastAbsolute)
        return true;
    // Has to be read before the shift, which moves the points; it is needed to carry the centre
    // into the shifted frame and back.
    const tVector3d c = GetCentroid();
    ShiftByCentroid(true);
    cDenseVector x(4);
    x[0] = centre.x - c.x;
    x[1] = centre.y - c.y;
    x[2] = centre.z - c.z;
    x[3] = radius;
    bool ok = true;
    // A start that already fits exactly skips the simplex and counts as a success.
    if (!IsExactFit(GetMeanAbsoluteResidual({x[0], x[1], x[2]}, std::fabs(x[3]))))
    {
        tSphereObjective objective{this, mode};
        ok = MinimizeSimplex(x, RefineObjective, &objective, 1e-6, 500, 0.0025, nullptr) != SimplexNothingDone;
    }
    // The points must be moved back before any return, so the outcome is kept in ok and tested
    // only afterwards.
    ShiftByCentroid(false);
    if (!ok)
        return false;
    centre.Set(c.x + x[0], c.y + x[1], c.z + x[2]);
    radius = std::fabs(x[3]);
    return true;
}

bool cSphereFit::FitConstrained(tVector3d& centre, double& radius, const bool freeFlags[4])
{
    tVector3d ca;
    double ra = 0.0;
    // Supplies the start for the free values and also acts as a check: points that define no
    // sphere fail here even if every value is held.
    if (!FitAlgebraic(ca, ra))
        return false;
    uint32_t m = 0;
    for (int i = 0; i < 4; ++i)
        m += freeFlags[i] ? 1 : 0;
    if (m == 0)
        return true;
    // The caller's centre and radius are copied as the held values; only the free ones start from
    // the algebraic sphere.
    tConstrainedSphere o{this, {freeFlags[0], freeFlags[1], freeFlags[2], freeFlags[3]}, centre, radius};
    cDenseVector x(m);
    uint32_t k = 0;
    if (freeFlags[3])
        x[k++] = ra;
    const double components[3] = {ca.x, ca.y, ca.z};
    for (int i = 0; i < 3; ++i)
        if (freeFlags[i])
            x[k++] = components[i];
    if (MinimizeSimplex(x, ConstrainedObjective, &o, 1e-7, 1000, 0.0025, nullptr) == SimplexNothingDone)
        return false;
    o.Build(x, centre, radius);
    return true;
}

uint64_t cSphereFit::RejectByResiduals(const tVector3d& centre, double radius)
{
    // Inactive points receive a value too, which lets the loop at the end judge all of them
    // against the current sphere and take back points dropped in an earlier pass.
    const tResidualSum squares =
        StoreSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return (p - centre).Length() - radius; });
    const uint64_t k = squares.count;
    if (k == 0)
        return 0;
    const double mean = squares.sum / static_cast<double>(k);
    double spread = 0.0;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
            spread += (mean - p.value) * (mean - p.value);
    // The standard deviation of the squared residuals, sqrt(sum / k).
    const double sigma = std::sqrt(spread / static_cast<double>(k));
    uint64_t kept = 0;
    for (tFitPoint& p : GetPoints())
    {
        // Nine values of 1 and one of 11 have mean 2 and standard deviation 3, so the limit is 8
        // and only the 11 is dropped.
        p.active = p.value <= mean + 2.0 * sigma;
        kept += p.active ? 1 : 0;
    }
    // The stored count must follow the flags, as FitAlgebraic relies on it to choose its method.
    SetActiveCount(kept);
    return kept;
}

bool cSphereFit::FitRejectingOutliers(tVector3d& centre, double& radius, double tolerance, bool refine)
{
    ActivateAllPoints();
    tVector3d c;
    double r = 0.0;
    if (!FitAlgebraic(c, r))
        return false;
    const uint64_t total = GetSize();
    for (int pass = 0; pass <= 15 && GetRMS(c, r) > tolerance; ++pass)
    {
        const uint64_t kept = RejectByResiduals(c, r);
        // Refitting before the test below means that the sphere always belongs to the points now
        // active, even on the last pass.
        if (!FitAlgebraic(c, r))
            return false;
        // With 100 points the passes stop once 50 or fewer are kept, even if the RMS is still
        // above the tolerance.
        if (2 * kept <= total || kept <= 20)
            break;
    }
    if (refine && !Refine(c, r, ModeLeastSquares))
        return false;
    centre = c;
    radius = r;
    return true;
}

bool cSphereFit::FitWithRadiusRejectingOutliers(tVector3d& centre, double radius, double tolerance)
{
    ActivateAllPoints();
    tVector3d c;
    double rms = FLT_MAX;
    // Passes false for activateAll, here and in the loop, because reactivating the points would
    // undo the rejections.
    if (!FitCentreForRadius(c, radius, false, rms))
        return false;
    const uint64_t total = GetSize();
    uint64_t kept = total;
    // With 20 points or fewer no pass runs, and the first fit alone has to meet the final test.
    for (int pass = 0; pass <= 10 && rms > tolerance && kept > 20; ++pass)
    {
        kept = RejectByResiduals(c, radius);
        if (!FitCentreForRadius(c, radius, false, rms))
            return false;
    }
    // Of 100 points 25 must remain: 4 * 25 is enough, 4 * 24 is not. The negated comparison also
    // refuses a NaN.
    if (4 * kept < total || !(rms <= 2.0 * tolerance))
        return false;
    centre = c;
    return true;
}

namespace
{
// Context for a search over the centre alone; the radius stays at the given value in every
// evaluation.
struct tCentreObjective
{
    const cSphereFit* fit;
    double radius;
};

double CentreObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tCentreObjective*>(context);
    uint64_t count = 0;
    return o->fit->GetSquaredResidualSum({x[0], x[1], x[2]}, o->radius, count);
}
} // namespace

bool cSphereFit::FitCentreForRadius(tVector3d& centre, double radius, bool activateAll, double& rms)
{
    if (activateAll)
        ActivateAllPoints();
    bool found = false;
    double bestRms = FLT_MAX;
    tVector3d best;
    // One start chooses its method by the stored count, the other by counting flags. Either may
    // fail without ending the search, and on an equal RMS the first is kept.
    for (bool countFlags : {false, true})
    {
        tVector3d c;
        double r = 0.0;
        if (!FitAlgebraic(c, r, countFlags))
            continue;
        // The radius of the algebraic sphere is dropped; only its centre serves as the start for
        // the given radius.
        cDenseVector x(3);
        x[0] = c.x;
        x[1] = c.y;
        x[2] = c.z;
        tCentreObjective objective{this, radius};
        if (MinimizeSimplex(x, CentreObjective, &objective, 1e-4, 1000, static_cast<double>(0.05f), nullptr) ==
            SimplexNothingDone)
            continue;
        const tVector3d candidate(x[0], x[1], x[2]);
        const double candidateRms = GetRMS(candidate, radius);
        if (!found || candidateRms < bestRms)
        {
            found = true;
            bestRms = candidateRms;
            best = candidate;
        }
    }
    if (!found)
        return false;
    centre = best;
    rms = bestRms;
    return true;
}

bool cSphereFit::FitRadiusForCentre(const tVector3d& centre, double& radius)
{
    ActivateAllPoints();
    if (GetPoints().empty())
        return false;
    double sum = 0.0;
    for (const tFitPoint& p : GetPoints())
        sum += (p.position - centre).Length();
    // For a fixed centre the mean distance minimises the sum of squared residuals: distances 1, 2
    // and 3 give radius 2.
    radius = sum / static_cast<double>(GetPoints().size());
    return true;
}

tResidualSum cSphereFit::SquaredResiduals(const tVector3d& centre, double radius) const
{
    // The residual is the signed distance to the surface, positive outside the sphere and minus
    // the radius at its centre.
    return SumSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return (p - centre).Length() - radius; });
}

double cSphereFit::GetSquaredResidualSum(const tVector3d& centre, double radius, uint64_t& count) const
{
    return SumWithCount(SquaredResiduals(centre, radius), &count);
}

double cSphereFit::GetMeanAbsoluteResidual(const tVector3d& centre, double radius) const
{
    return MeanAbsResidual(GetPoints(), [&](const tVector3d& p) { return (p - centre).Length() - radius; });
}
