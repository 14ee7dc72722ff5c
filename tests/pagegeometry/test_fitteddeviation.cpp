#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/cvertexcolourkeeper.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "primitives/shapes/zdsurface.h"
#include "tests/support/meshbuilders.h"

namespace
{
constexpr double kTolerance = 1.0 / 1024; // exact in single precision, as the scan stores heights

// A shape whose signed distance is the height above z = 0.
class cHeightShape : public ZD_Surface
{
public:
    void* Query(const GUID&) override { return nullptr; }
    const void* Query(const GUID&) const override { return nullptr; }
    void GetBoundingBox(tAlignedBBox<float>&) const override {}
    double DistanceToPoint(const tVector3d& p, double maxDistance) const override
    {
        return std::fabs(p.z) > maxDistance ? FLT_MAX : p.z;
    }
};

// The scan: one vertex per case on a row, with its height above the fitted result (z = 0) given.
void BuildScan(cMesh& scan, const std::vector<double>& heights)
{
    for (std::size_t i = 0; i < heights.size(); ++i)
    {
        tVertex<float>* v = scan.AddVertex(0.005 + 0.01 * double(i), 0.015, heights[i], false, 0.0f);
        v->alpha = 99;
    }
}

std::array<std::uint8_t, 3> ColourOf(const cMesh& mesh, unsigned i)
{
    const tVertex<float>& v = *mesh.GetVertex(i);
    return {v.red, v.green, v.blue};
}

std::array<std::uint8_t, 3> Expected(const cInspectionColouring& colouring, float d)
{
    std::uint8_t r, g, b;
    colouring.GetDeviationColour(d, kTolerance, kDeviationRangeFactor * kTolerance, r, g, b);
    const auto up = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.5f)); };
    return {up(r), up(g), up(b)};
}

class FittedDeviation : public testing::Test
{
protected:
    void SetUp() override
    {
        meshtest::BuildWeldedGrid(m_Result, 8);
        m_Result.FinishMesh(true);
        m_Result.Scale(0.01f); // 80 mm square in z = 0, normals up
        m_Evaluator.Evaluate(m_Result, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        m_Evaluator.GetTree().SwapFlag(true);
    }
    cMesh m_Result;
    cPointEvaluator m_Evaluator{L"PointEvaluator", nullptr};
    cInspectionColouring m_Colouring;
    std::vector<DeviationChunk> m_Chunks;
};
} // namespace

// Selected-only (the surface fit) against the preview mesh and all vertices (the shape fit)
// against a shape: the same colours for measured points, grey 75 beyond the search, grey 50 for
// unselected vertices of the surface fit only; the point exactly at the tolerance counts.
TEST_F(FittedDeviation, ColoursAndCountsByTheRulesOfEachPage)
{
    std::vector<double> heights = {0.0002, -0.003, 0, 0.02, -0.008, 0.0001};
    const std::vector<bool> selected = {true, true, true, true, true, false};
    const cMeshDeviationReference mesh(m_Evaluator);
    const cHeightShape shapeSurface;
    const cShapeDeviationReference shape(shapeSurface);
    for (eDeviationVertices which : {eDeviationVertices::SelectedOnly, eDeviationVertices::All})
    {
        // Exactly at the tolerance needs the shape's exact distance; the mesh's is rounded.
        heights[2] = which == eDeviationVertices::All ? kTolerance : 0.0009;
        cMesh scan;
        BuildScan(scan, heights);
        for (unsigned i = 0; i < selected.size(); ++i)
            scan.GetVertex(i)->SetSelected(selected[i]);
        const IDeviationReference& reference =
            which == eDeviationVertices::SelectedOnly ? static_cast<const IDeviationReference&>(mesh) : shape;
        const stDeviationSummary s =
            ComputeFittedDeviation(scan, reference, kTolerance, kDeviationRangeFactor, which, m_Colouring, m_Chunks);
        EXPECT_EQ(s.selected, 5u);
        EXPECT_EQ(s.inTolerance, 2u); // 0.0002 and the third
        EXPECT_DOUBLE_EQ(s.percentage, 40.0);
        EXPECT_EQ(ColourOf(scan, 0), Expected(m_Colouring, 0.0002f));
        EXPECT_EQ(ColourOf(scan, 1), Expected(m_Colouring, -0.003f));
        EXPECT_EQ(ColourOf(scan, 2), Expected(m_Colouring, float(heights[2])));
        EXPECT_EQ(ColourOf(scan, 3), (std::array<std::uint8_t, 3>{75, 75, 75}));
        EXPECT_EQ(ColourOf(scan, 4), (std::array<std::uint8_t, 3>{75, 75, 75}));
        const std::array<std::uint8_t, 3> unselected = which == eDeviationVertices::SelectedOnly
                                                           ? std::array<std::uint8_t, 3>{50, 50, 50}
                                                           : Expected(m_Colouring, 0.0001f);
        EXPECT_EQ(ColourOf(scan, 5), unselected);
        for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
            EXPECT_EQ(scan.GetVertex(i)->alpha, 99);
        ASSERT_EQ(m_Chunks.size(), ProcessorCount);
        EXPECT_EQ(m_Chunks[0].vertices.front(), scan.GetVertex(0)); // dealt in turn
    }
    EXPECT_EQ(FormatDeviationSummary(40.0), L"Selected points in tolerance: 40.000%");
}

