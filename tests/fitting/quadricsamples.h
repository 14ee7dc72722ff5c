#pragma once

#include <cmath>
#include <deque>
#include <numbers>

#include "appkernel/core/math/tvector3.h"
#include "fitsamples.h"

// Seeded samples of cylinders and cones for the fitter tests: points on rings about an axis, a
// sector of the full turn, moved by Gaussian noise of the given sigma on every world axis (as a
// scanner's noise is) and carrying the surface normal.
struct tQuadricSamples : tFitSamples
{
    using tFitSamples::tFitSamples;

    static constexpr double kDegree = std::numbers::pi / 180.0;

    // The point at height h along the axis and angle a about it, at distance rho from the axis.
    static tVector3d OnAxis(const tVector3d& base, const tVector3d& axis, double h, double a, double rho,
                            tVector3d* outward = nullptr)
    {
        tVector3d u, v;
        Frame(axis, u, v);
        const tVector3d radial = u * std::cos(a) + v * std::sin(a);
        if (outward)
            *outward = radial;
        return base + axis * h + radial * rho;
    }

    tVector3d Jitter(const tVector3d& p, double sigma)
    {
        return p + tVector3d(Noise(sigma), Noise(sigma), Noise(sigma));
    }

    // count random points of the cylinder (axis point, unit axis, radius) between heights 0 and
    // length, over the angles [0, sector].
    std::deque<tFitPoint> Cylinder(const tVector3d& point, const tVector3d& axis, double radius, double length,
                                   double sector, int count, double sigma)
    {
        std::deque<tFitPoint> points;
        for (int i = 0; i < count; ++i)
        {
            tVector3d normal;
            const tVector3d p = OnAxis(point, axis, Uniform(0.0, length), Uniform(0.0, sector), radius, &normal);
            points.push_back(Point(Jitter(p, sigma), normal));
        }
        return points;
    }

    // count random points of the cone (apex, unit axis into the cone, half-angle) between the
    // distances near and far from the apex along the axis, over the angles [0, sector].
    std::deque<tFitPoint> Cone(const tVector3d& apex, const tVector3d& axis, double halfAngle, double near, double far,
                               double sector, int count, double sigma)
    {
        std::deque<tFitPoint> points;
        for (int i = 0; i < count; ++i)
        {
            const double h = Uniform(near, far);
            tVector3d radial;
            const tVector3d p = OnAxis(apex, axis, h, Uniform(0.0, sector), h * std::tan(halfAngle), &radial);
            const tVector3d normal = radial * std::cos(halfAngle) - axis * std::sin(halfAngle);
            points.push_back(Point(Jitter(p, sigma), normal));
        }
        return points;
    }

    // Angle between two lines (radians, 0 to pi / 2).
    static double LineAngle(const tVector3d& a, const tVector3d& b)
    {
        const double c = std::fabs(a.Dot(b)) / (a.Length() * b.Length());
        return std::acos(c > 1.0 ? 1.0 : c);
    }

    // Distance of the point from the line through origin along the unit direction.
    static double DistanceFromLine(const tVector3d& p, const tVector3d& origin, const tVector3d& direction)
    {
        return CrossProduct(p - origin, direction).Length();
    }
};
