#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/sketchpointcolouring.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "tests/support/meshbuilders.h"

namespace
{
constexpr double kTolerance = 0.001;

// A flat scan of 4 x 4 squares of 10 mm in z = 0 (metres) with its ready search tree.
class SketchPointColouring : public testing::Test
{
protected:
    void SetUp() override
    {
        meshtest::BuildWeldedGrid(m_Scan, 4);
        m_Scan.FinishMesh(true);
        m_Scan.Scale(0.01f);
        m_Evaluator.Evaluate(m_Scan, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        m_Evaluator.GetTree().SwapFlag(true);
    }

    static cPrimitive PointAbove(double height)
    {
        cPrimitive p;
        p.type = cPrimitive::TypePoint;
        p.vertex[0].SetPosition(tVector3d(0.015, 0.025, height));
        p.vertex[0].alpha = 77;
        return p;
    }

    static std::array<std::uint8_t, 3> Brightened(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const auto up = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.3f)); };
        return {up(r), up(g), up(b)};
    }

    static std::array<std::uint8_t, 3> ColourOf(const tVertex<double>& v) { return {v.red, v.green, v.blue}; }

    cMesh m_Scan;
    cPointEvaluator m_Evaluator{L"PointEvaluator", nullptr};
    cInspectionColouring m_Colouring;
};
} // namespace

// In tolerance, on the scale, just beyond five tolerances and with no scan at all: the scale's
// colours brightened by 1.3 and clamped, else grey 65; the alpha byte is never written.
TEST_F(SketchPointColouring, ColoursByDistanceWithinFiveTolerancesElseGrey)
{
    std::vector<cPrimitive> sketch = {PointAbove(0.0004), PointAbove(-0.003), PointAbove(5 * kTolerance + 1e-5)};
    for (bool withScan : {true, false})
    {
        std::vector<const cPointEvaluator*> evaluators;
        if (withScan)
            evaluators.push_back(&m_Evaluator);
        stSketchColouringJob job = MakeSketchColouringJob(evaluators, kTolerance, m_Colouring);
        DealSketchPoints(sketch, job);
        ColourSketchPoints(job);

        const std::array<std::uint8_t, 3> grey = {65, 65, 65};
        std::uint8_t r, g, b;
        m_Colouring.GetDeviationColour(0.0004f, kTolerance, 5 * kTolerance, r, g, b);
        EXPECT_EQ(ColourOf(sketch[0].vertex[0]), withScan ? Brightened(r, g, b) : grey);
        m_Colouring.GetDeviationColour(0.003f, kTolerance, 5 * kTolerance, r, g, b); // absolute distance
        EXPECT_EQ(ColourOf(sketch[1].vertex[0]), withScan ? Brightened(r, g, b) : grey);
        EXPECT_EQ(ColourOf(sketch[2].vertex[0]), grey);
        for (const cPrimitive& p : sketch)
            EXPECT_EQ(p.vertex[0].alpha, 77);
    }
}

// Points are dealt in rotation across ProcessorCount buckets: a point's vertex 0, a spline's
// points then its polyline; lines give none; one primitive alone starts again at bucket 0.
TEST_F(SketchPointColouring, DealsPointsInRotationOverTheBuckets)
{
    std::vector<cPrimitive> sketch(3);
    sketch[0] = PointAbove(0);
    sketch[1].type = cPrimitive::TypeLine;
    sketch[2].type = cPrimitive::TypeSpline;
    sketch[2].points.resize(2);
    sketch[2].polyline.vertices.resize(ProcessorCount + 1);
    stSketchColouringJob job = MakeSketchColouringJob({&m_Evaluator}, kTolerance, m_Colouring);
    ASSERT_EQ(job.buckets.size(), ProcessorCount);
    DealSketchPoints(sketch, job);
    std::vector<tVertex<double>*> dealt = {&sketch[0].vertex[0], &sketch[2].points[0], &sketch[2].points[1]};
    for (auto& v : sketch[2].polyline.vertices)
        dealt.push_back(&v);
    for (std::size_t i = 0; i < dealt.size(); ++i)
        EXPECT_EQ(job.buckets[i % ProcessorCount][i / ProcessorCount], dealt[i]) << i;

    stSketchColouringJob single = MakeSketchColouringJob({&m_Evaluator}, kTolerance, m_Colouring);
    DealPrimitivePoints(sketch[0], single);
    ColourSketchPoints(single); // the empty buckets' jobs do nothing
    EXPECT_EQ(single.buckets[0].size(), 1u);
    for (std::size_t k = 1; k < single.buckets.size(); ++k)
        EXPECT_TRUE(single.buckets[k].empty());
}
