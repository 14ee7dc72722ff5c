/*
 * Tests the least-squares B-spline surface fit and its evaluator against surfaces whose answer is
 * known beforehand. Helpers fill a point cloud from a random dome or an exactly representable
 * cubic field; a test then sets the smoothing weights, runs Fit on the ground plane and reads
 * status, points, parameters and result net back from the fit and the surfacer. The surfacer
 * doubles as a probe: it holds the net the fit hands over and counts the create, evaluate and
 * release calls made on the way. The last two tests drive the evaluator alone, on a surface made
 * from the same cubic field. Random inputs use fixed seeds, and several comparisons are
 * deliberately exact, so a change in the order of summation can break them.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/core/system/parallelfor.h"
#include "subd/surfacefit/capproximatesurface.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"

using namespace approximatesurface;

namespace
{
// The plane z = 0 with its in-plane axis along x: local coordinates are world coordinates.
cPlane GroundPlane()
{
    cPlane plane;
    plane.normal = tVector3d(0, 0, 1);
    plane.xDirection = tVector3d(1, 0, 0);
    plane.origin = tVector3d(0, 0, 0);
    return plane;
}

// Replaces the vertex's flags rather than adding to them, so passing 0 gives an unmarked vertex.
// Coordinates end up as floats, which limits how closely a fit can match values computed in
// double.
void AddMarked(cPointCloud& cloud, double x, double y, double z, std::uint32_t flags = tVertex<float>::FlagMark)
{
    tVertex<float>* v = cloud.AddVertex(x, y, z, false, 0.0f);
    v->flags = flags;
}

// A dome sampled at count random places off any parameter grid, so that the projection parameters
// are not the foot points.
void AddDomeSamples(cPointCloud& cloud, unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
    for (int k = 0; k < count; ++k)
    {
        // The height uses x before it is stretched by 1.5. The cloud thus spans about 3 by 2,
        // which makes x the longer side and gives u a definite direction.
        const double x = coordinate(random), y = coordinate(random);
        AddMarked(cloud, x * 1.5, y, 0.6 * std::cos(1.2 * x) * std::cos(1.4 * y));
    }
}

// A cubic height field over [0, 2] x [0, 1] that a 6 x 5 bicubic net reproduces exactly: the net's
// x and y are the Greville abscissae (so x and y are linear in u and v) and its heights arbitrary.
struct stCubicField
{
    cBSplineSurfaceEvaluator truth;
    std::vector<double> heights;

    stCubicField()
    {
        cPointImage net;
        net.Allocate(6, 5, 4);
        // Multiplicities must add up to poles plus order: 4+1+1+4 = 10 = 6+4 in u and 4+1+4 = 9 =
        // 5+4 in v.
        const std::vector<double> valuesU{0, 1.0 / 3.0, 2.0 / 3.0, 1}, valuesV{0, 0.5, 1};
        const std::vector<int> multU{4, 1, 1, 4}, multV{4, 1, 4};
        // A cubic Greville abscissa is the mean of three consecutive knots, leaving out the
        // outermost knot at both ends: (0+0+1/3)/3 = 1/9, then (0+1/3+2/3)/3 = 1/3. Changing the
        // knots means recomputing both tables, or x and y stop being linear in u and v.
        const double grevilleU[6] = {0, 1.0 / 9.0, 1.0 / 3.0, 2.0 / 3.0, 8.0 / 9.0, 1};
        const double grevilleV[5] = {0, 1.0 / 6.0, 0.5, 5.0 / 6.0, 1};
        // The fixed seed gives every field object in a run the same heights.
        std::mt19937 random(7);
        std::uniform_real_distribution<double> height(-0.3, 0.3);
        for (unsigned i = 0; i < 6; ++i)
            for (unsigned j = 0; j < 5; ++j)
            {
                double* p = net.GetPixel(i, j);
                p[0] = 2.0 * grevilleU[i];
                p[1] = grevilleV[j];
                p[2] = height(random);
                // Stored with j running fastest, so pole (i, j) is heights[i * 5 + j], the same
                // index the tests use on the result net.
                heights.push_back(p[2]);
            }
        truth.SetResult(net, valuesU, valuesV, multU, multV, 3, 3);
    }

    // Samples on an n x m grid of the parameter square, corners included.
    void Sample(cPointCloud& cloud, int n, int m) const
    {
        // Needs n and m of at least 2, since the divisors are n - 1 and m - 1. With n = 41 the
        // step is 1/40 and the last sample lands exactly on 1, so the cloud covers the field's
        // full extent.
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < m; ++b)
            {
                const tVector3d p = truth.EvaluateResult(double(a) / (n - 1), double(b) / (m - 1));
                AddMarked(cloud, p.x, p.y, p.z);
            }
    }
};

// Measures each point against the surface at the parameters the fit holds for it, not at the
// nearest surface point. Points and parameters are matched by index, and at least one point is
// needed for the division.
double ResultRms(const ParameterCorrection& fit, const cBSplineSurfaceEvaluator& surfacer)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < fit.GetPoints().size(); ++k)
    {
        const tVector3d& uv = fit.GetParameters()[k];
        sum += (surfacer.EvaluateResult(uv.x, uv.y) - fit.GetPoints()[k]).LengthSquared();
    }
    return std::sqrt(sum / double(fit.GetPoints().size()));
}

// The fit of Fit Surface: thin plate plus a tenth of the third-order energy.
std::unique_ptr<cApproximateSurface> MakeFit(unsigned countU, unsigned countV, double lambda)
{
    // The arguments are the number of assembly bands, the orders in u and v (4 is cubic) and the
    // pole counts. Smoothing has to be set before Fit, because a fit without it ends in
    // SolveFailed.
    auto fit = std::make_unique<cApproximateSurface>(3, 4, 4, countU, countV);
    fit->SetSmoothingWeights(true, lambda, 0.0, 1.0, 0.1);
    return fit;
}
} // namespace

TEST(ApproximateSurface, UniformClampedKnots)
{
    // Order 4 with 4 poles leaves no interior knot, a single Bezier span. Order 3 with 5 poles
    // leaves 5 - 3 = 2, at 1/3 and 2/3.
    const cApproximateSurface bezier(2, 4, 3, 4, 5);
    EXPECT_EQ(bezier.GetKnotValuesU(), (std::vector<double>{0, 1}));
    EXPECT_EQ(bezier.GetMultiplicitiesU(), (std::vector<int>{4, 4}));
    EXPECT_EQ(bezier.GetKnotValuesV(), (std::vector<double>{0, 1.0 / 3.0, 2.0 / 3.0, 1}));
    EXPECT_EQ(bezier.GetMultiplicitiesV(), (std::vector<int>{3, 1, 1, 3}));
    // One interior knot here, 5 - 4 = 1. GetKnots gives the expanded vector with end knots
    // repeated, 5 + 4 = 9 entries.
    const cApproximateSurface five(2, 4, 4, 5, 5);
    EXPECT_EQ(five.GetBasisU().GetKnots(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
}

TEST(ApproximateSurface, ReproducesACubicNetWithATinySmoothingWeight)
{
    const stCubicField field;
    cPointCloud cloud;
    field.Sample(cloud, 41, 21);
    auto fit = MakeFit(6, 5, 1e-10);
    cBSplineSurfaceEvaluator surfacer;
    // Zero correction passes suffice: with enlargement 1 the projection gives u = x / 2 and v = y,
    // which are the field's own parameters. The remaining error comes from float storage and the
    // tiny smoothing, well within 1e-6.
    fit->Fit(GroundPlane(), &cloud, 0, true, 1.0, nullptr, &surfacer);
    ASSERT_EQ(fit->GetStatus(), eFitStatus::Succeeded);
    ASSERT_TRUE(surfacer.HasResult());
    // Stops the test before the loop could index past a net of the wrong size.
    ASSERT_EQ(surfacer.GetResultNet().size(), 30u);
    for (unsigned i = 0; i < 6; ++i)
        for (unsigned j = 0; j < 5; ++j)
            EXPECT_NEAR(surfacer.GetResultNet()[i * 5 + j].z, field.heights[i * 5 + j], 1e-6) << i << " " << j;
}

TEST(ApproximateSurface, ParameterCorrectionNeverRaisesTheRms)
{
    cPointCloud cloud;
    AddDomeSamples(cloud, 3, 3000);
    // Infinity lets the run with zero passes through; each later run is compared with the one
    // allowed one pass fewer.
    double previous = HUGE_VAL;
    for (int passes = 0; passes <= 5; ++passes)
    {
        // A fresh fit per round starts again from the projection parameters, so the rounds differ
        // in nothing but the pass limit.
        auto fit = MakeFit(8, 8, 0.01);
        cBSplineSurfaceEvaluator surfacer;
        fit->Fit(GroundPlane(), &cloud, passes, true, 1.0, nullptr, &surfacer);
        ASSERT_TRUE(surfacer.HasResult());
        const double rms = ResultRms(*fit, surfacer);
        // The relative slack of 1e-9 absorbs rounding, which matters when extra passes no longer
        // change the result.
        EXPECT_LE(rms, previous * (1.0 + 1e-9)) << passes;
        previous = rms;
    }
}

// The assembly's bands of pole rows each sum their own elements in the same order, so the net does
// not depend on how many bands there are or how many workers take them.
TEST(ApproximateSurface, NetIsTheSameForAnyNumberOfBandsAndWorkers)
{
    cPointCloud cloud;
    AddDomeSamples(cloud, 5, 9000);
    std::vector<tVector3d> first;
    for (unsigned bands : {1u, 2u, 5u, 8u})
        for (unsigned workers : {1u, 0u})
        {
            // Must be a named object: it has to live until the end of the round for the limit to
            // hold during Fit.
            const cParallelWorkerLimit limit(workers);
            cApproximateSurface fit(bands, 4, 4, 8, 8);
            fit.SetSmoothingWeights(true, 0.01, 0.0, 1.0, 0.1);
            cBSplineSurfaceEvaluator surfacer;
            fit.Fit(GroundPlane(), &cloud, 3, true, 1.0, nullptr, &surfacer);
            ASSERT_TRUE(surfacer.HasResult());
            // The first round, one band and one worker, becomes the reference. The other seven
            // must match it exactly, with no tolerance.
            if (first.empty())
                first = surfacer.GetResultNet();
            else
                EXPECT_EQ(surfacer.GetResultNet(), first) << bands << " bands, " << workers << " workers";
        }
}

TEST(ApproximateSurface, SurfacerCallsFollowTheFit)
{
    const stCubicField field;
    cPointCloud cloud;
    field.Sample(cloud, 12, 9);
    // Every sample is marked, so a correction pass evaluates the surface at 108 points; three
    // passes make 324 evaluations.
    const unsigned m = 12 * 9;
    struct stCase
    {
        int iterations;
        bool correct;
        unsigned passes;
    };
    // In order: a negative iteration count, which yields a flat net; a plain fit with no passes;
    // correction switched off despite three iterations; and up to three real passes.
    for (const stCase& c : {stCase{-1, true, 0}, stCase{0, true, 0}, stCase{3, false, 0}, stCase{3, true, 3}})
    {
        auto fit = MakeFit(5, 5, 0.5);
        cBSplineSurfaceEvaluator surfacer;
        fit->Fit(GroundPlane(), &cloud, c.iterations, c.correct, 1.0, nullptr, &surfacer);
        // Even the cases without a pass deliver a result, so handing over the final net does not
        // count as a create.
        EXPECT_TRUE(surfacer.HasResult()) << c.iterations;
        // The loop may end before its limit (the residuals already lie along the normals), but
        // never before its first pass.
        const unsigned passes = surfacer.GetCreateCount();
        EXPECT_LE(passes, c.passes) << c.iterations;
        EXPECT_EQ(passes == 0, c.passes == 0) << c.iterations;
        // Each surface created for a pass must be released again, also when the loop ends early.
        EXPECT_EQ(surfacer.GetReleaseCount(), passes) << c.iterations;
        EXPECT_EQ(surfacer.GetEvaluateCount(), passes * m) << c.iterations;
        if (c.iterations < 0)
        {
            // On the ground plane local z is world z, so the flat net lies at the height of the
            // centroid.
            const tVector3d centroid = fit->GetCentroid();
            for (const tVector3d& p : surfacer.GetResultNet())
                EXPECT_NEAR(p.z, centroid.z, 1e-12);
        }
    }
}

TEST(ApproximateSurface, FitsWithoutResultCallNothing)
{
    struct stCase
    {
        const char* name;
        std::vector<tVector3d> points;
        unsigned countU;
        eFitStatus status;
    };
    // The line has 40 distinct points, enough for 25 poles, yet y stays at 0.5, so missing extent
    // is what stops it. The square fills rows of seven, x from 0 to 6 and y from 0 to 5.
    std::vector<tVector3d> line, square;
    for (int k = 0; k < 40; ++k)
        line.emplace_back(k * 0.1, 0.5, 0.1 * k);
    for (int k = 0; k < 40; ++k)
        square.emplace_back(k % 7, k / 7, 0.0);
    // 24 points are one short of 5 x 5 = 25 poles, while still spreading in both x and y, so the
    // count alone causes the refusal.
    const stCase cases[] = {
        {"fewer points than control points", std::vector<tVector3d>(square.begin(), square.begin() + 24), 5,
         eFitStatus::TooFewPoints},
        {"no extent in local y", line, 5, eFitStatus::NoExtent},
    };
    for (const stCase& c : cases)
    {
        cPointCloud cloud;
        for (const tVector3d& p : c.points)
            AddMarked(cloud, p.x, p.y, p.z);
        auto fit = MakeFit(c.countU, 5, 0.1);
        cBSplineSurfaceEvaluator surfacer;
        fit->Fit(GroundPlane(), &cloud, 5, true, 1.0, nullptr, &surfacer);
        EXPECT_EQ(fit->GetStatus(), c.status) << c.name;
        EXPECT_FALSE(surfacer.HasResult()) << c.name;
        EXPECT_EQ(surfacer.GetCreateCount() + surfacer.GetEvaluateCount() + surfacer.GetReleaseCount(), 0u) << c.name;
    }

    // Without smoothing the fit has no solve.
    cPointCloud cloud;
    for (const tVector3d& p : square)
        AddMarked(cloud, p.x, p.y, p.z);
    // 40 points for 16 poles, with extent in both directions, rule out the two earlier failures,
    // leaving the solve as the reason.
    cApproximateSurface unsmoothed(2, 4, 4, 4, 4);
    cBSplineSurfaceEvaluator surfacer;
    unsmoothed.Fit(GroundPlane(), &cloud, 3, true, 1.0, nullptr, &surfacer);
    EXPECT_EQ(unsmoothed.GetStatus(), eFitStatus::SolveFailed);
    EXPECT_FALSE(surfacer.HasResult());
}

TEST(ApproximateSurface, RefusesNetsTooLargeForTheDenseSystem)
{
    cPointCloud cloud;
    // 4000 points exceed the 60 x 60 = 3600 poles, so TooFewPoints cannot hide the status under
    // test.
    for (int k = 0; k < 4000; ++k)
        AddMarked(cloud, k % 63, k / 63, 0.0);
    cApproximateSurface fit(2, 4, 4, 60, 60);
    fit.SetSmoothingWeights(true, 0.1, 0.0, 1.0, 0.1);
    // The refusal shows before Fit: the smoothing matrix, which would need 3600 x 3600 entries,
    // stays empty.
    EXPECT_EQ(fit.GetSmoothingMatrix().GetSize(), 0u);
    cBSplineSurfaceEvaluator surfacer;
    fit.Fit(GroundPlane(), &cloud, 3, true, 1.0, nullptr, &surfacer);
    EXPECT_EQ(fit.GetStatus(), eFitStatus::TooManyControlPoints);
    EXPECT_FALSE(surfacer.HasResult());
}

TEST(ApproximateSurface, ChoosesFitPointsByFlags)
{
    cPointCloud cloud;
    AddMarked(cloud, 0.1, 0, 0);
    AddMarked(cloud, 1, 0, 0, tVertex<float>::FlagMark | tVertex<float>::FlagHidden);
    AddMarked(cloud, 2, 0, 0, tVertex<float>::FlagMark | tVertex<float>::FlagInvalid);
    AddMarked(cloud, 3, 0, 0, 0);
    auto fit = MakeFit(4, 4, 0.1);
    // Two points are too few for 16 poles, but the chosen points can still be read afterwards. A
    // null surfacer is accepted here.
    fit->Fit(GroundPlane(), &cloud, 0, true, 1.0, nullptr, nullptr);
    // Of the four vertices the hidden one is kept, while the invalid and the unmarked ones are
    // dropped. Order of insertion is preserved.
    ASSERT_EQ(fit->GetPoints().size(), 2u);
    // Coordinates are the floats of the vertices, widened.
    EXPECT_EQ(fit->GetPoints()[0].x, double(0.1f));
    EXPECT_EQ(fit->GetPoints()[1].x, 1.0);
}

TEST(ApproximateSurface, ParametersFollowTheLongerSideAndTheEnlargement)
{
    struct stCase
    {
        double width, height, enlargement, low, high;
        bool uFromX;
    };
    // Enlargement 1.1 adds 0.1 of the extent at both ends, so the range is 1.2 long: the low side
    // maps to 0.1 / 1.2 = 0.0833 and the high side to 1.1 / 1.2 = 0.9167.
    const stCase cases[] = {
        {3.0, 1.0, 1.0, 0.0, 1.0, true},
        {1.0, 3.0, 1.0, 0.0, 1.0, false},
        {3.0, 1.0, 1.1, 0.1 / 1.2, 1.1 / 1.2, true},
    };
    for (const stCase& c : cases)
    {
        cPointCloud cloud;
        for (int a = 0; a <= 6; ++a)
            for (int b = 0; b <= 6; ++b)
                AddMarked(cloud, c.width * a / 6.0, c.height * b / 6.0, 0.0);
        auto fit = MakeFit(4, 4, 0.1);
        fit->Fit(GroundPlane(), &cloud, 0, true, c.enlargement, nullptr, nullptr);
        const std::vector<tVector3d>& params = fit->GetParameters();
        ASSERT_EQ(params.size(), 49u);
        // The last point is the corner (width, height): u runs along the longer side.
        const tVector3d& first = params.front();
        const tVector3d& second = params[1]; // one step in y
        EXPECT_NEAR(first.x, c.low, 1e-12);
        EXPECT_NEAR(first.y, c.low, 1e-12);
        EXPECT_NEAR(params.back().x, c.high, 1e-12);
        EXPECT_NEAR(params.back().y, c.high, 1e-12);
        // A step in y must leave the parameter that follows x untouched: u when x is the longer
        // side, v when y is.
        if (c.uFromX)
            EXPECT_EQ(second.x, first.x);
        else
            EXPECT_EQ(second.y, first.y);
    }
}

TEST(ApproximateSurface, EnergyMatricesAreWeightedOnceAndCached)
{
    cApproximateSurface first(2, 4, 4, 6, 7);
    first.SetSmoothingWeights(true, 0.2, 0.0, 1.0, 0.1);
    // A weight of 0 makes the whole matrix zero, so the getters return matrices with their weight
    // already applied.
    const cDenseMatrix& membrane = first.GetMembraneMatrix();
    for (unsigned k = 0; k < membrane.GetSize() * membrane.GetSize(); ++k)
        ASSERT_EQ(membrane.GetData()[k], 0.0);
    // Taken as a copy, unlike its neighbours, so that the check after the second
    // SetSmoothingWeights compares with the earlier values and not the matrix with itself.
    const cDenseMatrix smoothing = first.GetSmoothingMatrix();
    const cDenseMatrix& thin = first.GetThinPlateMatrix();
    const cDenseMatrix& third = first.GetThirdOrderMatrix();
    for (unsigned r = 0; r < 42; ++r)
        for (unsigned c = 0; c < 42; ++c)
        {
            // Holds exactly because the membrane part is zero. Lambda is not a factor in the
            // matrix, which is why changing it from 0.2 to 0.4 below leaves the entries alone.
            EXPECT_EQ(smoothing(r, c), thin(r, c) + third(r, c));
            EXPECT_NEAR(thin(r, c), thin(c, r), 1e-12);
        }
    // A second switch keeps the first weights and changes only lambda.
    first.SetSmoothingWeights(true, 0.4, 5.0, 5.0, 5.0);
    EXPECT_EQ(first.GetLambda(), 0.4);
    for (unsigned k = 0; k < 42 * 42; ++k)
        ASSERT_EQ(first.GetSmoothingMatrix().GetData()[k], smoothing.GetData()[k]);

    // The membrane energy of a net that is a plane tilted in u alone: the energy of S = u is 1.
    cApproximateSurface second(2, 4, 4, 6, 7);
    second.SetSmoothing(true, 0.1);
    const cDenseMatrix& m = second.GetMembraneMatrix();
    // A spline whose coefficients are the Greville abscissae reproduces S = u, so these serve as
    // the pole heights.
    const double greville[6] = {0, 1.0 / 9.0, 1.0 / 3.0, 2.0 / 3.0, 8.0 / 9.0, 1};
    double energy = 0.0;
    // Forms the quadratic form of heights and matrix. Poles run with v fastest, 7 per u row, so r
    // / 7 is the u index: r = 15 is u pole 2, height 1/3.
    for (unsigned r = 0; r < 42; ++r)
        for (unsigned c = 0; c < 42; ++c)
            energy += greville[r / 7] * m(r, c) * greville[c / 7];
    EXPECT_NEAR(energy, 1.0, 1e-3);

    // Later objects of the same shape take the cached, unweighted matrices: bit-identical.
    cApproximateSurface third2(2, 4, 4, 6, 7);
    // Another object with different weights came in between, so this also fails if applying
    // weights altered the cached matrices.
    third2.SetSmoothingWeights(true, 0.2, 0.0, 1.0, 0.1);
    for (unsigned k = 0; k < 42 * 42; ++k)
        ASSERT_EQ(third2.GetSmoothingMatrix().GetData()[k], smoothing.GetData()[k]);
}

namespace
{
// The evaluator holding the field's fitted surface (6 x 5 poles, bicubic).
void CreateFieldSurface(cBSplineSurfaceEvaluator& evaluator, const stCubicField& field)
{
    cPointImage net;
    net.Allocate(6, 5, 4);
    for (unsigned i = 0; i < 6; ++i)
        for (unsigned j = 0; j < 5; ++j)
            std::copy_n(&field.truth.GetResultNet()[i * 5 + j].x, 3, net.GetPixel(i, j));
    // Knots and multiplicities must repeat those in stCubicField, or the tests would compare two
    // different surfaces. CreateSurface feeds Evaluate, whereas the field's SetResult feeds
    // EvaluateResult.
    evaluator.CreateSurface(net, {0, 1.0 / 3.0, 2.0 / 3.0, 1}, {0, 0.5, 1}, {4, 1, 1, 4}, {4, 1, 4}, 3, 3);
}
} // namespace

TEST(BSplineSurfaceEvaluator, ProjectsOntoTheFootPoint)
{
    const stCubicField field;
    tVector3d s, su, sv, suu, svv;
    cBSplineSurfaceEvaluator evaluator;
    CreateFieldSurface(evaluator, field);
    evaluator.Evaluate(0.3, 0.6, &s, &su, &sv, &suu, &svv, nullptr);
    EXPECT_EQ(s, field.truth.EvaluateResult(0.3, 0.6));
    // The derivatives agree with differences of the surface.
    const double h = 1e-6;
    // Central differences, with h small enough that 0.3 and 0.6 stay inside their knot spans, up
    // to 1/3 in u and from 1/2 in v.
    EXPECT_NEAR((field.truth.EvaluateResult(0.3 + h, 0.6) - field.truth.EvaluateResult(0.3 - h, 0.6)).z / (2 * h), su.z,
                1e-6);
    EXPECT_NEAR((field.truth.EvaluateResult(0.3, 0.6 + h) - field.truth.EvaluateResult(0.3, 0.6 - h)).z / (2 * h), sv.z,
                1e-6);

    // Since x = 2u and y = v, the cross product has z component 2, so its length cannot be zero in
    // the division.
    tVector3d normal = CrossProduct(su, sv);
    normal *= 1.0 / std::sqrt(normal.LengthSquared());
    // Passed as the starting guess and overwritten with the foot point. The target sits 0.01 along
    // the normal above (0.3, 0.6), so that is its foot and 0.01 the distance.
    double u = 0.25, v = 0.65;
    EXPECT_NEAR(field.truth.ProjectOntoResult(s + normal * 0.01, u, v), 0.01, 1e-9);
    EXPECT_NEAR(u, 0.3, 1e-7);
    EXPECT_NEAR(v, 0.6, 1e-7);
}

// The evaluator's batch, spread over workers, gives what point-by-point evaluation gives.
TEST(BSplineSurfaceEvaluator, EvaluatesABatchAsPointByPoint)
{
    const stCubicField field;
    cBSplineSurfaceEvaluator evaluator;
    CreateFieldSurface(evaluator, field);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> parameter(0.0, 1.0);
    // An odd count leaves one point outside the batch's pairs.
    std::vector<tVector3d> params(10001);
    for (tVector3d& p : params)
        p = tVector3d(parameter(random), parameter(random), 0.0);
    // Five vectors per parameter; the results of point k occupy entries 5k to 5k + 4.
    std::vector<tVector3d> batch(5 * params.size()), single(5 * params.size());
    evaluator.EvaluateAll(params.data(), params.size(), batch.data());
    // The qualified name bypasses the override and runs the base class version, which serves as
    // the reference.
    evaluator.IBSplineSurfacer::EvaluateAll(params.data(), params.size(), single.data());
    EXPECT_EQ(batch, single);
    // Both routes count one evaluation per point, 20002 together. Checked before EvaluateAllThen
    // runs on the same evaluator.
    EXPECT_EQ(evaluator.GetEvaluateCount(), 2 * params.size());

    // The visits cover every point once, each after its range is evaluated.
    std::vector<tVector3d> visited(5 * params.size());
    std::vector<int> visits(params.size(), 0);
    std::mutex lock;
    evaluator.EvaluateAllThen(params.data(), params.size(), visited.data(), [&](std::size_t begin, std::size_t end) {
        // Compares just the range handed to this call, as other ranges may still be being written.
        const bool evaluated =
            std::equal(visited.begin() + 5 * begin, visited.begin() + 5 * end, single.begin() + 5 * begin);
        // Callbacks may run on several workers at once; the lock keeps the counters right even if
        // a point were handed out twice.
        const std::lock_guard<std::mutex> hold(lock);
        EXPECT_TRUE(evaluated) << begin << " " << end;
        for (std::size_t k = begin; k < end; ++k)
            ++visits[k];
    });
    // Counting entries equal to 1 catches both a skipped point, left at 0, and a repeated one.
    EXPECT_EQ(std::count(visits.begin(), visits.end(), 1), std::ptrdiff_t(params.size()));
}
