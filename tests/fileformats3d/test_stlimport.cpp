/*
 * Runs STL files built in memory through the importer and checks the finished mesh: facet and
 * vertex counts, welding, links between neighbours and error texts. Binary files go through a
 * parallel or a sequential reader, chosen by SetUseParallelReader, and ASCII text is covered
 * alongside them. Corners weld when their coordinates round to the same millionth, and the links
 * are then checked over those shared vertices. After a refused or cancelled import the mesh must
 * be empty, even if it held triangles before.
 */
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

// Two facets sharing the edge (1,0,0)-(0,1,0).
const std::vector<stTestFacet> kTwoFacets = {
    {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
    {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
};

// The temporary wide string lives until the import call returns, so the pointer stays valid
// throughout the read.
bool Import(cSTLFile& stl, cMesh& mesh, const std::filesystem::path& path, IProcProgress* progress = nullptr)
{
    return stl.ImportSTLFile(&mesh, path.wstring().c_str(), progress);
}

// Every link goes both ways over the same two vertices, in opposite directions.
void ExpectConsistentLinks(cMesh& mesh)
{
    unsigned boundaryEdges = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        // Edge e runs from corner e to corner (e + 1) % 3. In kTwoFacets, edge 1 of the first
        // facet goes from (1,0,0) to (0,1,0), and edge 2 of the second comes back, so the first
        // facet stores 2 as its neighbour edge.
        cMeshTriangle* t = mesh.GetTriangle(i);
        for (int e = 0; e < 3; ++e)
        {
            cMeshTriangle* n = t->neighbours[e];
            if (!n)
            {
                // An open edge has to be marked in both arrays: a null neighbour goes with
                // NoNeighbourEdge, not with a stale edge number.
                EXPECT_EQ(t->neighbourEdges[e], cMeshTriangle::NoNeighbourEdge);
                ++boundaryEdges;
                continue;
            }
            const int back = t->neighbourEdges[e];
            // This has to stop the check before back is used as an index into the neighbour's
            // three-entry arrays.
            ASSERT_LT(back, 3);
            ASSERT_EQ(n->neighbours[back], t) << "triangle " << i << " edge " << e;
            ASSERT_EQ(n->neighbourEdges[back], e);
            // These compare vertex pointers, not positions, so two unwelded vertices at the same
            // place fail here. The crossed indices demand opposite directions: the neighbour's
            // edge starts where this one ends.
            ASSERT_EQ(n->corners[back], t->corners[(e + 1) % 3]);
            ASSERT_EQ(n->corners[(back + 1) % 3], t->corners[e]);
        }
    }
    (void)boundaryEdges;
}

// A closed torus of 2 * nu * nv facets, each vertex computed once so shared corners are identical.
std::vector<stTestFacet> Torus(int nu, int nv)
{
    // Points are stored by ring step i and tube step j at i * nv + j, which the loops below and
    // the lookup share.
    std::vector<std::array<float, 3>> p(static_cast<size_t>(nu) * nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
        {
            // u goes round the ring of radius 100 and v round the tube of radius 30. Both stop one
            // step short of a full turn, since the last step joins the first point again.
            const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
            p[i * nv + j] = {static_cast<float>((100 + 30 * std::cos(v)) * std::cos(u)),
                             static_cast<float>((100 + 30 * std::cos(v)) * std::sin(u)),
                             static_cast<float>(30 * std::sin(v))};
        }
    std::vector<stTestFacet> facets;
    facets.reserve(2 * p.size());
    // The modulo closes both seams by reusing stored points: at(nu, j) is p[j], bit for bit.
    // Computing the angle 2 pi afresh would give a sine that is not quite zero.
    auto at = [&](int i, int j) { return p[(i % nu) * nv + (j % nv)]; };
    auto facet = [](const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
        return stTestFacet{{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}}};
    };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
        {
            // The two facets of a cell share the diagonal from (i, j) to (i + 1, j + 1) and walk
            // it in opposite directions, as the link check demands.
            facets.push_back(facet(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            facets.push_back(facet(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    return facets;
}

class cCancellingProgress : public cProcProgressNull
{
public:
    int Poll() override { return PollCancelled; }
};

} // namespace

// Every reader welds shared corners, finishes the mesh and links it.
TEST(STLImport, ReadsEachForm)
{
    // The text mixes CRLF with LF, tabs with spaces, upper with lower case, and number forms such
    // as 0e0 and +0. The corner written as +0 1 -0 must still weld with 0 1 0 in the second facet,
    // so the sign of zero must not matter.
    const char* asciiCrLfTabs = "solid two\r\n"
                                "\tfacet normal 0 0 1\r\n\t\touter loop\r\n"
                                "\t\t\tvertex\t0 0 0\r\n\t\t\tvertex 1.0\t0.0  0e0\r\n\t\t\tvertex +0 1 -0\r\n"
                                "\t\tendloop\r\n\tendfacet\r\n"
                                "  facet normal 0 0 1\n    OUTER LOOP\n"
                                "      VERTEX 1 0 0\n      vertex 1 1 0\n      vertex 0 1 0\n    endloop\n  endfacet\n"
                                "endsolid two"; // no final line end
    // In the last case substr(11) removes "solid two" and its CRLF, so a first line of 407 bytes
    // takes its place and the facets begin past byte 300.
    struct stCase
    {
        const char* name;
        std::string bytes;
        bool parallel;
    } cases[] = {
        {"ascii", asciiCrLfTabs, true},
        {"binary", BinaryStl(kTwoFacets), true},
        {"binary-sequential", BinaryStl(kTwoFacets), false},
        // A binary header that names all three ASCII words: the size shows it is binary.
        {"binary-solid-header", BinaryStl(kTwoFacets, -1, "solid facet vertex"), true},
        // An ASCII file whose first facet lies beyond the format test's 300 bytes.
        {"ascii-long-preamble", "solid " + std::string(400, 'x') + "\n" + std::string(asciiCrLfTabs).substr(11), true},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cSTLFile stl;
        stl.SetUseParallelReader(c.parallel);
        cMesh mesh;
        ASSERT_TRUE(Import(stl, mesh, folder.Write(c.name, c.bytes))) << stl.GetError();
        EXPECT_TRUE(stl.GetError().empty());
        EXPECT_EQ(mesh.GetTriangleCount(), 2u);
        // Six corners become four vertices because the two ends of the shared edge are each used
        // twice.
        EXPECT_EQ(mesh.GetVertexCount(), 4u);
        EXPECT_TRUE(mesh.IsTopologyValid());
        ExpectConsistentLinks(mesh);
        const tAlignedBBox<float>& box = mesh.GetBoundingBox();
        EXPECT_EQ(box.min.x, 0.0f);
        EXPECT_EQ(box.max.y, 1.0f);
        // The first facet runs counter-clockwise seen from +z, so its unit normal is (0, 0, 1).
        EXPECT_EQ(mesh.GetTriangle(0)->normal.z, 1.0f);
    }
}

// A clear failure, an empty mesh and no overread for every kind of bad file.
TEST(STLImport, RefusesBadFiles)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Two facets take 84 + 2 * 50 = 184 bytes. Cutting 20 leaves 164, one whole record and 30
    // bytes of the next.
    const std::string two = BinaryStl(kTwoFacets);
    // The error is a part of the expected message, and null marks the one file that must import
    // with a facet dropped. For the huge count, 0xFFFFFFFF * 50 + 84 wraps to 34 in 32 bits, which
    // a 184-byte file would seem to satisfy, so the case needs a wider size calculation. In the
    // case that welds to a point, 1e-7 and 2e-7 are 0.1 and 0.2 millionths and both round to 0.
    struct stCase
    {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"short", std::string(50, '\x01'), "too short for a binary STL"},
        {"header-only-no-count", std::string(83, '\0'), "too short"},
        {"zero-facets", BinaryStl({}), "holds no facets"},
        {"count-beyond-size", BinaryStl(kTwoFacets, 3),
         "truncated: the header announces 3 facets but the file holds 2"},
        {"cut-in-a-record", two.substr(0, two.size() - 20), "truncated"},
        {"count-below-size", BinaryStl(kTwoFacets, 1), "announces 1 facet but the file holds 2"},
        {"huge-count", BinaryStl(kTwoFacets, 0xFFFFFFFF), "truncated"},
        {"nan", BinaryStl({{{{nan, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}), "no usable facets (1 non-finite"},
        {"infinite", BinaryStl({{{{0, 0, 0}, {inf, 0, 0}, {0, 1, 0}}}}), "no usable facets"},
        {"welds-to-a-point", BinaryStl({{{{0, 0, 0}, {1e-7f, 0, 0}, {0, 2e-7f, 0}}}}), "no usable facets"},
        {"ascii-cut-in-a-facet", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n",
         "ends inside a facet"},
        {"ascii-empty", "solid empty\nendsolid empty\n", "holds no facets"},
        {"ascii-nan",
         "solid a\nfacet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
         "endloop\nendfacet\nendsolid a\n",
         "no usable facets"},
        {"ascii-missing-vertex",
         "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         "facet normal 0 0 1\nouter loop\nvertex 5 5 5\nvertex 6 5 5\nbroken\nendloop\nendfacet\nendsolid a\n",
         nullptr}, // the broken facet is dropped, the good one kept
        {"text", "hello, this is not a mesh at all\n", "too short"},
        {"binary-solid-header-truncated", BinaryStl(kTwoFacets, 5, "solid part"), "truncated"},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each file is tried under both settings, so a refusal must give the same message part and
        // the same empty mesh whichever reader is selected.
        for (bool parallel : {true, false})
        {
            cSTLFile stl;
            stl.SetUseParallelReader(parallel);
            cMesh mesh;
            const bool ok = Import(stl, mesh, folder.Write(c.name, c.bytes));
            if (!c.error)
            {
                EXPECT_TRUE(ok) << stl.GetError();
                EXPECT_EQ(mesh.GetTriangleCount(), 1u);
                // The dropped facet has to be counted, so that a caller can tell a partial import
                // from a complete one.
                EXPECT_EQ(stl.GetSkippedFacetCount(), 1u);
                continue;
            }
            EXPECT_FALSE(ok);
            EXPECT_NE(stl.GetError().find(c.error), std::string::npos) << stl.GetError();
            EXPECT_EQ(mesh.GetTriangleCount(), 0u);
            EXPECT_EQ(mesh.GetVertexCount(), 0u);
        }
    }

    cSTLFile stl;
    cMesh mesh;
    EXPECT_FALSE(Import(stl, mesh, folder.Path("missing.stl")));
    // The text is the system's own message for a missing file, while the folder below gets a
    // lower-case reason.
    EXPECT_EQ(stl.GetError(), "No such file or directory");
    EXPECT_FALSE(Import(stl, mesh, folder.Folder()));
    EXPECT_EQ(stl.GetError(), "is a directory");
    EXPECT_FALSE(stl.ImportSTLFile(nullptr, L"x.stl", nullptr));
}

// Welding on the 1e-6 grid, on the parallel and the ASCII path alike.
TEST(STLImport, WeldsOnTheMicroGrid)
{
    // The two facets share the corner (1, 1, 0), and x1 and x2 are the pair in question: of six
    // corners, four vertices remain if that pair welds and five if it does not.
    struct stCase
    {
        float x1, x2;
        unsigned vertices;
    } cases[] = {
        {0.1000002f, 0.1000004f, 4}, // both 100000 millionths: one vertex
        {0.1000004f, 0.1000006f, 5}, // 100000 and 100001: two
        // 1/128 is 7812.5 millionths exactly: halves round away from zero, to 7813.
        {0.0078125f, 0.007813f, 4},
        {-0.0078125f, -0.007813f, 4},
        {0.0078125f, 0.007812f, 5},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
    {
        // Two facets meeting at the corner x1 / x2.
        const std::vector<stTestFacet> facets = {{{{c.x1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
                                                 {{{c.x2, 0, 0}, {1, -1, 0}, {1, 1, 0}}}};
        char x1[32], x2[32];
        // Nine significant digits bring any float back exactly, so the ASCII form carries the same
        // x1 and x2 as the binary one and the same vertex count applies to both.
        std::snprintf(x1, sizeof x1, "%.9g", c.x1);
        std::snprintf(x2, sizeof x2, "%.9g", c.x2);
        const std::string ascii = std::string("solid w\nfacet normal 0 0 1\nouter loop\nvertex ") + x1 +
                                  " 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
                                  "facet normal 0 0 1\nouter loop\nvertex " +
                                  x2 + " 0 0\nvertex 1 -1 0\nvertex 1 1 0\nendloop\nendfacet\nendsolid w\n";
        for (const std::string& bytes : {BinaryStl(facets), ascii})
        {
            cSTLFile stl;
            cMesh mesh;
            ASSERT_TRUE(Import(stl, mesh, folder.Write("weld.stl", bytes))) << stl.GetError();
            EXPECT_EQ(mesh.GetTriangleCount(), 2u);
            EXPECT_EQ(mesh.GetVertexCount(), c.vertices) << c.x1 << " " << c.x2;
            // The welded vertex keeps the first corner's exact coordinates.
            bool found = false;
            // Rounding decides which corners weld but must not alter the stored position:
            // 0.1000002 stays as it was read and is not snapped to 0.1.
            for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
                found = found || mesh.GetVertex(i)->x == c.x1;
            EXPECT_TRUE(found);
        }
    }
}

// Collinear facets: kept by the parallel reader when their corners are distinct grid points,
// dropped by the ASCII and sequential readers.
TEST(STLImport, ZeroAreaFacets)
{
    // The second facet's corners lie at x = 0, 1 and 2 on one line: no two of them weld, yet the
    // area is zero.
    const std::vector<stTestFacet> facets = {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}};
    cScratchFolder folder;
    const auto path = folder.Write("flat.stl", BinaryStl(facets));
    for (bool parallel : {true, false})
    {
        cSTLFile stl;
        stl.SetUseParallelReader(parallel);
        cMesh mesh;
        ASSERT_TRUE(Import(stl, mesh, path));
        EXPECT_EQ(mesh.GetTriangleCount(), parallel ? 2u : 1u);
    }
}

TEST(STLImport, CancelLeavesAnEmptyMesh)
{
    cScratchFolder folder;
    const std::string ascii = "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                              "endloop\nendfacet\nendsolid a\n";
    // The progress object cancels at its first poll, so neither form can finish, and facets read
    // up to then must not stay in the mesh.
    for (const std::string& bytes : {ascii, BinaryStl(kTwoFacets)})
    {
        cSTLFile stl;
        stl.SetUseParallelReader(false); // the parallel reader runs to the end once started
        cCancellingProgress cancel;
        cMesh mesh;
        EXPECT_FALSE(Import(stl, mesh, folder.Write("c.stl", bytes), &cancel));
        EXPECT_EQ(stl.GetError(), "cancelled");
        EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    }
}

TEST(STLImport, FromMemory)
{
    const std::string two = BinaryStl(kTwoFacets); // 184 bytes: below the format test's 300
    const auto* data = reinterpret_cast<const unsigned char*>(two.data());
    cSTLFile stl;
    cMesh mesh;
    ASSERT_TRUE(stl.ImportSTLFromMemory(&mesh, data, static_cast<uint32_t>(two.size()), nullptr)) << stl.GetError();
    EXPECT_EQ(mesh.GetTriangleCount(), 2u);
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    ExpectConsistentLinks(mesh);

    // The mesh still holds the two triangles from the import above. One byte less, 183, cuts the
    // last record, and the refusal must also clear those earlier triangles.
    EXPECT_FALSE(stl.ImportSTLFromMemory(&mesh, data, static_cast<uint32_t>(two.size() - 1), nullptr));
    EXPECT_NE(stl.GetError().find("truncated"), std::string::npos);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    // These 51 bytes are too few for a binary header and stop inside a facet, so neither form can
    // accept them.
    const std::string ascii = "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n";
    EXPECT_FALSE(stl.ImportSTLFromMemory(&mesh, reinterpret_cast<const unsigned char*>(ascii.data()),
                                         static_cast<uint32_t>(ascii.size()), nullptr));
    EXPECT_FALSE(stl.ImportSTLFromMemory(&mesh, nullptr, 100, nullptr));
}

// A million facets through the parallel reader into a finished, linked mesh; the sequential reader
// builds the same triangles.
TEST(STLImport, MillionFacetsParallelAndSequential)
{
    // 1000 * 500 points with two facets per cell give 500,000 vertices and 1,000,000 facets.
    // Neighbouring points lie more than 0.3 apart, far beyond the 1e-6 grid, so just the repeated
    // corners can weld.
    const std::vector<stTestFacet> facets = Torus(1000, 500);
    ASSERT_EQ(facets.size(), 1000000u);
    cScratchFolder folder;
    const auto path = folder.Write("torus.stl", BinaryStl(facets));

    cSTLFile stl;
    cMesh parallel;
    ASSERT_TRUE(Import(stl, parallel, path)) << stl.GetError();
    EXPECT_EQ(parallel.GetTriangleCount(), 1000000u);
    EXPECT_EQ(parallel.GetVertexCount(), 500000u);
    EXPECT_TRUE(parallel.IsTopologyValid());
    ExpectConsistentLinks(parallel);
    std::vector<tPolyline<tVertex<float>>> loops;
    EXPECT_EQ(parallel.GetBoundaryPolylines(loops, false), 0u); // closed

    // The same cSTLFile is used again with the other reader, so nothing from the first import may
    // affect the second.
    stl.SetUseParallelReader(false);
    cMesh sequential;
    ASSERT_TRUE(Import(stl, sequential, path)) << stl.GetError();
    ASSERT_EQ(sequential.GetTriangleCount(), parallel.GetTriangleCount());
    // The position index's tolerant ordering may miss the odd duplicate, never merge too much.
    EXPECT_GE(sequential.GetVertexCount(), parallel.GetVertexCount());
    // The allowance is one vertex in ten thousand, here 500,000 / 10,000 = 50 extra vertices.
    EXPECT_LE(sequential.GetVertexCount(), parallel.GetVertexCount() + parallel.GetVertexCount() / 10000);
    for (unsigned i = 0; i < parallel.GetTriangleCount(); ++i)
        for (int k = 0; k < 3; ++k)
        {
            // The meshes own separate vertices, so positions are compared, not pointers. Triangle
            // i must be the same facet in both, which means the parallel reader has to keep the
            // file's order. ASSERT stops at the first mismatch instead of reporting up to three
            // million.
            const tVertex<float>* a = parallel.GetTriangle(i)->corners[k];
            const tVertex<float>* b = sequential.GetTriangle(i)->corners[k];
            ASSERT_TRUE(a->x == b->x && a->y == b->y && a->z == b->z) << "triangle " << i;
        }
}

TEST(STLImport, SharedBunny)
{
    const std::filesystem::path path = testdata::File("mesh/bunny.stl");
    cSTLFile stl;
    cMesh mesh;
    ASSERT_TRUE(Import(stl, mesh, path)) << stl.GetError();
    EXPECT_GT(mesh.GetTriangleCount(), 1000u);
    // A closed triangle surface has about half as many vertices as triangles, so a count down at a
    // third would point to distinct corners being merged.
    EXPECT_GT(mesh.GetVertexCount(), mesh.GetTriangleCount() / 3);
    EXPECT_TRUE(mesh.GetBoundingBox().IsValid());
    ExpectConsistentLinks(mesh);
}

// Corners that round to one grid point weld even where they straddle a cell wall of the parallel
// reader (the root box's centre plane x = 0 here).
TEST(STLImport, WeldsAcrossCellWalls)
{
    // The first corners have x = -0.1, 0.2 and 0 millionths, all rounding to 0, so they become one
    // vertex. With the four outer points that makes five. The third facet borders both others, so
    // its links cross the plane as well.
    const std::vector<stTestFacet> facets = {{{{-1e-7f, 0, 0}, {-1, -1, 0}, {-1, 1, 0}}},
                                             {{{2e-7f, 0, 0}, {1, 1, 0}, {1, -1, 0}}},
                                             {{{0, 0, 0}, {-1, 1, 0}, {1, 1, 0}}}};
    cScratchFolder folder;
    cSTLFile stl;
    cMesh mesh;
    ASSERT_TRUE(Import(stl, mesh, folder.Write("wall.stl", BinaryStl(facets)))) << stl.GetError();
    EXPECT_EQ(mesh.GetTriangleCount(), 3u);
    EXPECT_EQ(mesh.GetVertexCount(), 5u);
    ExpectConsistentLinks(mesh);
}

// The parallel reader on its own: a zero count is an empty success; a file it cannot take whole is
// refused without touching the mesh (the sequential reader takes over); two progress steps.
TEST(STLImport, ParallelReaderContract)
{
    // Records the calls the reader makes. last starts at -1 so that a position that was never set
    // differs from a reported 0.
    class cRecordingProgress : public cProcProgressNull
    {
    public:
        void SetStepCount(unsigned n) override { steps = n; }
        void NextStep() override { ++nextSteps; }
        void SetPosition(double p) override { last = p; }
        unsigned steps = 0, nextSteps = 0;
        double last = -1;
    };
    cScratchFolder folder;
    cSTLFile stl;
    cMesh mesh;
    // A null progress pointer is accepted here. The full import refuses the same zero-facet file
    // with "holds no facets", so that refusal is not made by this reader.
    EXPECT_TRUE(stl.ReadBinarySTLParallel(&mesh, folder.Write("zero.stl", BinaryStl({})).wstring().c_str(), nullptr));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // The header announces three facets where the file holds two.
    EXPECT_FALSE(stl.ReadBinarySTLParallel(&mesh, folder.Write("short.stl", BinaryStl(kTwoFacets, 3)).wstring().c_str(),
                                           nullptr));
    EXPECT_FALSE(stl.ReadBinarySTLParallel(&mesh, folder.Path("missing.stl").wstring().c_str(), nullptr));
    EXPECT_FALSE(stl.ReadBinarySTLParallel(nullptr, L"x.stl", nullptr));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);

    cRecordingProgress progress;
    ASSERT_TRUE(
        stl.ReadBinarySTLParallel(&mesh, folder.Write("two.stl", BinaryStl(kTwoFacets)).wstring().c_str(), &progress));
    // Two steps are announced and one NextStep moves from the first to the second; the final
    // position, 2.0, equals the step count.
    EXPECT_EQ(progress.steps, 2u);
    EXPECT_EQ(progress.nextSteps, 1u);
    EXPECT_EQ(progress.last, 2.0);
    EXPECT_EQ(mesh.GetTriangleCount(), 2u);
}
