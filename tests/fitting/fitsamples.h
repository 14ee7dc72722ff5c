#pragma once

#include <cmath>
#include <deque>
#include <random>

#include "appkernel/core/math/tvector3.h"
#include "fitting/tfitpoint.h"

// Seeded samples of known shapes for the fitter tests.
struct tFitSamples
{
    std::mt19937 random;
    explicit tFitSamples(unsigned seed) : random(seed) {}

    double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    double Noise(double sigma) { return sigma > 0 ? std::normal_distribution<double>(0.0, sigma)(random) : 0.0; }

    // Two unit vectors completing the unit normal n to a right-handed frame.
    static void Frame(const tVector3d& n, tVector3d& u, tVector3d& v)
    {
        u = CrossProduct(n, std::fabs(n.x) < 0.9 ? tVector3d(1.0, 0.0, 0.0) : tVector3d(0.0, 1.0, 0.0));
        u.Normalize();
        v = CrossProduct(n, u);
    }

    static tFitPoint Point(const tVector3d& p, const tVector3d& normal = {}) { return tFitPoint{p, normal, true, 0.0}; }
};
