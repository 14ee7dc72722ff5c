#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"
#include "tests/fileformats3d/scantestmesh.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

using tPoint = std::array<double, 3>;
using tRows = std::array<double, 16>;
constexpr tRows kIdentityRows = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct stPtxScan
{
    unsigned width;
    unsigned height;
    std::vector<tPoint> points; // in file order
    tRows rows = kIdentityRows;
    int fields = 4;
};

std::string Number(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

std::string PtxText(const std::vector<stPtxScan>& scans, bool finalLineFeed = false)
{
    std::string text;
    for (const stPtxScan& s : scans)
    {
        text += std::to_string(s.width) + "\n" + std::to_string(s.height) + "\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
        for (int r = 0; r < 4; ++r)
            text += Number(s.rows[4 * r]) + " " + Number(s.rows[4 * r + 1]) + " " + Number(s.rows[4 * r + 2]) + " " +
                    Number(s.rows[4 * r + 3]) + "\n";
        for (const tPoint& p : s.points)
        {
            text += Number(p[0]) + " " + Number(p[1]) + " " + Number(p[2]) + " 0.5";
            text += s.fields == 7 ? " 10 20 30\n" : "\n";
        }
    }
    if (!finalLineFeed && !text.empty())
        text.pop_back();
    return text;
}

// A plane grid in front of the scanner (z = -10), points in file order: rows of width points, or
// with swapped set columns of height points.
stPtxScan FacingGrid(unsigned width, unsigned height, bool swapped = false)
{
    stPtxScan s{width, height, {}};
    for (unsigned k = 0; k < width * height; ++k)
    {
        const unsigned x = swapped ? k / height : k % width, y = swapped ? k % height : k / width;
        s.points.push_back({double(x), double(y), -10.0});
    }
    return s;
}

struct stRead
{
    bool result;
    std::string error;
};

stRead Read(const std::filesystem::path& path, cMesh& mesh, double maxViewAngle = 85, double maxEdge = -FLT_MAX,
            bool swapped = false, double unitScale = 1, IProcProgress* progress = nullptr)
{
    stRead r;
    r.result =
        ReadPTXFile(path.wstring().c_str(), unitScale, maxViewAngle, maxEdge, swapped, 1, &mesh, progress, &r.error);
    return r;
}

// p' = M (p, 1), row r of the file filling column r of M.
std::array<float, 3> Place(const tRows& rows, const tPoint& p, double unitScale = 1)
{
    std::array<float, 3> out;
    for (int c = 0; c < 3; ++c)
    {
        const double q[3] = {float(p[0] * unitScale), float(p[1] * unitScale), float(p[2] * unitScale)};
        out[c] = float(rows[c] * q[0] + rows[4 + c] * q[1] + rows[8 + c] * q[2] + rows[12 + c] * unitScale);
    }
    return out;
}

std::vector<std::array<float, 3>> Sorted(std::vector<std::array<float, 3>> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

void ExpectNear(const std::vector<std::array<float, 3>>& actual, const std::vector<std::array<float, 3>>& expected,
                double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(actual[i][k], expected[i][k], tolerance) << "vertex " << i;
}

} // namespace

TEST(PTXImport, SharedScansArePlacedWithoutMissingPoints)
{
    const std::filesystem::path folder = testdata::File("ptx");
    {
        // Rows 2 and 3 of a 2 x 6 grid are measured; the rest are 0 0 0 and stay out. A view
        // limit of 90 degrees keeps every triangle that faces the scanner at all.
        cMesh mesh;
        const stRead r = Read(folder / "complex-transform.ptx", mesh, 90);
        ASSERT_TRUE(r.result) << r.error;
        const tRows rows = {0.999979, -0.003604, -0.005365, 0, 0.003613,  0.999992,  0.001630,  0,
                            0.005359, -0.001650, 0.999984,  0, -3.028748, -3.819741, -1.384333, 1};
        const std::vector<tPoint> measured = {{-0.005630, 0.645218, -0.440506},
                                              {-0.005630, 0.646835, -0.440475},
                                              {-0.005600, 0.650467, -0.441879},
                                              {-0.005600, 0.647598, -0.438828}};
        std::vector<std::array<float, 3>> expected;
        for (const tPoint& p : measured)
            expected.push_back(Place(rows, p));
        ExpectNear(Sorted(PositionsOf(mesh)), Sorted(expected), 1e-6);
        EXPECT_EQ(mesh.GetTriangleCount(), 2u);
    }
    {
        // Two scans under a scale-and-shift placement; the 4 x 1 second scan makes no cells.
        cMesh mesh;
        const stRead r = Read(folder / "multiple-and-transform.ptx", mesh, 90);
        ASSERT_TRUE(r.result) << r.error;
        const std::vector<std::array<float, 3>> expected = {{637012.24f, 849028.31f, 431.66f},
                                                            {636896.33f, 849087.70f, 446.39f},
                                                            {636784.74f, 849106.66f, 426.71f},
                                                            {636699.38f, 848991.01f, 425.39f}};
        ExpectNear(Sorted(PositionsOf(mesh)), Sorted(expected), 0.07);
        EXPECT_EQ(mesh.GetTriangleCount(), 2u);
    }
    {
        // A single column: no cell, nothing kept; the file ends without a line feed, so true.
        cMesh mesh;
        const stRead r = Read(folder / "no-color.ptx", mesh);
        EXPECT_TRUE(r.result) << r.error;
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
    }
}

TEST(PTXImport, GridOrderAndWinding)
{
    cScratchFolder folder;
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "swapped" : "normal");
        cMesh mesh;
        const stRead r = Read(folder.Write("g.ptx", PtxText({FacingGrid(4, 3, swapped)})), mesh, 85, -FLT_MAX, swapped);
        ASSERT_TRUE(r.result) << r.error;
        // Vertices column by column: grid point (x, y) is vertex x * 3 + y.
        ASSERT_EQ(mesh.GetVertexCount(), 12u);
        EXPECT_EQ(PositionsOf(mesh)[4], (std::array<float, 3>{1, 1, -10}));
        const auto triangles = TrianglesOf(mesh);
        ASSERT_EQ(triangles.size(), 12u);
        if (swapped)
        {
            EXPECT_EQ(triangles[0], (tTriple{0, 3, 1}));
            EXPECT_EQ(triangles[1], (tTriple{1, 3, 4}));
        }
        else
        {
            EXPECT_EQ(triangles[0], (tTriple{0, 1, 3}));
            EXPECT_EQ(triangles[1], (tTriple{1, 4, 3}));
        }
    }
}

