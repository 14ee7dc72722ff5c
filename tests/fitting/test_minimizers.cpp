/*
 * Runs the minimisers and the linear solver beneath them on problems whose answers are known in
 * closed form, and checks both the results and the evaluations spent. Objectives are plain
 * functions with a void* context; the tests that count or locate evaluations pass a tRecorder
 * through it, which logs each point before answering. The parameterised suite sends the same
 * problems through MinimizeSimplex and MinimizeStep. The least-squares tests pass residual and
 * Jacobian callbacks that must agree on parameter order and sign. Outputs are often preset to odd
 * values such as 42 or -1, so that a write on an early return shows up.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/clinearsystem.h"
#include "fitting/choleskysolve.h"
#include "fitting/levenbergmarquardt.h"
#include "fitting/minimizesimplex.h"
#include "fitting/runneldermead.h"

namespace
{
// Passed by address as the context, so it must outlive the minimiser call. With f left null
// Recorded answers 0 everywhere, which makes a flat objective; a lambda assigned to f cannot
// capture.
struct tRecorder
{
    std::vector<std::vector<double>> points;
    double (*f)(const cDenseVector&) = nullptr;
};

double Recorded(const cDenseVector& x, void* context)
{
    auto* recorder = static_cast<tRecorder*>(context);
    // The coordinates are copied at each call, so points keeps the order of evaluation and its
    // size is the evaluation count.
    recorder->points.emplace_back(x.GetData(), x.GetData() + x.GetSize());
    return recorder->f ? recorder->f(x) : 0.0;
}

// A curved valley along x[1] = x[0]^2 with its minimum 0 at (1, 1). At the start used below,
// (-1.2, 1), it is 100 * 0.44^2 + 2.2^2 = 24.2.
double Rosenbrock(const cDenseVector& x, void*)
{
    return 100.0 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1.0 - x[0], 2);
}

// Weighted quadratic with its minimum 3 at (1, -2, 0.5, 10).
double Quadratic(const cDenseVector& x, void*)
{
    const double c[4] = {1, -2, 0.5, 10};
    // The weights differ by a factor of 100, so the axes are curved very unequally. At the zero
    // start the sum is 3 + 1 + 40 + 0.025 + 300 = 344.025.
    const double w[4] = {1, 10, 0.1, 3};
    double sum = 3.0;
    for (uint32_t i = 0; i < 4; ++i)
        sum += w[i] * (x[i] - c[i]) * (x[i] - c[i]);
    return sum;
}

cDenseVector Vector(std::initializer_list<double> values)
{
    cDenseVector v(static_cast<uint32_t>(values.size()));
    uint32_t i = 0;
    for (double value : values)
        v[i++] = value;
    return v;
}
} // namespace

TEST(MinimizeSimplex, EmptyStartDoesNothing)
{
    tRecorder recorder;
    cDenseVector x(0u);
    double best = 42.0;
    EXPECT_EQ(MinimizeSimplex(x, Recorded, &recorder, 1e-6, 500, 0.0025, &best), SimplexNothingDone);
    EXPECT_TRUE(recorder.points.empty());
    EXPECT_EQ(best, 42.0);
}

TEST(MinimizeSimplex, StartStepsAreRelativeToTheValues)
{
    tRecorder recorder;
    recorder.f = [](const cDenseVector& x) { return x[0] * x[0] + x[1] + x[2]; };
    cDenseVector x = Vector({0.0, 100.0, -4.0});
    MinimizeSimplex(x, Recorded, &recorder, 1e-6, 0, 0.0025, nullptr);
    // The start simplex costs one evaluation for the start and two for each coordinate: 1 + 2 * 3
    // = 7. They come before the search, so even a budget of 0 records them.
    ASSERT_GE(recorder.points.size(), 7u);
    // The step is 0.0025 times the value, sign included: 100 gives 0.25 and -4 gives -0.01, so the
    // first probe of -4 lies at -4.01. A zero value would give no step and takes 0.0025 itself.
    const double expected[3] = {0.0025, 0.25, -0.01};
    const double start[3] = {0.0, 100.0, -4.0};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(recorder.points[1 + 2 * i][i], start[i] + expected[i]);
        EXPECT_DOUBLE_EQ(recorder.points[2 + 2 * i][i], start[i] - expected[i]);
    }
}

TEST(MinimizeSimplex, ZeroObjectiveRunsTheBudget)
{
    // Every vertex value is 0: the relative spread is not a number and never passes the test, so
    // the search runs until more than 500 evaluations followed the 9 of the start simplex (a
    // reflection and an expansion each pass) and reports the budget exhausted.
    tRecorder recorder;
    cDenseVector x = Vector({1.0, 2.0, 3.0, 4.0});
    double best = -1.0;
    EXPECT_EQ(MinimizeSimplex(x, Recorded, &recorder, 1e-6, 500, 0.0025, &best), SimplexBudgetExhausted);
    // After 250 passes of two evaluations the count is 500, which does not exceed the budget yet;
    // pass 251 brings it to 502.
    EXPECT_EQ(recorder.points.size(), 9u + 502u);
    EXPECT_EQ(best, 0.0);
}

TEST(MinimizeSimplex, BudgetZeroStillMakesOnePass)
{
    tRecorder recorder;
    // The constant 1 keeps the values away from 0, so the relative spread is defined and it is the
    // budget that ends the run.
    recorder.f = [](const cDenseVector& x) { return 1.0 + x[0] * x[0] + x[1] * x[1]; };
    cDenseVector x = Vector({5.0, -3.0});
    EXPECT_EQ(MinimizeSimplex(x, Recorded, &recorder, 1e-12, 0, 0.1, nullptr), SimplexBudgetExhausted);
    EXPECT_GT(recorder.points.size(), 5u);
    // The start takes 1 + 2 * 2 = 5 evaluations, and the single pass may add one to four more.
    EXPECT_LE(recorder.points.size(), 5u + 2u + 2u);
}

struct tProblem
{
    const char* name;
    tObjectiveFunction f;
    std::vector<double> start;
    std::vector<double> minimum;
    double minimumValue;
    // Applies to each parameter, not to the value; the simplex test holds the value to a fixed
    // 1e-8.
    double tolerance;
};

class Minimisers : public ::testing::TestWithParam<tProblem>
{
};

TEST_P(Minimisers, SimplexAndStepReachTheMinimum)
{
    const tProblem& p = GetParam();
    cDenseVector x(static_cast<uint32_t>(p.start.size()));
    for (uint32_t i = 0; i < x.GetSize(); ++i)
        x[i] = p.start[i];
    // Copied before the simplex overwrites x, so both minimisers begin at the same start.
    cDenseVector y = x;

    double best = 0.0;
    // Restarts from the result, as the classic use of the method recommends.
    for (int restart = 0; restart < 3; ++restart)
    {
        // x is both start and result, so each restart spans a fresh simplex around the previous
        // answer.
        const int status = MinimizeSimplex(x, p.f, nullptr, 1e-10, 20000, 0.1, &best);
        // Near a minimum value of 0 the relative test may find no digits to pass until the budget
        // runs out; the result is still the minimum.
        if (p.minimumValue != 0.0)
            EXPECT_EQ(status, SimplexConverged);
        else
            EXPECT_NE(status, SimplexNothingDone);
    }
    // Much tighter than the parameter tolerance, since near a smooth minimum the value's error
    // grows only with the square of the parameters' error.
    EXPECT_NEAR(best, p.minimumValue, 1e-8);
    for (uint32_t i = 0; i < x.GetSize(); ++i)
        EXPECT_NEAR(x[i], p.minimum[i], p.tolerance) << "simplex parameter " << i;

    EXPECT_TRUE(MinimizeStep(y, p.f, nullptr, 0.0, 20000, 0.1, 0.0));
    for (uint32_t i = 0; i < y.GetSize(); ++i)
        EXPECT_NEAR(y[i], p.minimum[i], p.tolerance) << "step parameter " << i;
}

INSTANTIATE_TEST_SUITE_P(Problems, Minimisers,
                         ::testing::Values(tProblem{"Rosenbrock", Rosenbrock, {-1.2, 1.0}, {1.0, 1.0}, 0.0, 1e-3},
                                           tProblem{"Quadratic", Quadratic, {0, 0, 0, 0}, {1, -2, 0.5, 10}, 3.0, 1e-3}),
                         [](const ::testing::TestParamInfo<tProblem>& info) { return std::string(info.param.name); });

TEST(RunNelderMead, RejectsBadArguments)
{
    tRecorder recorder;
    NelderMeadOptions options;
    NelderMeadResult result;
    EXPECT_THROW(
        {
            try
            {
                RunNelderMead(options, result, Recorded, cDenseVector(0u), &recorder);
            }
            catch (const std::invalid_argument& e)
            {
                EXPECT_STREQ(e.what(), "x0 must be non-empty");
                // Rethrown so that EXPECT_THROW still sees the exception; swallowed here, it would
                // count as nothing thrown.
                throw;
            }
        },
        std::invalid_argument);
    // The arguments must be checked before the objective is first called.
    EXPECT_TRUE(recorder.points.empty());
    // One step for two coordinates is a mismatch.
    options.steps = {0.1};
    EXPECT_THROW(
        {
            try
            {
                RunNelderMead(options, result, Recorded, Vector({1.0, 2.0}), &recorder);
            }
            catch (const std::invalid_argument& e)
            {
                EXPECT_STREQ(e.what(), "step size must match x0");
                throw;
            }
        },
        std::invalid_argument);
}

TEST(MinimizeStep, NoIterationsReturnsTheBestStartVertex)
{
    tRecorder recorder;
    recorder.f = [](const cDenseVector& x) { return (x[0] - 3.0) * (x[0] - 3.0) + x[1] * x[1]; };
    cDenseVector x = Vector({2.0, 0.0});
    // The start has n + 1 = 3 vertices here, one step per coordinate: 2 moves by 0.5 * 2 = 1, and
    // 0 by 0.5 itself. Their values are 1, 0 and 1.25. The call returns false although the best
    // vertex is the exact minimum, because no iteration ran.
    EXPECT_FALSE(MinimizeStep(x, Recorded, &recorder, 0.0, 0, 0.5, 0.0));
    EXPECT_EQ(recorder.points.size(), 3u);
    // Vertices (2, 0), (3, 0), (2, 0.5): the second is best.
    EXPECT_EQ(x[0], 3.0);
    EXPECT_EQ(x[1], 0.0);
}

namespace
{
// y = a exp(b t) sampled at 30 points with a little noise.
struct tExponentialData
{
    // Parallel arrays, indexed by the residual number without a check, so the count given to the
    // fitter must not exceed their length.
    std::vector<double> t, y;
};

double ExponentialResidual(const double* p, int i, void* context)
{
    const auto* data = static_cast<const tExponentialData*>(context);
    return p[0] * std::exp(p[1] * data->t[i]) - data->y[i];
}

// One row of derivatives of ExponentialResidual, in the order of p. The residual is model minus
// data, so these are the model's derivatives with no change of sign; changing one function means
// changing the other.
void ExponentialJacobian(double* out, const double* p, int i, void* context)
{
    const auto* data = static_cast<const tExponentialData*>(context);
    const double e = std::exp(p[1] * data->t[i]);
    out[0] = e;
    out[1] = p[0] * data->t[i] * e;
}

double ZeroResidual(const double*, int, void*) { return 0.0; }
double OneResidual(const double*, int, void*) { return 1.0; }
void ZeroJacobian(double* out, const double*, int, void*)
{
    out[0] = 0.0;
    out[1] = 0.0;
}
} // namespace

TEST(LevenbergMarquardt, FitsAnExponential)
{
    tExponentialData data;
    std::mt19937 random(3);
    // The seed fixes the generator, but the library chooses how the distribution turns its output
    // into noise, so the tolerances must leave room for other values.
    std::normal_distribution<double> noise(0.0, 1e-3);
    for (int i = 0; i < 30; ++i)
    {
        data.t.push_back(0.1 * i);
        data.y.push_back(2.5 * std::exp(-1.3 * data.t.back()) + noise(random));
    }
    // The first parameter must not start at 0: the second Jacobian column, p[0] * t * e, would
    // vanish.
    double p[2] = {1.0, 0.0};
    double S = -1.0;
    ASSERT_TRUE(MinimizeLevenbergMarquardt(p, 2, 30, ExponentialResidual, ExponentialJacobian, &data, 1e-14, 200, &S));
    EXPECT_NEAR(p[0], 2.5, 5e-3);
    EXPECT_NEAR(p[1], -1.3, 5e-3);
    // With noise of 1e-3 the sum is expected near 30 * 1e-6; the bound allows a root mean square
    // of twice the noise.
    EXPECT_LT(S, 30 * 4e-6);
    EXPECT_NEAR(S, SumOfSquaredResiduals(p, 30, ExponentialResidual, &data), 1e-15);
}

TEST(LevenbergMarquardt, EdgeCases)
{
    tExponentialData data{{0.0, 1.0}, {1.0, 2.0}};
    double p[2] = {3.0, 4.0};
    double S = -1.0;
    // No parameters is a failure and leaves S alone, whereas a budget of 0, tried next, succeeds
    // and still reports S for the unchanged start.
    EXPECT_FALSE(MinimizeLevenbergMarquardt(p, 0, 2, ExponentialResidual, ExponentialJacobian, &data, 1e-10, 10, &S));
    EXPECT_EQ(S, -1.0);

    ASSERT_TRUE(MinimizeLevenbergMarquardt(p, 2, 2, ExponentialResidual, ExponentialJacobian, &data, 1e-10, 0, &S));
    EXPECT_EQ(p[0], 3.0);
    EXPECT_EQ(p[1], 4.0);
    EXPECT_EQ(S, SumOfSquaredResiduals(p, 2, ExponentialResidual, &data));

    // Already zero residuals with a regular Jacobian: one accepted step of zero length, then stop.
    double q[2] = {1.0, 1.0};
    // At q = (1, 1) the Jacobian rows are (1, 0) and (e, e), which are independent.
    ASSERT_TRUE(MinimizeLevenbergMarquardt(q, 2, 2, ZeroResidual, ExponentialJacobian, &data, 1e-10, 100, &S));
    EXPECT_EQ(q[0], 1.0);
    EXPECT_EQ(q[1], 1.0);
    EXPECT_EQ(S, 0.0);

    // Every damped system singular: the budget runs down and the start comes back.
    double r[2] = {5.0, 6.0};
    // Three residuals of 1 give S = 3. The context may be null because neither callback reads it.
    ASSERT_TRUE(MinimizeLevenbergMarquardt(r, 2, 3, OneResidual, ZeroJacobian, nullptr, 1e-10, 25, &S));
    EXPECT_EQ(r[0], 5.0);
    EXPECT_EQ(r[1], 6.0);
    EXPECT_EQ(S, 3.0);
    EXPECT_EQ(SumOfSquaredResiduals(r, 0, OneResidual, nullptr), 0.0);
}

TEST(Cholesky, DecomposesAndSolves)
{
    stNormalEquations system(3);
    // Four equations for three unknowns, with right-hand sides computed from (1, 2, -1), so the
    // least-squares solution is exact. The first row gives 1 + 4 - 0 = 5.
    const double rows[4][3] = {{1, 2, 0}, {0, 1, 1}, {1, 0, 3}, {2, 1, 1}};
    for (const auto& row : rows)
        system.AddRow(row, row[0] + 2 * row[1] - row[2]);
    // Poison the upper triangle: only the lower one may be read.
    const double keep = system.A(0, 2);
    system.A(0, 2) = 1e6;
    double x[3] = {0, 0, 0};
    ASSERT_TRUE(SolveCholesky(system, x, DBL_EPSILON));
    EXPECT_NEAR(x[0], 1.0, 1e-12);
    EXPECT_NEAR(x[1], 2.0, 1e-12);
    EXPECT_NEAR(x[2], -1.0, 1e-12);
    system.A(0, 2) = keep;

    cDenseMatrix L;
    ASSERT_TRUE(DecomposeCholesky(system.A, L, DBL_EPSILON));
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t j = 0; j < 3; ++j)
        {
            double sum = 0.0;
            for (uint32_t k = 0; k < 3; ++k)
                sum += L(i, k) * L(j, k);
            EXPECT_NEAR(sum, system.A(i, j), 1e-12);
            if (j > i)
            {
                EXPECT_EQ(L(i, j), 0.0);
            }
        }

    // Symmetric but not positive definite: after the first column the second pivot is 1 - 2 * 2 =
    // -3. The solve must fail and leave y as it was.
    stNormalEquations indefinite(2);
    indefinite.A(0, 0) = 1;
    indefinite.A(0, 1) = indefinite.A(1, 0) = 2;
    indefinite.A(1, 1) = 1;
    double y[2] = {7, 7};
    EXPECT_FALSE(SolveCholesky(indefinite, y, DBL_EPSILON));
    EXPECT_EQ(y[0], 7.0);

    cDenseMatrix A(2);
    const double v[2] = {1, 3};
    // Adds v times its transpose to A, both triangles included; the plain products 3 and 9 come
    // out only because A starts at zero.
    AddOuterProduct(A, v);
    EXPECT_EQ(A(0, 1), 3.0);
    EXPECT_EQ(A(1, 0), 3.0);
    EXPECT_EQ(A(1, 1), 9.0);
}
