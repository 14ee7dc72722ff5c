#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "fitting/cfitcontainer.h"
#include "fitting/residualstatistics.h"

// Straight-line fit: a point a and a unit direction d, always in canonical form (|d| = 1, a the
// point of the line nearest the origin). The distance of p is |w - d (w . d)| with w = p - a.
class cLineFit : public cFitContainer, public tResidualFigures<cLineFit, const tVector3d&, const tVector3d&>
{
public:
    cLineFit() = default;
    explicit cLineFit(const std::deque<tFitPoint>& points) : cFitContainer(points) {}

    // Activates all points, then FitActive.
    bool Fit(tVector3d& a, tVector3d& d);
    // Estimate, then (with more than two points in all) a simplex refinement of the mean distance;
    // lines in the plane z = 0 are refined in that plane. False with fewer than 2 active points.
    bool FitActive(tVector3d& a, tVector3d& d);
    // Two points: their line; more: the mean and the direction of largest spread.
    bool Estimate(tVector3d& a, tVector3d& d) const;
    static void Canonicalise(tVector3d& a, tVector3d& d);
    // Smallest and largest projection of the active points onto the line; returns the length.
    double GetExtents(const tVector3d& a, const tVector3d& d, tVector3d& start, tVector3d& end) const;

    double GetMeanDistance(const tVector3d& a, const tVector3d& d) const;
    // The sum of squared residuals over the active points, and their number.
    tResidualSum SquaredResiduals(const tVector3d& a, const tVector3d& d) const;
    double GetSquaredResidualSum(const tVector3d& a, const tVector3d& d, uint64_t& count) const;

    // The simplex refinement of FitActive from the caller's line, in the plane z = 0 when planar.
    bool Refine(tVector3d& a, tVector3d& d, bool planar);
    // Activates all, then keeps active exactly the points within threshold of the line; returns
    // the number made inactive (the active count stays at the number of points).
    uint64_t DeactivateFarPoints(const tVector3d& a, const tVector3d& d, double threshold);

    bool IsPlanar() const { return m_planar; }

private:
    static double Distance(const tVector3d& p, const tVector3d& a, const tVector3d& d);

    bool m_planar = false;
};
