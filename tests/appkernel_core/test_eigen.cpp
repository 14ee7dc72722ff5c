/*
 * Checks the QL and Jacobi eigen solvers for symmetric matrices, EigenDecomposeSymmetric and the
 * search for the eigenvector of smallest magnitude. Small builders make the input from literals,
 * sample points, seeded random numbers or a chosen spectrum. The parameterised test runs a list of
 * such matrices through the solvers and hands the results to ExpectDecomposition, which multiplies
 * them out instead of comparing with stored answers. The other tests pin down order, ties, failure
 * and extreme scales. An eigenvector has no fixed sign, so comparisons with a known direction take
 * the absolute value.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/eigensymmetric.h"

namespace
{
// The row count gives both dimensions, so every row must hold at least that many values; a shorter
// one would be read past its end.
cDenseMatrix MakeMatrix(const std::vector<std::vector<double>>& rows)
{
    cDenseMatrix m(static_cast<int>(rows.size()));
    for (uint32_t i = 0; i < rows.size(); ++i)
        for (uint32_t j = 0; j < rows.size(); ++j)
            m(i, j) = rows[i][j];
    return m;
}

// Scatter matrix sum (p - c)(p - c)^T of the given points, scaled.
cDenseMatrix Covariance(const std::vector<std::array<double, 3>>& points, double scale)
{
    double c[3] = {0, 0, 0};
    // Dividing inside the loop means an empty point list never divides by zero; the result is then
    // the zero matrix.
    for (const auto& p : points)
        for (int k = 0; k < 3; ++k)
            c[k] += p[k] / points.size();
    // The sums below use +=, so they rely on a new matrix starting at zero, as the "Zero" case
    // further down does too.
    cDenseMatrix m(3);
    for (const auto& p : points)
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                m(i, j) += scale * (p[i] - c[i]) * (p[j] - c[j]);
    return m;
}

// Returns 200 points at 1 * n + a * u + b * v style offsets from (1, 2, 3), where h is the signed
// distance from the plane. The seed is fixed, so repeated calls with the same noise give the same
// points.
std::vector<std::array<double, 3>> NoisyPlanePoints(double noise)
{
    // The plane through (1, 2, 3) with normal (1, 2, 2) / 3.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> spread(-10.0, 10.0);
    // A normal distribution needs a positive deviation, so zero noise gets a stand-by 1.0 that is
    // never drawn from.
    std::normal_distribution<double> offset(0.0, noise > 0 ? noise : 1.0);
    // n, u and v are orthonormal, for example n.u = (2 + 2 - 4) / 9 = 0, so a and b move a point
    // within the plane and only h moves it off.
    const double n[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    const double u[3] = {2.0 / 3, 1.0 / 3, -2.0 / 3};
    const double v[3] = {2.0 / 3, -2.0 / 3, 1.0 / 3};
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 200; ++i)
    {
        const double a = spread(random), b = spread(random), h = noise > 0 ? offset(random) : 0.0;
        points.push_back({1 + a * u[0] + b * v[0] + h * n[0], 2 + a * u[1] + b * v[1] + h * n[1],
                          3 + a * u[2] + b * v[2] + h * n[2]});
    }
    return points;
}

// Draws only the upper triangle and mirrors it, so symmetry is exact and not subject to rounding.
// For n = 6 that takes 21 draws.
cDenseMatrix RandomSymmetric(uint32_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    cDenseMatrix m(static_cast<int>(n));
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i; j < n; ++j)
            m(i, j) = m(j, i) = value(random);
    return m;
}

// Rotation of diag(values) by a fixed orthogonal matrix, so that repeated eigenvalues are not
// aligned with the axes.
cDenseMatrix RotatedDiagonal(double a, double b, double c)
{
    // Rows and columns are orthonormal, so column k of q is the eigenvector for d[k]; column 1,
    // for b, is (1, 2, 2) / 3.
    const double q[3][3] = {{2.0 / 3, 1.0 / 3, 2.0 / 3}, {-2.0 / 3, 2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, -2.0 / 3}};
    const double d[3] = {a, b, c};
    cDenseMatrix m(3);
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t k = 0; k < 3; ++k)
                m(i, j) += q[i][k] * d[k] * q[j][k];
    return m;
}

// One named input. It holds a builder, so the matrix is made when the test runs; the name becomes
// the test's suffix and must be unique and alphanumeric.
struct tEigenCase
{
    std::string name;
    std::function<cDenseMatrix()> make;
};

double LargestElement(const cDenseMatrix& m)
{
    double largest = 0.0;
    for (uint32_t i = 0; i < m.GetSize(); ++i)
        for (uint32_t j = 0; j < m.GetSize(); ++j)
            largest = std::max(largest, std::fabs(m(i, j)));
    return largest;
}

// Orthonormal columns, A v = lambda v and (when sorted) descending values.
void ExpectDecomposition(const cDenseMatrix& A, const cDenseMatrix& E, const double* values, bool sorted)
{
    const uint32_t n = A.GetSize();
    // A fatal failure returns from this function only; the calling test carries on.
    ASSERT_EQ(E.GetSize(), n);
    // Dividing by the largest element makes the residual check relative, so one tolerance serves
    // tiny and huge matrices. The floor avoids 0 / 0 for the zero matrix.
    const double scale = std::max(LargestElement(A), 1e-300);
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
        {
            double dot = 0.0;
            for (uint32_t k = 0; k < n; ++k)
                dot += E(k, i) * E(k, j);
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-9) << "columns " << i << ", " << j;
        }
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i)
        {
            // Row i of A times column j of E; eigenvectors are stored in columns.
            double av = 0.0;
            for (uint32_t k = 0; k < n; ++k)
                av += A(i, k) * E(k, j);
            EXPECT_NEAR(av / scale, values[j] * E(i, j) / scale, 1e-7) << "column " << j;
        }
    if (sorted)
    {
        for (uint32_t j = 1; j < n; ++j)
            EXPECT_GE(values[j - 1], values[j]);
    }
}
} // namespace

class SymmetricEigen : public ::testing::TestWithParam<tEigenCase>
{
};

TEST_P(SymmetricEigen, BothSolversDecompose)
{
    const cDenseMatrix A = GetParam().make();
    const uint32_t n = A.GetSize();
    for (bool sorted : {false, true})
    {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        cDenseMatrix E(static_cast<int>(n));
        cDenseVector values(n);
        ASSERT_TRUE(cDenseMatrix::EigenTridiagonalQL(A, E, values, sorted));
        ExpectDecomposition(A, E, values.GetData(), sorted);

        // Unlike E above, J and its values start empty: EigenJacobi has to size its outputs
        // itself.
        cDenseMatrix J;
        cDenseVector jacobiValues(0u);
        ASSERT_TRUE(cDenseMatrix::EigenJacobi(A, J, jacobiValues, sorted));
        ASSERT_EQ(jacobiValues.GetSize(), n);
        ExpectDecomposition(A, J, jacobiValues.GetData(), sorted);
        // Unsorted results may come in a different order from each solver, so values are matched
        // by index only after sorting.
        if (sorted)
        {
            for (uint32_t j = 0; j < n; ++j)
                EXPECT_NEAR(values[j], jacobiValues[j], 1e-8 * std::max(1.0, LargestElement(A)));
        }

        cDenseMatrix vectors(static_cast<int>(n));
        std::vector<double> plain(n);
        // Exact equality is asked for here: this function has to give the same values as
        // EigenTridiagonalQL, bit for bit apart from the sign of zero.
        ASSERT_TRUE(EigenDecomposeSymmetric(A, vectors, plain.data(), sorted));
        for (uint32_t j = 0; j < n; ++j)
            EXPECT_EQ(plain[j], values[j]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, SymmetricEigen,
    ::testing::Values(tEigenCase{"OneByOne", [] { return MakeMatrix({{-2.5}}); }},
                      tEigenCase{"Diagonal",
                                 [] {
                                     return MakeMatrix({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
                                 }},
                      tEigenCase{"Zero", [] { return cDenseMatrix(3); }},
                      tEigenCase{"RepeatedEigenvalues", [] { return RotatedDiagonal(2, 2, 5); }},
                      tEigenCase{"TripleEigenvalue", [] { return RotatedDiagonal(4, 4, 4); }},
                      tEigenCase{"Indefinite", [] { return RotatedDiagonal(-3, 0.5, 7); }},
                      tEigenCase{"PlaneCovariance", [] { return Covariance(NoisyPlanePoints(0.01), 1.0); }},
                      tEigenCase{"TinyCovariance", [] { return Covariance(NoisyPlanePoints(0.01), 1e-12); }},
                      tEigenCase{"HugeCovariance", [] { return Covariance(NoisyPlanePoints(0.01), 1e9); }},
                      tEigenCase{"Random6", [] { return RandomSymmetric(6, 3); }},
                      tEigenCase{"Random20", [] { return RandomSymmetric(20, 4); }}),
    [](const ::testing::TestParamInfo<tEigenCase>& info) { return info.param.name; });

TEST(SymmetricEigen, DiagonalGivesPermutedIdentity)
{
    // The values 3, 1, 2 sort to 3, 2, 1, so the columns become the x, z and y axes; vectors(2, 1)
    // is the z component of the second column.
    const cDenseMatrix A = MakeMatrix({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}});
    cDenseMatrix vectors(3);
    double values[3];
    ASSERT_TRUE(EigenDecomposeSymmetric(A, vectors, values, true));
    EXPECT_EQ(values[0], 3.0);
    EXPECT_EQ(values[1], 2.0);
    EXPECT_EQ(values[2], 1.0);
    EXPECT_EQ(std::fabs(vectors(0, 0)), 1.0);
    EXPECT_EQ(std::fabs(vectors(2, 1)), 1.0);
    EXPECT_EQ(std::fabs(vectors(1, 2)), 1.0);
}

TEST(SymmetricEigen, SortTieTakesTheLaterIndexFirst)
{
    // The value 2 belongs to axes 0 and 1. Both solvers must put axis 1 in column 0 and axis 0 in
    // column 1.
    const cDenseMatrix A = MakeMatrix({{2, 0, 0}, {0, 2, 0}, {0, 0, 1}});
    for (int solver = 0; solver < 2; ++solver)
    {
        cDenseMatrix E(3);
        cDenseVector values(3);
        const bool done = solver == 0 ? cDenseMatrix::EigenTridiagonalQL(A, E, values, true)
                                      : cDenseMatrix::EigenJacobi(A, E, values, true);
        ASSERT_TRUE(done);
        EXPECT_EQ(std::fabs(E(1, 0)), 1.0) << "solver " << solver;
        EXPECT_EQ(std::fabs(E(0, 1)), 1.0) << "solver " << solver;
        EXPECT_EQ(values[2], 1.0);
    }
}

TEST(SymmetricEigen, CollinearCovarianceGivesLineDirection)
{
    // The points step by (2, 1, -2), of length 3, so the matrix has rank one. Its only nonzero
    // eigenvalue is 9 * 82.5 = 742.5, with 82.5 the sum of (i - 4.5)^2.
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({1.0 + 2.0 * i, -1.0 + 1.0 * i, 0.5 - 2.0 * i});
    const cDenseMatrix A = Covariance(points, 1.0);
    cDenseMatrix vectors(3);
    double values[3];
    ASSERT_TRUE(EigenDecomposeSymmetric(A, vectors, values, true));
    EXPECT_GT(values[0], 0.0);
    EXPECT_NEAR(values[1], 0.0, 1e-9 * values[0]);
    EXPECT_NEAR(values[2], 0.0, 1e-9 * values[0]);
    // Dividing the dot product by 3 makes it the cosine between the first column and the line.
    EXPECT_NEAR(std::fabs(vectors(0, 0) * 2 + vectors(1, 0) * 1 - vectors(2, 0) * 2) / 3.0, 1.0, 1e-12);
}

TEST(SymmetricEigen, NonConvergenceLeavesOutputsUnchanged)
{
    cDenseMatrix A = MakeMatrix({{1, NAN, 0}, {NAN, 1, 2}, {0, 2, 3}});
    // The sevens and nines are markers: if the failing call wrote partial results, they would be
    // gone.
    cDenseMatrix vectors = MakeMatrix({{7, 7, 7}, {7, 7, 7}, {7, 7, 7}});
    double values[3] = {9, 9, 9};
    EXPECT_FALSE(EigenDecomposeSymmetric(A, vectors, values, false));
    EXPECT_EQ(values[1], 9.0);
    EXPECT_EQ(vectors(2, 2), 7.0);
    // The combined search falls back to Jacobi and still answers.
    double v[3] = {0, 0, 0};
    EXPECT_TRUE(cDenseMatrix::GetMinEigenvector(A, v));

    // With size zero the decomposition succeeds, having nothing to do, but there is no eigenvector
    // to return, so the search reports failure.
    cDenseMatrix none(0);
    cDenseMatrix noneVectors;
    EXPECT_TRUE(EigenDecomposeSymmetric(none, noneVectors, values, true));
    EXPECT_FALSE(cDenseMatrix::GetMinEigenvector(none, v));
}

TEST(MinEigenvector, PicksSmallestResidual)
{
    double v[3];
    ASSERT_TRUE(cDenseMatrix::GetMinEigenvector(MakeMatrix({{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}), v));
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(std::fabs(v[1]), 1.0);
    EXPECT_EQ(v[2], 0.0);

    // Two equal smallest eigenvalues: the higher column wins.
    ASSERT_TRUE(cDenseMatrix::GetMinEigenvector(MakeMatrix({{1, 0, 0}, {0, 5, 0}, {0, 0, 1}}), v));
    EXPECT_EQ(std::fabs(v[2]), 1.0);

    // The smallest magnitude, not the most negative value.
    ASSERT_TRUE(cDenseMatrix::GetMinEigenvector(RotatedDiagonal(-3, 0.5, 7), v));
    // The expected direction is the eigenvector of 0.5; -3 is lower but larger in magnitude.
    EXPECT_NEAR(std::fabs(v[0] * 1.0 / 3 + v[1] * 2.0 / 3 + v[2] * 2.0 / 3), 1.0, 1e-12);

    double one;
    ASSERT_TRUE(cDenseMatrix::GetMinEigenvector(MakeMatrix({{4}}), &one));
    EXPECT_EQ(std::fabs(one), 1.0);
}

TEST(MinEigenvector, PlaneNormalAtEveryScale)
{
    // Exact and noisy samples of the plane with normal (1, 2, 2) / 3, from tiny to huge units.
    for (double noise : {0.0, 0.01})
        for (double scale : {1e-12, 1e-6, 1.0, 1e6, 1e12})
        {
            // Scaling a matrix leaves its eigenvectors unchanged, so the same normal is expected
            // from 1e-12 to 1e12.
            cLinearSystem system(3);
            system.A = Covariance(NoisyPlanePoints(noise), scale);
            double n[3];
            ASSERT_TRUE(cDenseMatrix::GetMinEigenvector(system, n));
            const double alignment = std::fabs(n[0] / 3 + 2 * n[1] / 3 + 2 * n[2] / 3);
            // Noise tilts the fitted plane a little. A cosine within 1e-6 of 1 allows about 1.4
            // milliradians.
            EXPECT_NEAR(alignment, 1.0, noise > 0 ? 1e-6 : 1e-12) << "scale " << scale << " noise " << noise;
            EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12);
        }
}

TEST(Pythag, AvoidsOverflow)
{
    EXPECT_DOUBLE_EQ(Pythag(3, 4), 5.0);
    EXPECT_DOUBLE_EQ(Pythag(-4, 3), 5.0);
    // Squaring 3e300 directly would exceed the double range, so the larger magnitude has to be
    // factored out first.
    EXPECT_DOUBLE_EQ(Pythag(3e300, 4e300), 5e300);
    EXPECT_DOUBLE_EQ(Pythag(1e-300, 0), 1e-300);
    EXPECT_EQ(Pythag(0, 0), 0.0);
    // A second argument of 1e-17 counts as zero, while 1e-300 as the first came through above:
    // tiny arguments are not interchangeable.
    EXPECT_EQ(Pythag(0, 1e-17), 0.0);
}
