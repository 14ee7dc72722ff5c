#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/meshdistance.h"
#include "meshsimplification/engine/cmeshsimplifier.h"
#include "tests/support/generatedscan.h"
#include "tests/support/meshbuilders.h"

namespace
{
// Records the job brackets and titles a run reports.
class cRecordingProgress : public cProcProgressNull
{
public:
    void Begin(bool) override { events.push_back("begin"); }
    void End() override { events.push_back("end"); }
    void SetTitle(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        wchar_t text[256];
        std::vswprintf(text, 256, format, args);
        va_end(args);
        titles.push_back(text);
    }
    std::vector<std::string> events;
    std::vector<std::wstring> titles;
};

using tPositionKey = std::tuple<float, float, float>;

std::set<tPositionKey> BoundaryPositions(cMesh& mesh)
{
    std::vector<tPolyline<tVertex<float>>> loops;
    mesh.GetBoundaryPolylines(loops, false);
    std::set<tPositionKey> positions;
    for (const auto& loop : loops)
        for (unsigned i = 0; i < loop.GetCount(); ++i)
            positions.insert({loop[i]->x, loop[i]->y, loop[i]->z});
    return positions;
}

unsigned BoundaryLoopCount(cMesh& mesh)
{
    std::vector<tPolyline<tVertex<float>>> loops;
    return mesh.GetBoundaryPolylines(loops, false);
}

// Every vertex used, every triangle over three distinct vertices, every directed edge once and
// every undirected edge in at most two triangles.
void ExpectCleanMesh(const cMesh& mesh)
{
    std::vector<unsigned> uses(mesh.GetVertexCount(), 0);
    std::map<std::pair<unsigned, unsigned>, unsigned> directed;
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const cMeshTriangle& tri = *mesh.GetTriangle(t);
        unsigned idx[3];
        for (int c = 0; c < 3; ++c)
            ++uses[idx[c] = tri.corners[c]->index];
        ASSERT_TRUE(idx[0] != idx[1] && idx[1] != idx[2] && idx[2] != idx[0]) << "triangle " << t;
        for (int c = 0; c < 3; ++c)
            ++directed[{idx[c], idx[(c + 1) % 3]}];
    }
    for (unsigned v = 0; v < uses.size(); ++v)
        EXPECT_GT(uses[v], 0u) << "vertex " << v;
    for (const auto& [edge, count] : directed)
        EXPECT_EQ(count, 1u) << "edge " << edge.first << "-" << edge.second;
}

struct stDecimationCase
{
    unsigned cells;
    unsigned target;
    float scale;
    double largestHausdorff; // mm
    std::int32_t regionVertices = cMeshSimplifier::DefaultRegionVertices;
};

// The positions of every triangle's corners, in order.
std::vector<std::array<float, 9>> TriangleCorners(const cMesh& mesh)
{
    std::vector<std::array<float, 9>> corners;
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        const cMeshTriangle& tri = *mesh.GetTriangle(t);
        corners.push_back({tri.corners[0]->x, tri.corners[0]->y, tri.corners[0]->z, tri.corners[1]->x,
                           tri.corners[1]->y, tri.corners[1]->z, tri.corners[2]->x, tri.corners[2]->y,
                           tri.corners[2]->z});
    }
    return corners;
}

std::vector<std::array<float, 3>> VertexPositions(const cMesh& mesh)
{
    std::vector<std::array<float, 3>> positions;
    for (unsigned v = 0; v < mesh.GetVertexCount(); ++v)
        positions.push_back({mesh.GetVertex(v)->x, mesh.GetVertex(v)->y, mesh.GetVertex(v)->z});
    return positions;
}

