/*
 * Checks the B-spline basis by evaluating the same functions along several routes and against
 * known values. BasisFunction and BasisDerivative, which take a single function index, serve as
 * the reference for the routines that fill a whole span at once, and those in turn for the
 * versions that handle two parameters together. Some comparisons allow a tolerance, but the span
 * and pair routines must agree to the last bit. The remaining tests cover integrals of products
 * and the building and replacing of knot vectors.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "subd/surfacefit/bsplinebasis.h"

using approximatesurface::BSplineBasis;

namespace
{
// The clamped cubic Bezier basis on (0, 0, 0, 0, 1, 1, 1, 1).
BSplineBasis BezierCubic() { return BSplineBasis({0, 0, 0, 0, 1, 1, 1, 1}, 4); }
// Clamped cubic with two inner knots, six functions.
BSplineBasis TwoInnerKnots() { return BSplineBasis({0, 1.0 / 3.0, 2.0 / 3.0, 1}, {4, 1, 1, 4}, 4); }
} // namespace

TEST(BSplineBasis, BezierValuesAndEndCases)
{
    const BSplineBasis basis = BezierCubic();
    EXPECT_EQ(basis.BasisFunction(0, 0.0), 1.0);
    EXPECT_EQ(basis.BasisFunction(1, 0.0), 0.0);
    EXPECT_EQ(basis.BasisFunction(3, 1.0), 1.0);
    EXPECT_EQ(basis.BasisFunction(2, 1.0), 0.0);
    // The cubic Bernstein values at one half: 1/8, 3/8, 3/8, 1/8.
    const double expected[4] = {0.125, 0.375, 0.375, 0.125};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(basis.BasisFunction(i, 0.5), expected[i]) << i;
    EXPECT_EQ(basis.FindSpan(0.5), 3);
    // The right end belongs to the last non-empty span, [knot 3, knot 4]; a strictly half-open
    // search would find no span for t = 1.
    EXPECT_EQ(basis.FindSpan(1.0), 3);
}

TEST(BSplineBasis, PartitionOfUnityAndZeroOutsideSupport)
{
    const BSplineBasis basis = TwoInnerKnots();
    ASSERT_EQ(basis.GetFunctionCount(), 6);
    for (double t : {0.0, 0.1, 1.0 / 3.0, 0.5, 0.9, 1.0})
    {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i)
            sum += basis.BasisFunction(i, t);
        EXPECT_NEAR(sum, 1.0, 1e-15) << t;
    }
    // N_5 lives on [2/3, 1]: nothing of it or its derivatives before.
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(basis.BasisDerivative(5, d, 0.5), 0.0) << d;
    // Out-of-range indices and parameters give 0.
    EXPECT_EQ(basis.BasisFunction(-1, 0.5), 0.0);
    // Ten knots and order 4 give six functions, so 6 is the first index past the end.
    EXPECT_EQ(basis.BasisFunction(6, 0.5), 0.0);
    EXPECT_EQ(basis.BasisFunction(0, -0.1), 0.0);
}

TEST(BSplineBasis, DerivativesMatchDifferencesAndVanishWhereTheyShould)
{
    const BSplineBasis basis = TwoInnerKnots();
    const double h = 1e-6;
    for (int i = 0; i < 6; ++i)
    {
        // Each parameter lies well inside a knot span, so t - h and t + h stay on the same
        // polynomial piece and the central difference is not taken across a knot.
        for (double t : {0.2, 0.45, 0.8})
        {
            EXPECT_EQ(basis.BasisDerivative(i, 0, t), basis.BasisFunction(i, t));
            for (int d = 1; d < 3; ++d)
            {
                const double numeric =
                    (basis.BasisDerivative(i, d - 1, t + h) - basis.BasisDerivative(i, d - 1, t - h)) / (2 * h);
                EXPECT_NEAR(basis.BasisDerivative(i, d, t), numeric, 1e-4) << i << " " << d << " " << t;
            }
            // A cubic has no fourth derivative left.
            EXPECT_EQ(basis.BasisDerivative(i, 4, t), 0.0);
        }
        // At the right end every derivative from the first on is expected to be 0, even for N_5,
        // whose slope approaching 1 from the left is 9. Only the function value itself gets the
        // closed end.
        for (int d = 1; d < 4; ++d)
            EXPECT_EQ(basis.BasisDerivative(i, d, 1.0), 0.0);
        EXPECT_EQ(basis.BasisDerivative(0, 0, 0.0), 1.0);
    }
}

TEST(BSplineBasis, NonZeroEvaluationAgreesWithSingleFunctions)
{
    const BSplineBasis basis = TwoInnerKnots();
    for (double t : {0.0, 0.2, 1.0 / 3.0, 0.7, 0.999})
    {
        const int span = basis.FindSpan(t);
        // Row d holds the d-th derivatives of the four functions that are non-zero on the span,
        // starting with function span - 3. For t = 0.7 the span is 5 and the columns stand for N_2
        // to N_5.
        double out[3 * 4];
        basis.EvaluateNonZero(span, t, 2, out);
        for (int d = 0; d < 3; ++d)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(out[d * 4 + r], basis.BasisDerivative(span - 3 + r, d, t), 1e-9)
                    << t << " " << d << " " << r;
        // Asking for fewer derivatives leaves the values of those asked for as they were, to the bit.
        for (int derivatives = 0; derivatives < 2; ++derivatives)
        {
            // Only the first derivatives + 1 rows are compared; the rest of the buffer stays
            // uninitialised and must not be read.
            double fewer[3 * 4];
            basis.EvaluateNonZero(span, t, derivatives, fewer);
            for (int i = 0; i < (derivatives + 1) * 4; ++i)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(fewer[i]), std::bit_cast<std::uint64_t>(out[i]))
                    << t << " " << derivatives << " " << i;
        }
    }
}

TEST(BSplineBasis, SpanFunctionsAlsoInPairsEqualSingleFunctionsToTheBit)
{
    struct stCase
    {
        const char* name;
        std::vector<double> knots;
        int order;
    };
    // The repeated inner knots also produce spans of zero length, which the loop below visits like
    // the others.
    const stCase cases[] = {
        {"clamped cubic, uneven", {0, 0, 0, 0, 0.1, 0.35, 0.4, 0.77, 1, 1, 1, 1}, 4},
        {"double and triple inner knots", {0, 0, 0, 0, 0.3, 0.3, 0.6, 0.6, 0.6, 1, 1, 1, 1}, 4},
        {"unclamped cubic", {-0.4, -0.1, 0.05, 0.2, 0.45, 0.5, 0.9, 1.3, 1.35}, 4},
        {"linear", {0, 0, 0.25, 0.6, 1, 1}, 2},
        {"quadratic", {0, 0, 0, 0.2, 0.7, 1, 1, 1}, 3},
        {"quintic", {0, 0, 0, 0, 0, 0, 0.3, 0.55, 1, 1, 1, 1, 1, 1}, 6},
        {"constant", {0, 0.5, 1}, 1},
    };
    for (const stCase& c : cases)
    {
        const BSplineBasis basis(c.knots, c.order);
        const int k = c.order;
        // Besides both ends, every case gets parameters outside its knot range and a NaN. The
        // neighbouring doubles of each knot then test the interval comparisons at their tightest.
        std::vector<double> ts{c.knots.front(), c.knots.back(), -1.0, 2.0, std::nan("")};
        for (double knot : c.knots)
            ts.insert(ts.end(), {knot, std::nextafter(knot, -10.0), std::nextafter(knot, 10.0)});
        for (int q = 0; q <= 200; ++q)
            ts.push_back(c.knots.front() + (c.knots.back() - c.knots.front()) * q / 200.0);
        // Spans run from k - 1 to the last function index. The first case has 8 functions of order
        // 4, hence 5 spans, 3 to 7; the second lane takes the following span and wraps from 7 back
        // to 3.
        const int spans = basis.GetFunctionCount() - k + 1;
        for (std::size_t q = 0; q < ts.size(); ++q)
            for (int span = k - 1; span < basis.GetFunctionCount(); ++span)
            {
                // The pair's second lane takes another parameter in another span.
                const int pairSpans[2] = {span, k - 1 + (span - k + 2) % spans};
                // Every parameter is combined with every span, so t often lies outside the span it
                // is evaluated for. The results must match BasisFunction there too.
                const double pairTs[2] = {ts[q], ts[(q + 7) % ts.size()]};
                // Eight entries per lane are enough for the highest order used, 6.
                double out[2][8], pair[2][8];
                basis.BasisFunctionsOfSpanPair(pairSpans, pairTs, pair[0], pair[1]);
                for (int lane = 0; lane < 2; ++lane)
                {
                    basis.BasisFunctionsOfSpan(pairSpans[lane], pairTs[lane], out[lane]);
                    for (int r = 0; r < k; ++r)
                    {
                        const double single = basis.BasisFunction(pairSpans[lane] - k + 1 + r, pairTs[lane]);
                        // Comparing bit patterns tells 0.0 from -0.0 and lets identical NaNs count
                        // as equal, which comparing doubles would not.
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(out[lane][r]), std::bit_cast<std::uint64_t>(single))
                            << c.name << ": t " << pairTs[lane] << " span " << pairSpans[lane] << " r " << r;
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(pair[lane][r]), std::bit_cast<std::uint64_t>(single))
                            << c.name << ", pair: t " << pairTs[lane] << " span " << pairSpans[lane] << " r " << r;
                    }
                }
            }
    }
}

TEST(BSplineBasis, PairEvaluationEqualsTwoSingleOnesToTheBit)
{
    const BSplineBasis bases[] = {
        BSplineBasis({0, 0, 0, 0, 0.1, 0.35, 0.4, 0.4, 0.77, 1, 1, 1, 1}, 4),
        BSplineBasis({0, 0, 0, 0.2, 0.7, 1, 1, 1}, 3),
    };
    for (const BSplineBasis& basis : bases)
    {
        const int k = basis.GetOrder();
        // The list mixes knots with points between them, and the double loop also pairs each
        // parameter with itself, so both lanes may share a span or differ.
        const double ts[] = {0.0, 0.05, 0.1, 0.2, 0.35, 0.4, 0.55, 0.77, 0.9, 1.0};
        for (double t0 : ts)
            for (double t1 : ts)
                for (int derivatives = 0; derivatives < k; ++derivatives)
                {
                    const int spans[2] = {basis.FindSpan(t0), basis.FindSpan(t1)};
                    const double t[2] = {t0, t1};
                    // At most k rows of k values are written, which is 16 for order 4.
                    double pair0[16], pair1[16], single0[16], single1[16];
                    basis.EvaluateNonZeroPair(spans, t, derivatives, pair0, pair1);
                    basis.EvaluateNonZero(spans[0], t0, derivatives, single0);
                    basis.EvaluateNonZero(spans[1], t1, derivatives, single1);
                    for (int i = 0; i < (derivatives + 1) * k; ++i)
                    {
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(pair0[i]), std::bit_cast<std::uint64_t>(single0[i]))
                            << k << ": " << t0 << " " << derivatives << " " << i;
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(pair1[i]), std::bit_cast<std::uint64_t>(single1[i]))
                            << k << ": " << t1 << " " << derivatives << " " << i;
                    }
                }
    }
}

TEST(BSplineBasis, IntegralsUseTheCutGaussRules)
{
    const BSplineBasis bezier = BezierCubic();
    // 1/7 by the exact integral; the 4-point rule with cut nodes and weights lands a little below.
    const double n0n0 = bezier.IntegrateProduct(0, 0, 0, 0);
    // The integral of (1 - t)^6 is 1/7 = 0.142857..., about 4e-6 above the expected value. More
    // exact nodes or weights would make this check fail.
    EXPECT_NEAR(n0n0, 0.1428529, 1e-7);
    EXPECT_LT(n0n0, 1.0 / 7.0);
    const BSplineBasis wide({0, 0.25, 0.5, 0.75, 1}, {4, 1, 1, 1, 4}, 4);
    // N_0 ends at 0.25, where N_4 begins, and N_1 ends at 0.5, before N_6 begins at 0.75. Without
    // a common span the result is exactly 0.
    EXPECT_EQ(wide.IntegrateProduct(0, 4, 0, 0), 0.0);
    EXPECT_EQ(wide.IntegrateProduct(6, 1, 1, 1), 0.0);
    // Symmetric in the two functions, and the integral of N_i' N_j' sums to zero over j (the
    // derivatives of a partition of unity add up to 0).
    double sum = 0.0;
    for (int j = 0; j < 7; ++j)
    {
        EXPECT_NEAR(wide.IntegrateProduct(2, j, 1, 1), wide.IntegrateProduct(j, 2, 1, 1), 1e-15);
        // The sum has to take in all seven functions, as only the complete set adds up to a
        // constant.
        sum += wide.IntegrateProduct(2, j, 1, 1);
    }
    EXPECT_NEAR(sum, 0.0, 1e-12);
}

TEST(BSplineBasis, KnotsFromValuesAndReplacement)
{
    BSplineBasis basis;
    EXPECT_EQ(basis.GetOrder(), 1);
    // The second list says how often each value is repeated: 4 + 1 + 4 gives 9 knots.
    basis.SetKnots({0, 0.5, 1}, {4, 1, 4}, 4);
    EXPECT_EQ(basis.GetKnots(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(basis.GetOrder(), 4);
    EXPECT_EQ(basis.FindSpan(1.0), 4); // K - k - 1

    BSplineBasis skipped;
    // A multiplicity of zero or less contributes no knot, so only the two zeros remain.
    skipped.SetKnots({0, 0.5, 1}, {2, 0, -1}, 2);
    EXPECT_EQ(skipped.GetKnots(), (std::vector<double>{0, 0}));

    const std::vector<double> same{0, 0, 0, 0.2, 0.6, 1, 1, 1, 1};
    // Nine knots replace nine, and the order changes along with them.
    basis.ReplaceKnots(same, 3);
    EXPECT_EQ(basis.GetKnots(), same);
    EXPECT_EQ(basis.GetOrder(), 3);
    // Two knots in place of nine are ignored, and the order passed with them is not taken over
    // either.
    basis.ReplaceKnots({0, 1}, 1);
    EXPECT_EQ(basis.GetKnots(), same);
    EXPECT_EQ(basis.GetOrder(), 3);
}
