#pragma once
// The residuals of a sphere, cylinder or cone against scan points that carry normals: each point's
// distance from the surface over the positions' RMS and, for a point whose normal lies within
// 20 degrees of the surface's, the normal's two components across the surface's over the normals'
// RMS, so that both kinds of residual count by their own scatter. A shape is given by small
// parameters about a base shape (a shift of the centre, axis point or apex, a turn of the axis,
// a change of the radius or half angle); the derivatives are central differences, which the
// refinement and the standard errors share.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "fitting/cfitcontainer.h"
#include "fitting/shapedistances.h"

namespace orientedresiduals
{

// cos 20 degrees: the normal agreement the dominant-shape search asks of a point on the shape.
constexpr double kNormalCosine = 0.9396926207859084;
// At most this many points take part, chosen evenly: the figures hardly change beyond it.
constexpr std::size_t kMostPoints = 6000;

// Two unit vectors across a unit one.
inline void Across(const tVector3d& n, tVector3d& t1, tVector3d& t2)
{
    t1 = CrossProduct(n, GetLeastAlignedAxisVector(n));
    t1.Normalize();
    t2 = CrossProduct(n, t1);
}

struct stSphereParams
{
    static constexpr int count = 4;
    tSphere<double> base;
    tSphere<double> At(const double* p) const
    {
        return {base.centre + tVector3d(p[0], p[1], p[2]), base.radius + p[3]};
    }
    double Distance(const tSphere<double>& s, const tVector3d& x) const { return DistanceToSphere(s, x); }
    tVector3d Normal(const tSphere<double>& s, const tVector3d& x) const { return SphereNormalAt(s, x); }
};

struct stCylinderParams
{
    static constexpr int count = 5;
    tCylinder<double> base;
    tVector3d side, up;
    explicit stCylinderParams(const tCylinder<double>& cylinder) : base(cylinder) { Across(base.direction, side, up); }
    tCylinder<double> At(const double* p) const
    {
        tVector3d direction = base.direction + side * p[2] + up * p[3];
        direction.Normalize();
        return tCylinder<double>{base.axisPoint + side * p[0] + up * p[1], direction, base.radius + p[4], base.length};
    }
    double Distance(const tCylinder<double>& c, const tVector3d& x) const { return DistanceToCylinder(c, x); }
    tVector3d Normal(const tCylinder<double>& c, const tVector3d& x) const { return CylinderNormalAt(c, x); }
};

struct stConeParams
{
    static constexpr int count = 6;
    tCone<double> base;
    tVector3d side, up;
    explicit stConeParams(const tCone<double>& cone) : base(cone) { Across(base.direction, side, up); }
    tCone<double> At(const double* p) const
    {
        tVector3d direction = base.direction + side * p[3] + up * p[4];
        direction.Normalize();
        return tCone<double>(base.apex + tVector3d(p[0], p[1], p[2]), direction, base.halfAngle + p[5],
                             base.startOffset, base.length);
    }
    double Distance(const tCone<double>& c, const tVector3d& x) const { return DistanceToCone(c, x); }
    tVector3d Normal(const tCone<double>& c, const tVector3d& x) const { return ConeNormalAt(c, x); }
};

// The points of a fit and their weights, measured about the base shape.
template <typename TParams>
struct stOrientedProblem
{
    explicit stOrientedProblem(const TParams& shape) : params(shape) {}
    TParams params;
    std::vector<tVector3d> positions;
    // Unit normals (zero for a point whose normal takes no part), and the two directions across
    // the base surface's normal at the point along which its turn is measured.
    std::vector<tVector3d> normals, across1, across2;
    std::vector<std::size_t> oriented;
    double positionWeight = 1, normalWeight = 1;
    // Points left out by the even choice count as the ones taken: the weight of each taken point.
    double share = 1;
    // Derivative steps for lengths and angles.
    double lengthStep = 1e-6, angleStep = 1e-7;

    int ResidualCount() const { return int(positions.size() + 2 * oriented.size()); }