TEST(PTXImport, FiltersAndScans)
{
    cScratchFolder folder;
    {
        // Two scans: the second's vertices follow the first's kept ones, under its own placement.
        stPtxScan second = FacingGrid(2, 2);
        second.rows[12] = 100;
        second.fields = 7;
        cMesh mesh;
        const stRead r = Read(folder.Write("two.ptx", PtxText({FacingGrid(2, 2), second}, true)), mesh);
        ASSERT_TRUE(r.result) << r.error;
        EXPECT_EQ(mesh.GetVertexCount(), 8u);
        EXPECT_EQ(TrianglesOf(mesh), (std::vector<tTriple>{{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}}));
        EXPECT_EQ(PositionsOf(mesh)[4], (std::array<float, 3>{100, 0, -10}));
    }
    {
        // An unmeasured centre: only the two triangles that avoid it are kept, and it is not copied.
        stPtxScan s = FacingGrid(3, 3);
        s.points[4] = {0, 0, 0};
        cMesh mesh;
        ASSERT_TRUE(Read(folder.Write("hole.ptx", PtxText({s})), mesh).result);
        EXPECT_EQ(mesh.GetTriangleCount(), 2u);
        EXPECT_EQ(mesh.GetVertexCount(), 6u);
        for (const auto& p : PositionsOf(mesh))
            EXPECT_NE(p, (std::array<float, 3>{1, 1, -10}));
    }
    {
        // A plane through the scanner is seen edge-on: nothing kept. Without a final line feed the
        // file ends at its end (true); with one the next header is missing and nothing was kept.
        stPtxScan s{3, 2, {}};
        for (unsigned k = 0; k < 6; ++k)
            s.points.push_back({double(k % 3), 0.0, -10.0 - k / 3});
        cMesh mesh;
        EXPECT_TRUE(Read(folder.Write("edge-on.ptx", PtxText({s})), mesh).result);
        EXPECT_EQ(mesh.GetTriangleCount(), 0u);
        EXPECT_FALSE(Read(folder.Write("edge-on-lf.ptx", PtxText({s}, true)), mesh).result);
    }
    {
        // Edge limits: the automatic one (twice the mean) drops the wide cell; a given limit keeps
        // an edge of exactly its length and drops a longer one.
        stPtxScan wide{3, 2, {{0, 0, -10}, {1, 0, -10}, {7, 0, -10}, {0, 1, -10}, {1, 1, -10}, {7, 1, -10}}};
        cMesh automatic, below;
        const auto widePath = folder.Write("wide.ptx", PtxText({wide}));
        ASSERT_TRUE(Read(widePath, automatic).result);
        EXPECT_EQ(automatic.GetTriangleCount(), 2u);
        ASSERT_TRUE(Read(widePath, below, 85, 1.5).result);
        EXPECT_EQ(below.GetTriangleCount(), 2u);
        // Cells of 1 x 4 and 3 x 4: the second's diagonal is 5.
        stPtxScan s{3, 2, {{0, 0, -10}, {1, 0, -10}, {4, 0, -10}, {0, 4, -10}, {1, 4, -10}, {4, 4, -10}}};
        const auto path = folder.Write("345.ptx", PtxText({s}));
        cMesh exact, longer;
        ASSERT_TRUE(Read(path, exact, 85, 5.0).result);
        EXPECT_EQ(exact.GetTriangleCount(), 4u);
        ASSERT_TRUE(Read(path, longer, 85, 4.999).result);
        EXPECT_EQ(longer.GetTriangleCount(), 2u);
    }
    {
        // The unit scale applies to the points and to the translation.
        stPtxScan s = FacingGrid(2, 2);
        s.rows[13] = 1;
        cMesh mesh;
        ASSERT_TRUE(Read(folder.Write("mm.ptx", PtxText({s})), mesh, 85, -FLT_MAX, false, 25.4).result);
        EXPECT_EQ(PositionsOf(mesh)[3], Place(s.rows, {1, 1, -10}, 25.4));
    }
}

