#include <cfloat>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/math/clinearsystem.h"
#include "subd/surfacefit/bandedsolve.h"

using namespace approximatesurface;

namespace
{
// An n x n matrix with random entries within lower below and upper above the diagonal, zero
// elsewhere; weakDiagonal makes the diagonal small so that the pivot search exchanges rows.
cLinearSystem BandedSystem(unsigned n, unsigned lower, unsigned upper, bool weakDiagonal, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    cLinearSystem system(n);
    for (unsigned i = 0; i < n; ++i)
    {
        for (unsigned j = 0; j < n; ++j)
            if (j + lower >= i && j <= i + upper)
                system.A(i, j) = value(random) * (j == i ? (weakDiagonal ? 0.01 : 4.0) : 1.0);
        system.b[i] = value(random) * 100.0;
    }
    return system;
}
} // namespace

// The band solve is the dense solve with the zeros left out: the very same solutions, also when
// the pivot search exchanges rows and the fill grows past the upper band.
TEST(BandedSolve, GivesTheDenseSolveBitForBit)
{
    struct stCase
    {
        unsigned n, lower, upper;
        bool weakDiagonal;
    };
    for (const stCase& c : {stCase{1, 0, 0, false}, stCase{25, 6, 6, false}, stCase{40, 3, 7, true},
                            stCase{30, 29, 29, true}, stCase{50, 13, 2, true}})
    {
        const cLinearSystem system = BandedSystem(c.n, c.lower, c.upper, c.weakDiagonal, c.n + c.lower);
        std::vector<double> dense(c.n), banded(c.n), twice(c.n);
        ASSERT_TRUE(system.Solve(dense.data(), FLT_EPSILON)) << c.n;
        std::vector<double> other(system.b.GetData(), system.b.GetData() + c.n);
        for (double& x : other)
            x = -2.0 * x;
        const double* rightHandSides[2] = {system.b.GetData(), other.data()};
        double* solutions[2] = {banded.data(), twice.data()};
        ASSERT_TRUE(SolveBandedSystem(system.A, rightHandSides, solutions, 2, FLT_EPSILON)) << c.n;
        for (unsigned i = 0; i < c.n; ++i)
        {
            EXPECT_EQ(banded[i], dense[i]) << c.n << " " << i;
            EXPECT_DOUBLE_EQ(twice[i], -2.0 * dense[i]) << c.n << " " << i;
        }
    }
}

TEST(BandedSolve, FailsWhereTheDenseSolveFailsAndWritesNothing)
{
    cLinearSystem zeroColumn = BandedSystem(12, 2, 2, false, 3);
    for (unsigned i = 0; i < 12; ++i)
        zeroColumn.A(i, 5) = 0.0;
    // Two equal rows: the elimination meets a zero pivot.
    cLinearSystem equalRows = BandedSystem(12, 2, 2, false, 4);
    for (unsigned j = 0; j < 12; ++j)
        equalRows.A(7, j) = equalRows.A(6, j);
    for (const cLinearSystem* system : {&zeroColumn, &equalRows})
    {
        std::vector<double> dense(12, 7.0), banded(12, 7.0);
        EXPECT_FALSE(system->Solve(dense.data(), FLT_EPSILON));
        const double* rightHandSides[1] = {system->b.GetData()};
        double* solutions[1] = {banded.data()};
        EXPECT_FALSE(SolveBandedSystem(system->A, rightHandSides, solutions, 1, FLT_EPSILON));
        EXPECT_EQ(banded, std::vector<double>(12, 7.0));
    }
    EXPECT_FALSE(SolveBandedSystem(cDenseMatrix(0), nullptr, nullptr, 0, FLT_EPSILON));
}