// The generated scan with its vertices and triangles listed in a shuffled order, so that neither
// follows the surface.
void BuildShuffledScan(cMesh& mesh, unsigned cells)
{
    cMesh ordered;
    meshtest::BuildGeneratedScan(ordered, cells);
    ordered.IndexVertices();
    std::mt19937 random(11);
    std::vector<unsigned> vertexOrder(ordered.GetVertexCount()), triangleOrder(ordered.GetTriangleCount());
    std::iota(vertexOrder.begin(), vertexOrder.end(), 0u);
    std::iota(triangleOrder.begin(), triangleOrder.end(), 0u);
    std::shuffle(vertexOrder.begin(), vertexOrder.end(), random);
    std::shuffle(triangleOrder.begin(), triangleOrder.end(), random);
    std::vector<unsigned> newIndex(vertexOrder.size());
    for (unsigned i = 0; i < vertexOrder.size(); ++i)
    {
        const tVertex<float>& v = *ordered.GetVertex(vertexOrder[i]);
        mesh.AddVertex(v.x, v.y, v.z, false, 0.0f);
        newIndex[vertexOrder[i]] = i;
    }
    for (unsigned t : triangleOrder)
    {
        const cMeshTriangle& tri = *ordered.GetTriangle(t);
        mesh.AddTriangle(newIndex[tri.corners[0]->index], newIndex[tri.corners[1]->index],
                         newIndex[tri.corners[2]->index]);
    }
    mesh.FinishMesh(true);
}

class GeneratedScanDecimation : public testing::TestWithParam<stDecimationCase>
{
};
} // namespace

// The generated scan keeps both boundary loops vertex for vertex, reaches its target, stays a
// clean oriented manifold and stays close to the input both ways. Scale 1000 is the pages' setting
// for a scene in metres: the same scan given in metres must come out as well as in millimetres.
TEST_P(GeneratedScanDecimation, KeepsBoundariesReachesTargetAndStaysClose)
{
    const stDecimationCase c = GetParam();
    cMesh input;
    meshtest::BuildGeneratedScan(input, c.cells);
    const float unit = c.scale == 1.0f ? 1.0f : 1.0f / c.scale;
    if (unit != 1.0f)
        input.Scale(unit);
    const std::set<tPositionKey> boundary = BoundaryPositions(input);
    ASSERT_EQ(BoundaryLoopCount(input), 2u);

    cMesh output;
    cMeshSimplifier simplifier;
    simplifier.SetScale(c.scale);
    simplifier.SetRegionVertices(c.regionVertices);
    simplifier.Decimate(input, output, c.target, nullptr);

    EXPECT_LE(output.GetTriangleCount(), c.target);
    EXPECT_GE(output.GetTriangleCount(), c.target - 1);
    ExpectCleanMesh(output);
    EXPECT_EQ(BoundaryLoopCount(output), 2u);
    const std::set<tPositionKey> kept = BoundaryPositions(output);
    if (c.scale == 1.0f)
        EXPECT_EQ(kept, boundary);
    else
    {
        // Scaled by 1000 and back in single precision: each boundary vertex within rounding.
        ASSERT_EQ(kept.size(), boundary.size());
        for (const tPositionKey& k : kept)
        {
            float nearest = FLT_MAX;
            for (const tPositionKey& b : boundary)
                nearest = std::min(nearest, std::fabs(std::get<0>(k) - std::get<0>(b)) +
                                                std::fabs(std::get<1>(k) - std::get<1>(b)) +
                                                std::fabs(std::get<2>(k) - std::get<2>(b)));
            EXPECT_LT(nearest, 1e-6f);
        }
    }

    const stMeshDistances d = MeasureMeshDistances(input, output);
    RecordProperty("hausdorff_forward", std::to_string(d.forward / unit));
    RecordProperty("hausdorff_backward", std::to_string(d.backward / unit));
    std::printf("%u cells -> %u triangles: input to output %.4f mm, output to input %.4f mm\n", c.cells, c.target,
                d.forward / unit, d.backward / unit);
    EXPECT_LT(d.Hausdorff() / unit, c.largestHausdorff);
}

INSTANTIATE_TEST_SUITE_P(Targets, GeneratedScanDecimation,
                         testing::Values(stDecimationCase{200, 8000, 1.0f, 0.25},
                                         stDecimationCase{200, 8000, 1000.0f, 0.25},
                                         stDecimationCase{120, 1000, 1.0f, 1.0},
                                         // Many regions collapsing in parallel.
                                         stDecimationCase{200, 8000, 1.0f, 0.25, 1500},
                                         stDecimationCase{120, 1000, 1.0f, 1.0, 500}),
                         [](const auto& info) {
                             const stDecimationCase& c = info.param;
                             return "Cells" + std::to_string(c.cells) + "Target" + std::to_string(c.target) + "Scale" +
                                    std::to_string(static_cast<int>(c.scale)) + "Region" +
                                    std::to_string(c.regionVertices);
                         });