TEST(PTXImport, BadFilesFailClearly)
{
    const std::string good = PtxText({FacingGrid(2, 2)});
    // The good file with other size fields.
    const std::string rest = good.substr(good.find("\n0 0 0"));
    auto sized = [&](const char* width, const char* height) {
        std::string text = width;
        text.append("\n").append(height).append(rest);
        return text;
    };
    const std::string header = "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    struct stCase
    {
        const char* name;
        std::string text;
        bool result;
    } cases[] = {
        {"good", good, true},
        {"hexadecimal and octal sizes", sized("0x2", "02"), true},
        {"empty", "", false},
        {"zero width", sized("0", "2"), false},
        {"negative height", sized("2", "-2"), false},
        {"width x height beyond the file", sized("2147483647", "2147483647"), false},
        {"beyond 32 bits", sized("99999999999999999999", "2"), false},
        {"matrix cut short", header.substr(0, header.size() - 8), false},
        {"matrix value unreadable", "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 x 0 0\n0 0 1 0\n0 0 0 1\n0 0 -1 1\n",
         false},
        {"two blanks in the first point", header + "0  0 -10 0.5\n0 1 -10 0.5\n1 0 -10 0.5\n1 1 -10 0.5", false},
        {"tabs in the first point", header + "0\t0\t-10\t0.5\n0 1 -10 0.5\n1 0 -10 0.5\n1 1 -10 0.5", false},
        {"first point line too long",
         header + "0 0 -10 0." + std::string(300, '5') + "\n0 1 -10 0.5\n1 0 -10 0.5\n1 1 -10 0.5", false},
        {"first point without line feed", header + "0 0 -10 0.5", false},
        {"unreadable later point", header + "0 0 -10 0.5\n0 1 -10 0.5\n1 x -10 0.5\n1 1 -10 0.5\n", false},
        {"points missing", header + "0 0 -10 0.5\n0 1 -10 0.5\n1 0 -10 0.5\n", false},
        // A placement that is not finite, or that throws the points beyond a float's range, would
        // give a mesh with no place.
        {"matrix holds nan",
         "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 nan 0\n0 0 1 0\n0 0 0 1\n" + good.substr(header.size()),
         false},
        {"translation infinite",
         "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 inf 1\n" + good.substr(header.size()),
         false},
        {"placement beyond floats",
         "2\n2\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n1e300 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n" + good.substr(header.size()),
         false},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMesh mesh;
        const stRead r = Read(folder.Write("bad.ptx", c.text), mesh);
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.error.empty(), c.result);
    }
    cMesh mesh;
    EXPECT_FALSE(Read(folder.Path("missing.ptx"), mesh).result);
    EXPECT_FALSE(Read(folder.Folder(), mesh).result);
    EXPECT_FALSE(ReadPTXFile(folder.Write("g.ptx", good).wstring().c_str(), 1, 85, 0, false, 1, nullptr, nullptr));
}

