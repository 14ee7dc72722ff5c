// The noise read from a scan's (selected) triangles: the spread of each vertex about the plane of
// the triangle beside it, on a flat and a curved grid, with and without noise.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/scannoise.h"
#include "tests/support/meshbuilders.h"

namespace
{

// A grid of 80 x 80 cells of 0.5 mm (in metres) over surface(x, y), each vertex moved along z by
// the noise; every triangle selected, or none.
void Grid(cMesh& mesh, double noise, const std::function<double(double, double)>& height, bool select)
{
    std::mt19937 random(3);
    std::normal_distribution<double> along(0.0, noise > 0 ? noise : 1.0);
    constexpr unsigned cells = 80;
    for (unsigned j = 0; j <= cells; ++j)
        for (unsigned i = 0; i <= cells; ++i)
        {
            const double x = 0.5 * i, y = 0.5 * j, z = height(x, y) + (noise > 0 ? along(random) : 0.0);
            mesh.AddVertex(float(x * 0.001), float(y * 0.001), float(z * 0.001), false, 0.0f);
        }
    meshtest::AddGridTriangles(mesh, 0, cells, cells);
    mesh.FinishMesh(true);
    if (select)
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            mesh.GetTriangle(i)->Select();
}

TEST(ScanNoise, TheNoiseOfAFlatOrGentlyCurvedScanIsReadFromItsTriangles)
{
    const auto flat = [](double, double) { return 0.0; };
    // A cylinder of 100 mm across x.
    const auto curved = [](double x, double) { return std::sqrt(10000.0 - (x - 20) * (x - 20)); };
    for (const double noise : {0.02, 0.05, 0.1})
        for (const auto& [what, height] :
             {std::pair<const char*, std::function<double(double, double)>>{"flat", flat}, {"curved", curved}})
        {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(noise));
            cMesh mesh;
            Grid(mesh, noise, height, true);
            EXPECT_NEAR(SelectedScanNoise(mesh, 1000.0), noise, 0.15 * noise);
        }
    cMesh clean;
    Grid(clean, 0.0, flat, true);
    EXPECT_LT(SelectedScanNoise(clean, 1000.0), 1e-4);
    cMesh unselected;
    Grid(unselected, 0.05, flat, false);
    EXPECT_EQ(SelectedScanNoise(unselected, 1000.0), 0.0);
    EXPECT_NEAR(ScanNoise(unselected, 1000.0), 0.05, 0.15 * 0.05) << "every triangle read";
    EXPECT_EQ(ScanNoise(cMesh(), 1000.0), 0.0);
}

TEST(ScanNoise, TheMeasureTellsHowFarItIsAndStopsWhereTheCallerSaysSo)
{
    cMesh mesh;
    Grid(
        mesh, 0.05, [](double, double) { return 0.0; }, true);
    std::size_t calls = 0, lastDone = 0;
    const auto counting = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, mesh.GetTriangleCount());
        EXPECT_GE(done, lastDone);
        lastDone = done;
        return ++calls > 0;
    };
    EXPECT_NEAR(SelectedScanNoise(mesh, 1000.0, counting), 0.05, 0.0075);
    EXPECT_GT(calls, 1u);
    EXPECT_EQ(SelectedScanNoise(mesh, 1000.0, [](std::size_t, std::size_t) { return false; }), 0.0);
}

} // namespace