    double Residual(const double* p, int i) const
    {
        const auto shape = params.At(p);
        if (std::size_t(i) < positions.size())
            return positionWeight * params.Distance(shape, positions[std::size_t(i)]);
        const std::size_t slot = std::size_t(i) - positions.size(), point = oriented[slot / 2];
        const tVector3d m = params.Normal(shape, positions[point]);
        const tVector3d& n = normals[point];
        const tVector3d e = n - m * (n.Dot(m) < 0 ? -1.0 : 1.0);
        return normalWeight * e.Dot(slot % 2 ? across2[point] : across1[point]);
    }

    // Lengths are stepped by lengthStep, the turn of the axis and the half angle by angleStep.
    bool IsAngle(int k) const
    {
        if constexpr (TParams::count == 5)
            return k == 2 || k == 3;
        else if constexpr (TParams::count == 6)
            return k >= 3;
        else
            return false;
    }

    void JacobianRow(double* out, const double* p, int i) const
    {
        std::array<double, TParams::count> q;
        std::copy(p, p + TParams::count, q.begin());
        for (int k = 0; k < TParams::count; ++k)
        {
            const double h = IsAngle(k) ? angleStep : lengthStep;
            q[std::size_t(k)] = p[k] + h;
            const double plus = Residual(q.data(), i);
            q[std::size_t(k)] = p[k] - h;
            const double minus = Residual(q.data(), i);
            q[std::size_t(k)] = p[k];
            out[k] = (plus - minus) / (2 * h);
        }
    }
};

// The problem of the points about the shape: at most kMostPoints of them chosen evenly, those
// farther off than `band` left out, the normals of those within kNormalCosine taking part. The
// weights are one over the positions' RMS and over the normals' RMS turn about the shape (each
// floored at `floor` times the shape's size, or its share of a radian). `size` sets the steps.
template <typename TParams>
stOrientedProblem<TParams> MakeProblem(const TParams& params, const cFitContainer& points, double band, double size)
{
    stOrientedProblem<TParams> problem(params);
    const std::deque<tFitPoint>& all = points.GetPoints();
    const std::size_t step = std::max<std::size_t>(1, (all.size() + kMostPoints - 1) / kMostPoints);
    double positionSum = 0, normalSum = 0;
    std::size_t taken = 0, near = 0;
    const double zero[TParams::count] = {};
    const auto shape = params.At(zero);
    for (std::size_t i = 0; i < all.size(); i += step)
    {
        const tFitPoint& point = all[i];
        ++taken;
        const double d = params.Distance(shape, point.position);
        if (!(std::fabs(d) <= band))
            continue;
        ++near;
        positionSum += d * d;
        problem.positions.push_back(point.position);
        const tVector3d m = params.Normal(shape, point.position);
        tVector3d n = point.normal, t1, t2;
        const double length = n.Length();
        n = length > 0 ? n * (1.0 / length) : tVector3d(0, 0, 0);
        if (m.LengthSquared() > 0.5 && std::fabs(n.Dot(m)) >= kNormalCosine)
        {
            Across(m, t1, t2);
            const tVector3d e = n - m * (n.Dot(m) < 0 ? -1.0 : 1.0);
            normalSum += e.Dot(t1) * e.Dot(t1) + e.Dot(t2) * e.Dot(t2);
            problem.oriented.push_back(problem.positions.size() - 1);
        }
        else
            n = tVector3d(0, 0, 0);
        problem.normals.push_back(n);
        problem.across1.push_back(t1);
        problem.across2.push_back(t2);
    }
    constexpr double kFloor = 1e-9;
    const double positionRms = near ? std::sqrt(positionSum / double(near)) : 0.0;
    const double normalRms =
        problem.oriented.empty() ? 0.0 : std::sqrt(normalSum / double(2 * problem.oriented.size()));
    problem.positionWeight = 1.0 / std::max(positionRms, kFloor * size);
    problem.normalWeight = 1.0 / std::max(normalRms, kFloor);
    problem.share = taken ? double(all.size()) / double(taken) : 1.0;
    problem.lengthStep = 1e-6 * size;
    return problem;
}

} // namespace orientedresiduals