TEST(PTXImport, ReportsEachScan)
{
    struct cRecording : cProcProgressNull
    {
        std::vector<std::wstring> messages;
        std::vector<double> positions;
        void SetMessage(unsigned, const wchar_t* format, ...) override
        {
            wchar_t buffer[256];
            va_list args;
            va_start(args, format);
            std::vswprintf(buffer, 256, format, args);
            va_end(args);
            messages.push_back(buffer);
        }
        void SetPosition(double p) override { positions.push_back(p); }
    } progress;
    cScratchFolder folder;
    cMesh mesh;
    ASSERT_TRUE(Read(folder.Write("two.ptx", PtxText({FacingGrid(2, 4), FacingGrid(2, 2)})), mesh, 85, -FLT_MAX, false,
                     1, &progress)
                    .result);
    EXPECT_EQ(progress.messages, (std::vector<std::wstring>{L"Loading scan 1", L"Loading scan 2"}));
    EXPECT_EQ(progress.positions, (std::vector<double>{0, 25, 50, 75, 0, 50}));
}

TEST(PTXImport, TriangulatesAGridWithAStep)
{
    cPointImage grid;
    ASSERT_TRUE(grid.Allocate(5, 5, 4));
    for (unsigned x = 0; x < 5; ++x)
        for (unsigned y = 0; y < 5; ++y)
        {
            double* e = grid.GetPixel(x, y);
            e[0] = x;
            e[1] = y;
            e[2] = -10;
        }
    cMesh mesh;
    TriangulatePointGrid(grid, &mesh, 85, -FLT_MAX, false, 2);
    // Every second row and column: a 3 x 3 grid of vertices and its 8 triangles, all kept.
    EXPECT_EQ(mesh.GetVertexCount(), 9u);
    EXPECT_EQ(mesh.GetTriangleCount(), 8u);
    EXPECT_EQ(PositionsOf(mesh)[3], (std::array<float, 3>{2, 0, -10}));
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        EXPECT_TRUE(mesh.GetTriangle(i)->flags & cMeshTriangle::FlagMark);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_TRUE(mesh.GetVertex(i)->IsMarked());
}
