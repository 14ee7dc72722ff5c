/*
 * Fits a straight line by taking the main direction of the points' scatter as a start and refining
 * the mean distance with a simplex search. Estimate supplies the start and Refine packs it into a
 * parameter vector. The objective canonicalises every trial line before measuring it, so the
 * search may wander through directions of any length. Fit sets all active flags first, while
 * FitActive respects the flags it finds, such as those left by DeactivateFarPoints.
 */
#include "fitting/clinefit.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/eigensymmetric.h"
#include "fitting/minimizesimplex.h"
#include "fitting/residualstatistics.h"

namespace
{
struct tLineObjective
{
    const cLineFit* fit;
    bool planar;
};

void LineFromParameters(const cDenseVector& x, bool planar, tVector3d& a, tVector3d& d)
{
    // Four values are the x and y of the point and of the direction, with both z set to 0. This
    // layout must match the one Refine packs.
    if (x.GetSize() == 4)
    {
        a.Set(x[0], x[1], 0.0);
        d.Set(x[2], x[3], 0.0);
        return;
    }
    a.Set(x[0], x[1], planar ? 0.0 : x[2]);
    d.Set(x[3], x[4], planar ? 0.0 : x[5]);
}

double MeanDistanceObjective(const cDenseVector& x, void* context)
{
    const auto* o = static_cast<const tLineObjective*>(context);
    tVector3d a, d;
    LineFromParameters(x, o->planar, a, d);
    cLineFit::Canonicalise(a, d);
    return o->fit->GetMeanDistance(a, d);
}
} // namespace

void cLineFit::Canonicalise(tVector3d& a, tVector3d& d)
{
    // The direction must be unit length before the projection below is right. For a = (3,4,0), d =
    // (2,0,0): d becomes (1,0,0), t = 3 and a becomes (0,4,0). A direction too short to normalise
    // is replaced by the X axis.
    const double s = d.LengthSquared();
    if (s > DBL_EPSILON)
        d *= 1.0 / std::sqrt(s);
    else
        d = AxisX3d;
    // A component along d that is only rounding noise is left, so a canonical point is not
    // disturbed again.
    const double t = a.Dot(d);
    if (std::fabs(t) > a.LengthSquared() * DBL_EPSILON)
        a -= d * t;
}

bool cLineFit::Estimate(tVector3d& a, tVector3d& d) const
{
    std::vector<const tFitPoint*> active;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
            active.push_back(&p);
    const size_t k = active.size();
    if (k < 2)
        return false;
    if (k == 2)
    {
        // Works on copies, so a and d are written only once the line is complete.
        tVector3d pa = active[0]->position;
        tVector3d pd = active[1]->position - active[0]->position;
        Canonicalise(pa, pd);
        a = pa;
        d = pd;
        return true;
    }
    // The scatter sum p p^T - (sum p)(sum p)^T / k, accumulated about the mean so that large
    // coordinates do not cancel.
    tVector3d sum;
    for (const tFitPoint* p : active)
        sum += p->position;
    const tVector3d mean = sum * (1.0 / static_cast<double>(k));
    cDenseMatrix S(3);
    for (const tFitPoint* p : active)
    {
        const double c[3] = {p->position.x - mean.x, p->position.y - mean.y, p->position.z - mean.z};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                S(i, j) += c[i] * c[j];
    }
    cDenseMatrix vectors(3);
    double values[3];
    if (!EigenDecomposeSymmetric(S, vectors, values, true))
        return false;
    tVector3d pa = mean;
    // Column 0 of the eigenvectors is taken as the direction of largest spread, and the mean is a
    // point on that line.
    tVector3d pd(vectors(0, 0), vectors(1, 0), vectors(2, 0));
    Canonicalise(pa, pd);
    a = pa;
    d = pd;
    return true;
}

bool cLineFit::Fit(tVector3d& a, tVector3d& d)
{
    ActivateAllPoints();
    return FitActive(a, d);
}

bool cLineFit::FitActive(tVector3d& a, tVector3d& d)
{
    if (!Estimate(a, d))
        return false;
    if (GetSize() == 2)
        return true;
    // Both z values must be negligible, as a line through z = 0 at a slant has to keep all six
    // parameters. A planar refinement returns z as exactly 0.
    m_planar = std::fabs(a.z) < FLT_EPSILON && std::fabs(d.z) < FLT_EPSILON;
    return Refine(a, d, m_planar);
}

bool cLineFit::Refine(tVector3d& a, tVector3d& d, bool planar)
{
    m_planar = planar;
    if (IsExactFit(GetMeanDistance(a, d)))
        return true;
    tLineObjective objective{this, planar};
    cDenseVector x(planar ? 4u : 6u);
    if (planar)
    {
        x[0] = a.x;
        x[1] = a.y;
        x[2] = d.x;
        x[3] = d.y;
    }
    else
    {
        x[0] = a.x;
        x[1] = a.y;
        x[2] = a.z;
        x[3] = d.x;
        x[4] = d.y;
        x[5] = d.z;
    }
    // Only SimplexNothingDone counts as failure and leaves a and d as passed in. Any other status,
    // including a spent budget, has its x accepted.
    if (MinimizeSimplex(x, MeanDistanceObjective, &objective, 1e-10, 500, 0.0025, nullptr) == SimplexNothingDone)
        return false;
    LineFromParameters(x, planar, a, d);
    Canonicalise(a, d);
    return true;
}

uint64_t cLineFit::DeactivateFarPoints(const tVector3d& a, const tVector3d& d, double threshold)
{
    ActivateAllPoints();
    uint64_t rejected = 0;
    // The negated comparison also rejects a point whose distance is NaN.
    for (tFitPoint& p : GetPoints())
        if (!(Distance(p.position, a, d) <= threshold))
        {
            p.active = false;
            ++rejected;
        }
    return rejected;
}

double cLineFit::Distance(const tVector3d& p, const tVector3d& a, const tVector3d& d)
{
    // Removing the part of w along d leaves the perpendicular offset, which holds only for a unit
    // d.
    const tVector3d w = p - a;
    return (w - d * w.Dot(d)).Length();
}

double cLineFit::GetExtents(const tVector3d& a, const tVector3d& d, tVector3d& start, tVector3d& end) const
{
    double tMin = FLT_MAX, tMax = -FLT_MAX;
    for (const tFitPoint& p : GetPoints())
        if (p.active)
        {
            // The signed position along the line, measured from a. It is a length because d is a
            // unit vector.
            const double t = (p.position - a).Dot(d);
            tMin = std::fmin(tMin, t);
            tMax = std::fmax(tMax, t);
        }
    start = a + d * tMin;
    end = a + d * tMax;
    return (end - start).Length();
}

double cLineFit::GetMeanDistance(const tVector3d& a, const tVector3d& d) const
{
    return MeanAbsResidual(GetPoints(), [&](const tVector3d& p) { return Distance(p, a, d); });
}

tResidualSum cLineFit::SquaredResiduals(const tVector3d& a, const tVector3d& d) const
{
    return SumSquaredResiduals(GetPoints(), [&](const tVector3d& p) { return Distance(p, a, d); });
}

double cLineFit::GetSquaredResidualSum(const tVector3d& a, const tVector3d& d, uint64_t& count) const
{
    return SumWithCount(SquaredResiduals(a, d), &count);
}