// The parallel collapses give the same mesh with one worker as with all, whatever the order of the
// input's lists; the result lists keep the input's order.
TEST(Decimation, RegionsGiveTheSameResultWithOneWorkerAsWithAll)
{
    for (bool shuffled : {false, true})
    {
        cMesh input;
        if (shuffled)
            BuildShuffledScan(input, 200);
        else
            meshtest::BuildGeneratedScan(input, 200);
        cMesh all, one;
        {
            cMeshSimplifier simplifier;
            simplifier.SetRegionVertices(1500);
            simplifier.Decimate(input, all, 8000, nullptr);
        }
        {
            const cParallelWorkerLimit limit(1);
            cMeshSimplifier simplifier;
            simplifier.SetRegionVertices(1500);
            simplifier.Decimate(input, one, 8000, nullptr);
        }
        EXPECT_LE(all.GetTriangleCount(), 8000u);
        EXPECT_GE(all.GetTriangleCount(), 7999u);
        EXPECT_EQ(TriangleCorners(all), TriangleCorners(one)) << shuffled;
        EXPECT_EQ(VertexPositions(all), VertexPositions(one)) << shuffled;
        ExpectCleanMesh(all);
        EXPECT_EQ(BoundaryPositions(all), BoundaryPositions(input)) << shuffled;
        EXPECT_LT(MeasureMeshDistances(input, all).Hausdorff(), 0.25) << shuffled;

        // Nothing to collapse: the triangles and the vertices come out as they went in.
        cMesh same;
        cMeshSimplifier simplifier;
        simplifier.SetRegionVertices(1500);
        simplifier.Decimate(input, same, input.GetTriangleCount(), nullptr);
        EXPECT_EQ(TriangleCorners(same), TriangleCorners(input)) << shuffled;
        EXPECT_EQ(VertexPositions(same), VertexPositions(input)) << shuffled;
    }
}

// A light reduction, where the regions stop for their share of the deletions in the middle of a
// round of passes, and a deep one: both reached, and the same mesh with one worker as with all.
TEST(Decimation, RoundsOfPassesStopAtTheTargetWhateverTheWorkers)
{
    cMesh input;
    meshtest::BuildGeneratedScan(input, 200);
    for (unsigned target : {70000u, 30000u})
    {
        cMesh all, one;
        {
            cMeshSimplifier simplifier;
            simplifier.SetRegionVertices(1500);
            simplifier.Decimate(input, all, target, nullptr);
        }
        {
            const cParallelWorkerLimit limit(1);
            cMeshSimplifier simplifier;
            simplifier.SetRegionVertices(1500);
            simplifier.Decimate(input, one, target, nullptr);
        }
        EXPECT_LE(all.GetTriangleCount(), target);
        EXPECT_GE(all.GetTriangleCount(), target - 1);
        EXPECT_EQ(TriangleCorners(all), TriangleCorners(one)) << target;
        EXPECT_EQ(VertexPositions(all), VertexPositions(one)) << target;
        ExpectCleanMesh(all);
        EXPECT_EQ(BoundaryPositions(all), BoundaryPositions(input)) << target;
    }
}

// A closed surface loses two triangles per collapse, so it ends on the target or one below, and
// stays closed.
TEST(Decimation, ClosedSphereEndsAtOrOneBelowTheTargetAndStaysClosed)
{
    for (unsigned target : {500u, 501u})
    {
        cMesh sphere;
        meshtest::BuildSphere(sphere, 40, 60);
        sphere.FinishMesh(true);
        sphere.Scale(50.0f);
        cMesh output;
        cMeshSimplifier simplifier;
        simplifier.Decimate(sphere, output, target, nullptr);
        EXPECT_LE(output.GetTriangleCount(), target);
        EXPECT_GE(output.GetTriangleCount(), target - 1);
        EXPECT_EQ(BoundaryLoopCount(output), 0u);
        ExpectCleanMesh(output);
        EXPECT_LT(MeasureMeshDistances(sphere, output).Hausdorff(), 1.0);
    }
}

