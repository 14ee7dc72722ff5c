/*
 * Solves small dense systems whose answers are known beforehand and compares the results, mostly
 * to within rounding. Each right-hand side is made by multiplying the matrix by a chosen solution,
 * so the solver has to give that solution back. SolveGaussJordan writes to a separate x, while
 * SolveBySVD replaces the right-hand side with the solution. The refused cases also check that a
 * failed call leaves the caller's values in place.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/solvegaussjordan.h"
#include "fitting/solvebysvd.h"

namespace
{
// Entries lie in [-1, 1), and the fixed seed repeats the same matrix on every run of a build.
cDenseMatrix RandomMatrix(uint32_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    cDenseMatrix A(static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
            A(i, j) = value(random);
    return A;
}
} // namespace

TEST(SolveGaussJordan, SolvesAndSwapsPastZeroPivots)
{
    stNormalEquations system(4);
    system.A = RandomMatrix(4, 1);
    system.A(0, 0) = 0.0; // the first column's pivot has to come from a later row
    const double expected[4] = {1.5, -2.0, 0.25, 3.0};
    for (uint32_t i = 0; i < 4; ++i)
    {
        system.b[i] = 0.0;
        for (uint32_t j = 0; j < 4; ++j)
            system.b[i] += system.A(i, j) * expected[j];
    }
    double x[4];
    ASSERT_TRUE(SolveGaussJordan(system, x, 1e-10));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-12);
}

TEST(SolveGaussJordan, SingularOrMismatchedFails)
{
    stNormalEquations system(3);
    // Row 1 is twice row 0, so the rank is 2 and elimination runs out of pivots.
    const double rows[3][3] = {{1, 2, 3}, {2, 4, 6}, {1, 0, 1}};
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            system.A(i, j) = rows[i][j];
    // The sevens are markers: a solver that wrote to x before failing would overwrite them.
    double x[3] = {7, 7, 7};
    EXPECT_FALSE(SolveGaussJordan(system, x, 1e-10));
    EXPECT_EQ(x[0], 7.0);
    system.b.SetSize(2);
    EXPECT_FALSE(SolveGaussJordan(system, x, 1e-10));
    EXPECT_FALSE(SolveGaussJordan(stNormalEquations(0), x, 1e-10));
}

// A = U diag(w) V^T with orthogonal U and V and non-negative w, also for a rank-deficient A.
TEST(DecomposeSVD, ReconstructsTheMatrix)
{
    for (int rankDeficient = 0; rankDeficient < 2; ++rankDeficient)
    {
        cDenseMatrix A = RandomMatrix(5, 2);
        // Row 4 becomes a combination of rows 0 and 1, which lowers the rank to 4. Exactly one
        // singular value is then zero, so the loop variable doubles as the expected count of
        // zeros.
        if (rankDeficient)
            for (uint32_t j = 0; j < 5; ++j)
                A(4, j) = A(0, j) - 2.0 * A(1, j);
        cDenseMatrix U, V;
        cDenseVector w;
        ASSERT_TRUE(DecomposeSVD(A, U, w, V));
        int zeros = 0;
        for (uint32_t i = 0; i < 5; ++i)
        {
            EXPECT_GE(w[i], 0.0);
            zeros += w[i] < 1e-12 ? 1 : 0;
            for (uint32_t j = 0; j < 5; ++j)
            {
                double a = 0.0, uu = 0.0, vv = 0.0;
                for (uint32_t k = 0; k < 5; ++k)
                {
                    // V comes back untransposed, hence V(j, k); uu and vv are dot products of
                    // columns i and j.
                    a += U(i, k) * w[k] * V(j, k);
                    uu += U(k, i) * U(k, j);
                    vv += V(k, i) * V(k, j);
                }
                EXPECT_NEAR(a, A(i, j), 1e-12);
                EXPECT_NEAR(uu, i == j ? 1.0 : 0.0, 1e-12);
                EXPECT_NEAR(vv, i == j ? 1.0 : 0.0, 1e-12);
            }
        }
        EXPECT_EQ(zeros, rankDeficient);
    }
}

// The cylinder fit's axis-point system (t t^T - I) c = g is singular along t: the solution of least
// norm has no component along t.
TEST(SolveBySVD, SingularSystemGivesLeastNormSolution)
{
    // t has unit length (0.1296 + 0.2304 + 0.64 = 1), so A t = t - t = 0.
    const double t[3] = {0.36, 0.48, 0.8};
    cDenseMatrix A(3);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            A(i, j) = t[i] * t[j] - (i == j ? 1.0 : 0.0);
    const double c[3] = {0.8, 0.0, -0.36}; // perpendicular to t
    cDenseVector b(3);
    // The 5 t part vanishes in the product, leaving b = -c up to rounding. Both c and c + 5 t
    // solve the system, and only c has the least norm.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            b[i] += A(i, j) * (c[j] + 5.0 * t[j]);
    ASSERT_TRUE(SolveBySVD(A, b, FLT_EPSILON));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(b[i], c[i], 1e-12);

    cDenseVector zeroRhs(3);
    zeroRhs[0] = 1.0;
    EXPECT_FALSE(SolveBySVD(cDenseMatrix(3), zeroRhs, FLT_EPSILON));
    EXPECT_EQ(zeroRhs[0], 1.0);
    // Two entries against a 3x3 matrix: the sizes must agree.
    cDenseVector shortRhs(2);
    EXPECT_FALSE(SolveBySVD(A, shortRhs, FLT_EPSILON));
}

TEST(SolveBySVD, RegularSystemIsSolved)
{
    const cDenseMatrix A = RandomMatrix(6, 3);
    cDenseVector b(6);
    // The += relies on a new vector starting at zero. The chosen solution is 1, 2, ..., 6.
    for (uint32_t i = 0; i < 6; ++i)
        for (uint32_t j = 0; j < 6; ++j)
            b[i] += A(i, j) * (j + 1.0);
    ASSERT_TRUE(SolveBySVD(A, b, FLT_EPSILON));
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(b[i], i + 1.0, 1e-10);
}
