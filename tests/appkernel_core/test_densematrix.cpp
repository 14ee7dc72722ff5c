/*
 * Checks dense square matrices, vectors and linear systems on small inputs with known answers,
 * from sizing and copying up to solving, inversion and polar decomposition. A factorisation comes
 * in two steps: LUDecompose writes the packed factors and the row exchanges, and LUBackSubstitute
 * needs both to turn a right-hand side into a solution. A linear system pairs a matrix A with a
 * vector b, filled directly or row by row as normal equations, and Solve must leave both as they
 * were. Unusable input, such as empty, mismatched or singular data, is expected to give false,
 * zero or an empty result. Random data comes from fixed seeds, so runs are repeatable.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/clinearsystem.h"

namespace
{
// The number of rows sets both dimensions, so each row must hold at least that many values; a
// shorter one would be read past its end.
cDenseMatrix MakeMatrix(const std::vector<std::vector<double>>& rows)
{
    cDenseMatrix m(static_cast<int>(rows.size()));
    for (uint32_t i = 0; i < rows.size(); ++i)
        for (uint32_t j = 0; j < rows.size(); ++j)
            m(i, j) = rows[i][j];
    return m;
}

// The constructor sizes b by the number of rows, so rhs must not be longer than rows.
cLinearSystem MakeSystem(const std::vector<std::vector<double>>& rows, const std::vector<double>& rhs)
{
    cLinearSystem system(static_cast<uint32_t>(rows.size()));
    system.A = MakeMatrix(rows);
    for (uint32_t i = 0; i < rhs.size(); ++i)
        system.b[i] = rhs[i];
    return system;
}
} // namespace

TEST(DenseMatrix, ConstructionAndSizing)
{
    cDenseMatrix empty(0);
    EXPECT_FALSE(empty.IsValid());
    EXPECT_EQ(empty.GetSize(), 0u);
    cDenseMatrix negative(-3);
    EXPECT_FALSE(negative.IsValid());
    // n * n does not fit a signed 32-bit count: empty, no allocation attempted.
    cDenseMatrix huge(46341);
    // 46341 * 46341 = 2147488281 exceeds the signed limit of 2147483647, while 46340 * 46340 =
    // 2147395600 would still fit. 46341 is thus the smallest size to be refused.
    EXPECT_FALSE(huge.IsValid());
    EXPECT_EQ(huge.GetSize(), 0u);

    cDenseMatrix m(3);
    ASSERT_TRUE(m.IsValid());
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_EQ(m(i, j), 0.0);
    m(1, 2) = 5.0;
    EXPECT_EQ(m.GetRow(1)[2], 5.0);
    // Storage is row by row without gaps: element (1, 2) of a 3 x 3 matrix lies at 1 * 3 + 2 = 5.
    EXPECT_EQ(m.GetData()[1 * 3 + 2], 5.0);

    // Same size zeroes in place; a new size reallocates zeros; 0 empties.
    const double* before = m.GetData();
    EXPECT_TRUE(m.SetSize(3));
    EXPECT_EQ(m.GetData(), before);
    EXPECT_EQ(m(1, 2), 0.0);
    EXPECT_TRUE(m.SetSize(4));
    EXPECT_EQ(m.GetSize(), 4u);
    EXPECT_EQ(m(3, 3), 0.0);
    EXPECT_TRUE(m.SetSize(0));
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.GetSize(), 0u);
}

TEST(DenseMatrix, CopiesAreDeepAndEqualSizesDoNotReallocate)
{
    cDenseMatrix a = MakeMatrix({{1, 2}, {3, 4}});
    cDenseMatrix b(a);
    b(0, 0) = 9;
    EXPECT_EQ(a(0, 0), 1.0);

    cDenseMatrix c(2);
    const double* storage = c.GetData();
    c = a;
    EXPECT_EQ(c.GetData(), storage);
    EXPECT_EQ(c(1, 0), 3.0);

    cDenseMatrix d(5);
    // Unequal sizes: the target takes the size of the source, going from 5 to 2. Assigning an
    // empty matrix below likewise leaves it empty and invalid.
    d = a;
    EXPECT_EQ(d.GetSize(), 2u);
    EXPECT_EQ(d(1, 1), 4.0);
    d = cDenseMatrix(0);
    EXPECT_FALSE(d.IsValid());
}

TEST(DenseMatrix, ColumnsProductNormTranspose)
{
    cDenseMatrix m = MakeMatrix({{1, -7, 2}, {0, 3, -4}, {5, 6, 0}});
    EXPECT_EQ(m.GetColumnMaxAbs(0), 5.0);
    // Column 1 holds -7, 3 and 6; the magnitude counts, so the answer is 7 and not 6.
    EXPECT_EQ(m.GetColumnMaxAbs(1), 7.0);
    EXPECT_EQ(cDenseMatrix(0).GetColumnMaxAbs(0), 0.0);
    // Column 2 goes from (2, -4, 0) to (1, -2, 0), and the product below works with these scaled
    // values.
    m.ScaleColumn(2, 0.5);
    EXPECT_EQ(m(0, 2), 1.0);
    EXPECT_EQ(m(1, 2), -2.0);

    cDenseVector v(3);
    v[0] = 1;
    v[1] = 2;
    v[2] = 3;
    // Row by column with v = (1, 2, 3): the first element is 1 * 1 - 7 * 2 + 1 * 3 = -10, the
    // others are 0 and 17. Small integers are exact in a double, so plain equality will do.
    const cDenseVector product = m.Multiply(v);
    ASSERT_EQ(product.GetSize(), 3u);
    EXPECT_EQ(product[0], 1 - 14 + 3);
    EXPECT_EQ(product[1], 0 + 6 - 6);
    EXPECT_EQ(product[2], 5 + 12 + 0);
    // A vector whose size differs from the matrix gives an empty product, so callers can detect
    // the mismatch by its size.
    EXPECT_EQ(m.Multiply(cDenseVector(2u)).GetSize(), 0u);

    cDenseMatrix t = MakeMatrix({{1, 2}, {3, 4}});
    // The squares of all elements add up to 1 + 4 + 9 + 16 = 30.
    EXPECT_DOUBLE_EQ(t.FrobeniusNorm(), std::sqrt(30.0));
    t.Transpose();
    EXPECT_EQ(t(0, 1), 3.0);
    EXPECT_EQ(t(1, 0), 2.0);
}

TEST(DenseVector, Basics)
{
    // A vector made without a size has four elements, unlike one made with size 0, which is
    // invalid.
    cDenseVector fallback;
    EXPECT_EQ(fallback.GetSize(), 4u);
    cDenseVector v(3);
    EXPECT_TRUE(v.IsValid());
    EXPECT_FALSE(cDenseVector(0u).IsValid());
    *v.GetAt(1) = 2.0;
    v[2] = 3.0;
    cDenseVector w = v;
    w[1] = 7.0;
    EXPECT_EQ(v[1], 2.0);
    // v is (0, 2, 3) and w is (0, 7, 3), so the result is 14 + 9 = 23. Vectors of different sizes
    // give 0, which cannot be told from a true zero product.
    EXPECT_EQ(v.Dot(w), 2.0 * 7.0 + 9.0);
    EXPECT_EQ(v.Dot(cDenseVector(1u)), 0.0);
    v.SetZero();
    EXPECT_EQ(v.GetSize(), 3u);
    EXPECT_EQ(v[2], 0.0);
    EXPECT_TRUE(v.SetSize(5));
    EXPECT_EQ(v.GetSize(), 5u);
}

TEST(DenseMatrix, LUDecomposeReconstructsPermutedMatrix)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-10.0, 10.0);
    for (uint32_t n : {1u, 2u, 5u, 12u})
    {
        cDenseMatrix A(static_cast<int>(n));
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
                A(i, j) = value(random);
        cDenseMatrix LU;
        // Starts at 0, a value the decomposition must not leave behind, so the check below proves
        // that the sign was written.
        double sign = 0.0;
        std::vector<uint32_t> index(n);
        ASSERT_TRUE(cDenseMatrix::LUDecompose(A, LU, sign, index.data(), 1e-12));
        EXPECT_TRUE(sign == 1.0 || sign == -1.0);

        // Apply the recorded row exchanges to A and compare with L U.
        cDenseMatrix P(A);
        // index[j] names the row exchanged with row j at step j. It is a sequence of swaps, not a
        // finished permutation, so they must be replayed from j = 0 upwards; another order can
        // give a different matrix.
        for (uint32_t j = 0; j < n; ++j)
            for (uint32_t k = 0; k < n; ++k)
                std::swap(P(j, k), P(index[j], k));
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; j < n; ++j)
            {
                // LU packs both factors: U on and above the diagonal, L below it. The diagonal of
                // L is all ones and is not stored, hence the 1.0 for k == i. Terms beyond min(i,
                // j) are zero in one factor or the other.
                double sum = 0.0;
                for (uint32_t k = 0; k <= std::min(i, j); ++k)
                    sum += (k == i ? 1.0 : LU(i, k)) * LU(k, j);
                EXPECT_NEAR(sum, P(i, j), 1e-9) << "n=" << n;
            }
    }
}

TEST(DenseMatrix, LUDecomposeFailures)
{
    cDenseMatrix LU;
    double sign = 0.0;
    uint32_t index[3];
    EXPECT_FALSE(cDenseMatrix::LUDecompose(cDenseMatrix(0), LU, sign, index, 1e-10));
    // A zero row fails even with a tolerance of 0.
    EXPECT_FALSE(cDenseMatrix::LUDecompose(MakeMatrix({{1, 2}, {0, 0}}), LU, sign, index, 0.0));
    // Singular with an exact zero pivot.
    EXPECT_FALSE(cDenseMatrix::LUDecompose(MakeMatrix({{1, 2}, {2, 4}}), LU, sign, index, 0.0));
    // Row 1 plus row 3 is twice row 2, so this matrix is singular. Rounding may still leave a tiny
    // pivot instead of an exact zero, which is why this case needs a tolerance above 0.
    EXPECT_FALSE(cDenseMatrix::LUDecompose(MakeMatrix({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), LU, sign, index, 1e-10));
}

TEST(DenseMatrix, LUBackSubstituteKeepsInputWhenOutputGiven)
{
    // The zero in the top left corner cannot serve as a pivot, so the decomposition has to
    // exchange rows and the substitution has to apply the same exchanges to b.
    cDenseMatrix A = MakeMatrix({{0, 2, 1}, {1, 0, 0}, {3, 1, 4}});
    cDenseMatrix LU;
    double sign = 0.0;
    uint32_t index[3];
    ASSERT_TRUE(cDenseMatrix::LUDecompose(A, LU, sign, index, 1e-12));
    // x = (1, 2, 3): b = A x.
    double b[3] = {7, 1, 17};
    double out[3] = {0, 0, 0};
    // With an output array b is only read. For x = (1, 2, 3) the rows give 0 + 4 + 3 = 7, then 1,
    // then 3 + 2 + 12 = 17.
    cDenseMatrix::LUBackSubstitute(LU, index, b, out);
    EXPECT_EQ(b[0], 7.0);
    EXPECT_EQ(b[1], 1.0);
    EXPECT_EQ(b[2], 17.0);
    EXPECT_NEAR(out[0], 1.0, 1e-12);
    EXPECT_NEAR(out[1], 2.0, 1e-12);
    EXPECT_NEAR(out[2], 3.0, 1e-12);
    // Without an output array the solution replaces b itself: b[2] goes from 17 to 3. This call
    // therefore has to follow the checks that b is unchanged.
    cDenseMatrix::LUBackSubstitute(LU, index, b, nullptr);
    EXPECT_NEAR(b[2], 3.0, 1e-12);
}

// One row of the solver table. For unsolvable cases x stays empty, which is fine because the test
// reads it only when solvable is set.
struct tSolveCase
{
    const char* name;
    std::vector<std::vector<double>> A;
    std::vector<double> b;
    double tolerance;
    bool solvable;
    std::vector<double> x;
};

class LinearSystemSolve : public ::testing::TestWithParam<tSolveCase>
{
};

TEST_P(LinearSystemSolve, SolvesOrFailsWithoutTouchingTheSystem)
{
    const tSolveCase& c = GetParam();
    cLinearSystem system = MakeSystem(c.A, c.b);
    const cDenseMatrix A = system.A;
    const cDenseVector b = system.b;
    // The filler value shows whether a failed Solve wrote to the output: it must still be there
    // afterwards.
    std::vector<double> x(c.A.size(), -123.0);
    EXPECT_EQ(system.Solve(x.data(), c.tolerance), c.solvable);
    for (uint32_t i = 0; i < c.A.size(); ++i)
    {
        const double expected = c.solvable ? c.x[i] : -123.0;
        // The margin is relative to the expected value, which suits solutions from 1e-8 to 1e6.
        // For an expected 0 it shrinks to 0, so those results must be exactly zero.
        EXPECT_NEAR(x[i], expected, 1e-9 * std::fabs(expected));
        // A and b exactly as before.
        EXPECT_EQ(system.b[i], b[i]);
        // NaN compares unequal even to itself, so an untouched NaN entry needs the second
        // condition.
        for (uint32_t j = 0; j < c.A.size(); ++j)
            EXPECT_TRUE(system.A(i, j) == A(i, j) || (std::isnan(system.A(i, j)) && std::isnan(A(i, j))));
    }
}

// The tolerance applies to scaled columns: a diagonal of 1e-12 passes a tolerance of 1e-10,
// whereas NearlySingular leaves a pivot of about 1e-13 and fails. The last argument names each
// test after its case, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinearSystemSolve,
    ::testing::Values(
        tSolveCase{"OneByOne", {{4}}, {2}, 1e-10, true, {0.5}},
        tSolveCase{"LeadingZerosInPermutedRhs", {{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}, {0, 0, 4}, 1e-10, true, {0, 0, 2}},
        tSolveCase{"ZeroRhs", {{2, 1}, {1, 3}}, {0, 0}, 1e-10, true, {0, 0}},
        tSolveCase{"Permuted3x3", {{0, 2, 1}, {1, 0, 0}, {3, 1, 4}}, {7, 1, 17}, 1e-10, true, {1, 2, 3}},
        // Columns of very different magnitude: the column scaling makes them solvable.
        tSolveCase{"BadlyScaledColumns", {{1e8, 1e-6}, {2e8, 3e-6}}, {2, 5}, 1e-10, true, {1e-8, 1e6}},
        tSolveCase{"TinyButRegularAfterScaling", {{1e-12, 0}, {0, 1e-12}}, {1e-12, 2e-12}, 1e-10, true, {1, 2}},
        tSolveCase{"ZeroColumnFailsWithAnyTolerance", {{1, 0}, {2, 0}}, {1, 2}, 0.0, false, {}},
        tSolveCase{"EqualRowsAfterScaling", {{1, 2}, {2, 4}}, {3, 6}, 1e-10, false, {}},
        tSolveCase{"NearlySingular", {{1, 1}, {1, 1 + 1e-13}}, {2, 2}, 1e-10, false, {}},
        tSolveCase{"NaNColumn", {{NAN, 1}, {1, 1}}, {1, 1}, 1e-10, false, {}}),
    [](const ::testing::TestParamInfo<tSolveCase>& info) { return std::string(info.param.name); });

TEST(LinearSystem, AddRowBuildsNormalEquations)
{
    cLinearSystem system(3);
    const double row[3] = {1, 2, -1};
    // Adds the row's products with itself to A and the row times 2 to b: A(2, 1) = -1 * 2 = -2 and
    // b[1] = 2 * 2 = 4. Both triangles of A are filled.
    system.AddRow(row, 2.0);
    EXPECT_EQ(system.A(0, 0), 1.0);
    EXPECT_EQ(system.A(1, 1), 4.0);
    EXPECT_EQ(system.A(0, 1), 2.0);
    EXPECT_EQ(system.A(1, 0), 2.0);
    EXPECT_EQ(system.A(2, 1), -2.0);
    EXPECT_EQ(system.b[1], 4.0);
    const cLinearSystem once = system;
    // Adds the same contribution a second time, so every entry must be exactly double the copy
    // saved before.
    cDenseMatrix::AddOuterProduct(system, row, 2.0);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(system.b[i], 2.0 * once.b[i]);
        for (uint32_t j = 0; j < 3; ++j)
            EXPECT_EQ(system.A(i, j), 2.0 * once.A(i, j));
    }
}

TEST(LinearSystem, LeastSquaresLineThroughNoisyPoints)
{
    // y = 3 x - 2 sampled with noise: the normal equations recover the coefficients.
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0.0, 0.01);
    cLinearSystem system(2);
    for (int i = 0; i < 200; ++i)
    {
        // x runs from -5 to 4.95. The constant 1 in the row stands for the intercept, so the
        // unknowns are slope and intercept, and all 200 samples collapse into one 2 x 2 system.
        const double x = -5.0 + 0.05 * i;
        const double row[2] = {x, 1.0};
        system.AddRow(row, 3.0 * x - 2.0 + noise(random));
    }
    double solution[2];
    ASSERT_TRUE(cDenseMatrix::Solve(system, solution, 1e-10));
    EXPECT_NEAR(solution[0], 3.0, 1e-2);
    EXPECT_NEAR(solution[1], -2.0, 1e-2);
}

TEST(LinearSystem, ValidityAndEmptySystems)
{
    cLinearSystem empty(0);
    EXPECT_FALSE(empty.IsValid());
    double x[1] = {5.0};
    EXPECT_FALSE(empty.Solve(x, 1e-10));
    EXPECT_EQ(x[0], 5.0);

    cLinearSystem system(2);
    EXPECT_TRUE(system.IsValid());
    // An empty right-hand side makes the whole system invalid although A is still usable, and
    // Solve must then refuse.
    system.SetRightHandSide(cDenseVector(0u));
    EXPECT_FALSE(system.IsValid());
    double y[2] = {5.0, 5.0};
    EXPECT_FALSE(system.Solve(y, 1e-10));
}

TEST(DenseMatrix, InvertAndPolarDecompose)
{
    cDenseMatrix A = MakeMatrix({{4, 7, 2}, {3, 6, 1}, {2, 5, 3}});
    cDenseMatrix inverse;
    // Checked by multiplying back, as A times its inverse must give the identity. The determinant
    // is 9, so the matrix is well away from singular.
    ASSERT_TRUE(A.Invert(inverse, 1e-12));
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
        {
            double sum = 0.0;
            for (uint32_t k = 0; k < 3; ++k)
                sum += A(i, k) * inverse(k, j);
            EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12);
        }
    EXPECT_FALSE(MakeMatrix({{1, 2}, {2, 4}}).Invert(inverse, 1e-12));

    // A rotation about z, skewed slightly: the polar factor is orthogonal and close to it.
    const double c = std::cos(0.3), s = std::sin(0.3);
    cDenseMatrix skewed = MakeMatrix({{c + 1e-3, -s, 0}, {s, c, 2e-3}, {0, -1e-3, 1}});
    cDenseMatrix X;
    ASSERT_TRUE(skewed.PolarDecompose(X, 1e-12));
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
        {
            // The dot product of columns i and j of X is 1 for a column with itself and 0
            // otherwise exactly when X is orthogonal.
            double dot = 0.0;
            for (uint32_t k = 0; k < 3; ++k)
                dot += X(k, i) * X(k, j);
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-12);
            EXPECT_NEAR(X(i, j), skewed(i, j), 3e-3);
        }
    // An exact rotation is its own orthogonal factor, so the result must match it almost to the
    // last bit.
    cDenseMatrix exact = MakeMatrix({{c, -s, 0}, {s, c, 0}, {0, 0, 1}});
    ASSERT_TRUE(exact.PolarDecompose(X, 1e-12));
    EXPECT_NEAR(X(0, 1), -s, 1e-15);
    // The second row is twice the first; such a singular matrix is refused.
    EXPECT_FALSE(MakeMatrix({{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}).PolarDecompose(X, 1e-12));
}