// No selected vertex gives 0 %, and a tolerance of 0 finds nothing within its zero search.
TEST_F(FittedDeviation, NoSelectionAndZeroToleranceGiveZeroPercent)
{
    const cMeshDeviationReference mesh(m_Evaluator);
    cMesh scan;
    BuildScan(scan, {0.0001, 0.0002});
    EXPECT_EQ(ComputeFittedDeviation(scan, mesh, kTolerance, kDeviationRangeFactor, eDeviationVertices::All,
                                     m_Colouring, m_Chunks)
                  .percentage,
              0.0);
    scan.GetVertex(0)->Select();
    const stDeviationSummary s = ComputeFittedDeviation(scan, mesh, 0.0, kDeviationRangeFactor,
                                                        eDeviationVertices::SelectedOnly, m_Colouring, m_Chunks);
    EXPECT_EQ(s.inTolerance, 0u);
    EXPECT_EQ(ColourOf(scan, 0), (std::array<std::uint8_t, 3>{75, 75, 75}));
}

// A scan measured on a mesh made from it (the Unroll preview): every vertex counts, selected or
// not, and the distance is taken from the mesh's side, so a vertex above the mesh reads negative.
TEST_F(FittedDeviation, AllCountedReversedMapCountsEveryVertexWithTheSignFlipped)
{
    const cMeshDeviationReference mesh(m_Evaluator);
    const cReversedDeviationReference reversed(mesh);
    cMesh scan;
    BuildScan(scan, {0.0002, -0.003, 0.02});
    const stDeviationSummary s = ComputeFittedDeviation(scan, reversed, kTolerance, kDeviationRangeFactor,
                                                        eDeviationVertices::AllCounted, m_Colouring, m_Chunks);
    EXPECT_EQ(s.selected, 3u);
    EXPECT_EQ(s.inTolerance, 1u);
    EXPECT_NEAR(s.percentage, 100.0 / 3, 1e-12);
    EXPECT_EQ(ColourOf(scan, 0), Expected(m_Colouring, -0.0002f));
    EXPECT_EQ(ColourOf(scan, 1), Expected(m_Colouring, 0.003f));
    EXPECT_EQ(ColourOf(scan, 2), (std::array<std::uint8_t, 3>{75, 75, 75})) << "nothing within the range";
}

// A symmetry plane measures the mirror image: a scan symmetric about z = 0.004 mirrored through
// that plane lands on itself.
TEST_F(FittedDeviation, MirroredReferenceMeasuresTheMirrorImage)
{
    tMatrix34d mirror; // reflection through z = 0.004: z -> 0.008 - z
    mirror.e[10] = -1;
    mirror.e[11] = 0.008;
    const cMeshDeviationReference mirrored(m_Evaluator, mirror);
    cMesh scan;
    BuildScan(scan, {0.008, 0.0075});
    for (unsigned i = 0; i < 2; ++i)
        scan.GetVertex(i)->Select();
    const stDeviationSummary s = ComputeFittedDeviation(scan, mirrored, kTolerance, kDeviationRangeFactor,
                                                        eDeviationVertices::All, m_Colouring, m_Chunks);
    EXPECT_EQ(s.inTolerance, 2u);
    EXPECT_EQ(ColourOf(scan, 1), Expected(m_Colouring, 0.0005f));
}

// The scan's own colours survive a map: kept once before it, restored after it; a scan edited in
// between (another vertex count) is left as it is.
TEST(VertexColourKeeper, RestoresTheScansColoursAfterAMap)
{
    cMesh scan;
    BuildScan(scan, {0, 0, 0});
    scan.GetVertex(1)->red = 10;
    scan.GetVertex(1)->blue = 30;
    cVertexColourKeeper keeper;
    keeper.Keep(scan);
    scan.GetVertex(1)->red = 200;
    keeper.Keep(scan); // the map's colours are not the scan's
    EXPECT_TRUE(keeper.Restore(scan));
    EXPECT_EQ(ColourOf(scan, 1), (std::array<std::uint8_t, 3>{10, 0, 30}));
    EXPECT_FALSE(keeper.IsKept());

    keeper.Keep(scan);
    scan.GetVertex(1)->red = 200;
    scan.AddVertex(1.0f, 1.0f, 1.0f, false, 0.0f);
    EXPECT_FALSE(keeper.Restore(scan));
    EXPECT_EQ(scan.GetVertex(1)->red, 200);
}