// A target at or above the count collapses nothing: the same triangles over the used vertices only,
// with their colours, without the source's selection or hidden state. Source and output may be one
// mesh.
TEST(Decimation, TargetAboveCountKeepsTrianglesAndColoursDropsUnusedVerticesAndStates)
{
    for (bool inPlace : {false, true})
    {
        cMesh mesh;
        meshtest::BuildWeldedGrid(mesh, 3);
        mesh.AddVertex(50.0f, 50.0f, 50.0f, false, 0.0f); // used by no triangle
        mesh.FinishMesh(true);
        mesh.GetVertex(0)->red = 200;
        mesh.GetTriangle(1)->flags |= cMeshTriangle::FlagHidden | cMeshTriangle::FlagSelected;
        const unsigned triangles = mesh.GetTriangleCount();
        std::vector<std::array<float, 9>> before;
        for (unsigned t = 0; t < triangles; ++t)
        {
            const cMeshTriangle& tri = *mesh.GetTriangle(t);
            before.push_back({tri.corners[0]->x, tri.corners[0]->y, tri.corners[0]->z, tri.corners[1]->x,
                              tri.corners[1]->y, tri.corners[1]->z, tri.corners[2]->x, tri.corners[2]->y,
                              tri.corners[2]->z});
        }
        cMesh separate;
        cMesh& output = inPlace ? mesh : separate;
        cMeshSimplifier simplifier;
        simplifier.SetScale(1000.0f);
        simplifier.Decimate(mesh, output, triangles, nullptr);
        ASSERT_EQ(output.GetTriangleCount(), triangles);
        EXPECT_EQ(output.GetVertexCount(), 16u);
        for (unsigned t = 0; t < triangles; ++t)
        {
            const cMeshTriangle& tri = *output.GetTriangle(t);
            EXPECT_EQ(tri.flags, 0) << t;
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(tri.corners[c]->x, before[t][3 * c], 1e-6f);
                EXPECT_NEAR(tri.corners[c]->y, before[t][3 * c + 1], 1e-6f);
                EXPECT_NEAR(tri.corners[c]->z, before[t][3 * c + 2], 1e-6f);
            }
        }
        for (unsigned v = 0; v < output.GetVertexCount(); ++v)
            EXPECT_EQ(output.GetVertex(v)->red, v == 0 ? 200 : 0) << v;
    }
}

// Each survivor carries the colour of the source vertex it kept, in one region or many (where the
// vertices are reordered): the colours name their source vertices, each at most once, near the
// survivor (on the boundary, where nothing moves, at the same place).
TEST(Decimation, SurvivorsKeepTheColourOfTheirSourceVertex)
{
    for (std::int32_t regionVertices : {cMeshSimplifier::DefaultRegionVertices, 500})
    {
        cMesh input;
        BuildShuffledScan(input, 120);
        for (unsigned v = 0; v < input.GetVertexCount(); ++v)
        {
            tVertex<float>& vertex = *input.GetVertex(v);
            vertex.red = std::uint8_t(v);
            vertex.green = std::uint8_t(v >> 8);
            vertex.blue = std::uint8_t(v >> 16);
            vertex.alpha = 255;
        }
        std::vector<std::array<float, 3>> sources = VertexPositions(input);
        const std::set<tPositionKey> boundary = BoundaryPositions(input);
        cMesh output;
        cMeshSimplifier simplifier;
        simplifier.SetRegionVertices(regionVertices);
        simplifier.Decimate(input, output, 2000, nullptr);
        ASSERT_LE(output.GetTriangleCount(), 2000u);
        std::set<unsigned> named;
        for (unsigned v = 0; v < output.GetVertexCount(); ++v)
        {
            const tVertex<float>& vertex = *output.GetVertex(v);
            ASSERT_EQ(vertex.alpha, 255) << v;
            const unsigned source = vertex.red | unsigned(vertex.green) << 8 | unsigned(vertex.blue) << 16;
            ASSERT_LT(source, sources.size()) << v;
            EXPECT_TRUE(named.insert(source).second) << v;
            const std::array<float, 3>& p = sources[source];
            const double distance = std::hypot(vertex.x - p[0], vertex.y - p[1], vertex.z - p[2]);
            EXPECT_LT(distance, 10.0) << v;
            if (boundary.count({vertex.x, vertex.y, vertex.z}))
            {
                EXPECT_EQ(distance, 0.0) << v;
            }
        }
    }
}

// Targets below 4 touch nothing; sources too small to simplify are deselected and renumbered,
// report one bracketed job and leave the output as it was.
TEST(Decimation, EarlyReturnsLeaveTheOutputAsItWas)
{
    struct stCase
    {
        unsigned gridCells;
        bool twoTriangles;
        unsigned target;
        bool cleared;
    };
    for (const stCase& c :
         {stCase{3, false, 0, false}, stCase{3, false, 3, false}, stCase{1, true, 4, true}, stCase{1, true, 100, true}})
    {
        cMesh source;
        meshtest::BuildWeldedGrid(source, c.gridCells);
        source.FinishMesh(true);
        source.GetTriangle(0)->Select();
        source.GetVertex(1)->Select();
        cMesh output;
        meshtest::BuildSphere(output, 4, 4);
        const unsigned outputTriangles = output.GetTriangleCount();
        cRecordingProgress progress;
        cMeshSimplifier simplifier;
        simplifier.Decimate(source, output, c.target, &progress);
        EXPECT_EQ(output.GetTriangleCount(), outputTriangles) << c.target;
        EXPECT_EQ(source.GetTriangle(0)->IsSelected(), !c.cleared);
        EXPECT_EQ(source.GetVertex(1)->IsSelected(), !c.cleared);
        const std::vector<std::string> expected =
            c.cleared ? std::vector<std::string>{"begin", "end"} : std::vector<std::string>{};
        EXPECT_EQ(progress.events, expected);
    }
}

// A full run nests one job with the two titles, and hidden triangles are simplified like the
// others and come out visible.
TEST(Decimation, ReportsOneJobAndSimplifiesHiddenTriangles)
{
    cMesh mesh;
    meshtest::BuildGeneratedScan(mesh, 40);
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        mesh.GetTriangle(t)->flags |= cMeshTriangle::FlagHidden;
    cRecordingProgress progress;
    cMeshSimplifier simplifier;
    simplifier.Decimate(mesh, mesh, 800, &progress);
    EXPECT_LE(mesh.GetTriangleCount(), 800u);
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        EXPECT_TRUE(mesh.GetTriangle(t)->IsVisible());
    EXPECT_EQ(progress.events, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(progress.titles, (std::vector<std::wstring>{L"Preparing for simplification...", L"Simplifying ..."}));
}

// Edges that all cost more than the last pass's threshold are never collapsed: after 1000 passes
// the run stops above its target with the mesh unchanged.
TEST(Decimation, StopsAfterTheLastPassAboveTheTarget)
{
    cMesh sphere;
    meshtest::BuildSphere(sphere, 3, 4); // an octahedron-like solid of sharp edges
    sphere.FinishMesh(true);
    sphere.Scale(1000.0f);
    const unsigned triangles = sphere.GetTriangleCount();
    cMesh output;
    cMeshSimplifier simplifier;
    simplifier.Decimate(sphere, output, 4, nullptr);
    EXPECT_EQ(simplifier.GetPassCount(), cMeshSimplifier::MaximumPasses);
    EXPECT_EQ(output.GetTriangleCount(), triangles);
}

// The steps can be run on lists filled by the caller, without Decimate's progress: the packed
// result is dense and names only its own vertices.
TEST(Decimation, StepsRunOnCallerFilledLists)
{
    cMesh sphere;
    meshtest::BuildSphere(sphere, 20, 30);
    sphere.FinishMesh(true);
    sphere.Scale(40.0f);
    cMeshSimplifier simplifier;
    for (unsigned i = 0; i < sphere.GetVertexCount(); ++i)
    {
        stSimplifyVertex v;
        v.position[0] = sphere.GetVertex(i)->x;
        v.position[1] = sphere.GetVertex(i)->y;
        v.position[2] = sphere.GetVertex(i)->z;
        simplifier.GetVertices().push_back(v);
    }
    for (unsigned t = 0; t < sphere.GetTriangleCount(); ++t)
    {
        stSimplifyTriangle tri;
        for (int c = 0; c < 3; ++c)
            tri.vertices[c] = static_cast<std::int32_t>(sphere.GetTriangle(t)->corners[c]->index);
        simplifier.GetTriangles().push_back(tri);
    }
    simplifier.PrepareQuadrics();
    simplifier.CollapseToCount(200, 4.0);
    EXPECT_LE(simplifier.GetTriangles().size(), 200u);
    EXPECT_GE(simplifier.GetTriangles().size(), 199u);
    std::vector<bool> used(simplifier.GetVertices().size(), false);
    for (const stSimplifyTriangle& t : simplifier.GetTriangles())
        for (std::int32_t v : t.vertices)
        {
            ASSERT_LT(std::size_t(v), used.size());
            used[v] = true;
        }
    EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}
