#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tests/fileformats3d/scantestmesh.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

const std::string kFourVertices = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

std::string Vertices(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text.append("v ").append(std::to_string(i)).append(" ").append(std::to_string(i * i)).append(" 1\n");
    return text;
}

std::string Polygon(int n)
{
    std::string text = "f";
    for (int i = 1; i <= n; ++i)
        text.append(" ").append(std::to_string(i));
    return text + "\n";
}

std::vector<tTriple> Fan(unsigned n)
{
    std::vector<tTriple> out;
    for (unsigned j = 2; j < n; ++j)
        out.push_back({0, j - 1, j});
    return out;
}

struct stOBJCase
{
    const char* name;
    std::string text;
    unsigned vertices;
    std::vector<tTriple> triangles;
    // The line reader's result where it differs from the fast reader's (which is always true).
    bool lineReaderResult = true;
    // The line reader's triangles where they differ.
    std::optional<std::vector<tTriple>> lineReaderTriangles = {};
};

const std::vector<tTriple> kQuad = {{0, 1, 2}, {0, 2, 3}};

std::vector<stOBJCase> Cases()
{
    return {
        {"quad", kFourVertices + "f 1 2 3 4\n", 4, kQuad},
        {"corner forms",
         kFourVertices + "vt 0 0\nvn 0 0 1\nf 1/1/1 2/2/2 3/3/3\nf 1/1 3/3 4/4\nf 1//1 2//1 4//1\n",
         4,
         {{0, 1, 2}, {0, 2, 3}, {0, 1, 3}}},
        {"pentagon", Vertices(5) + Polygon(5), 5, Fan(5)},
        {"20-gon fans all corners", Vertices(20) + Polygon(20), 20, Fan(20)},
        // A U whose fan from its first corner would cover the notch: split by its ears instead.
        {"concave face",
         "v 0 0 0\nv 3 0 0\nv 3 3 0\nv 2 3 0\nv 2 1 0\nv 1 1 0\nv 1 3 0\nv 0 3 0\n" + Polygon(8),
         8,
         {{1, 2, 3}, {1, 3, 4}, {0, 1, 4}, {0, 4, 5}, {7, 0, 5}, {7, 5, 6}}},
        {"relative corners", kFourVertices + "f -3 -2 -1\n", 4, {{1, 2, 3}}},
        {"relative count from the face",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf -3 -2 -1\nv 0 1 0\nf 1 3 -1\n",
         4,
         {{0, 1, 2}, {0, 2, 3}}},
        {"positive then relative", kFourVertices + "f 1 2 3 -1\n", 4, kQuad},
        {"repeated corner", kFourVertices + "f 1 1 2\nf 1 2 2 3 4\n", 4, kQuad},
        {"continued face", kFourVertices + "f 1 2 \\\n3\nf 2 4 3\n", 4, {{0, 1, 2}, {1, 3, 2}}},
        {"continued over CR LF",
         kFourVertices + "f 1 2 \\\r\n 3 \\\r\n4\r\nf 1 2 3\r\n",
         4,
         {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}}},
        {"continued vertex", "v 0 0 0\nv 1 \\\n0 0\nv 0 1 0\nf 1 2 3\n", 3, {{0, 1, 2}}},
        {"comment ends the face", kFourVertices + "f 1 2 3 # 4\n", 4, {{0, 1, 2}}},
        {"tabs and upper-case keywords", "v\t0 0 0\n\tv 1\t0 0\nV 1 1 0\nv 0 1 0\nF 1 2 3\n\tf\t1\t3\t4\n", 4, kQuad},
        {"other records change nothing",
         "# scan\nmtllib a.mtl\no part\ng side\ns 1\nusemtl red\n" + kFourVertices +
             "vt 0.5 0.5\nvn 0 0 1\nl 1 2\nf 1 2 3\n",
         4,
         {{0, 1, 2}}},
        {"colour behind the position", "v 0 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 1 0 0\nf 1 2 3\n", 3, {{0, 1, 2}}},
        {"CR LF",
         "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nf 1 2 3 4\r\nf 1/1 2/2 3/3\r\n",
         4,
         {{0, 1, 2}, {0, 2, 3}, {0, 1, 2}}},
        {"byte-order mark", "\xEF\xBB\xBFv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 3, {{0, 1, 2}}},
        {"empty file", "", 0, {}},
        {"no final line end", kFourVertices + "f 1 2 3", 4, {{0, 1, 2}}},
        {"two numbers", "v 1 2\nv 0 0 0\nv 1 0 0\nf 1 2 3\n", 3, {{0, 1, 2}}, false, std::vector<tTriple>{}},
        {"bad corner", kFourVertices + "f 1 x 3\nf 1 2 3\n", 4, {{0, 1, 2}}, false},
    };
}

} // namespace

// Both readers read every case; where the line reader differs the table says how.
TEST(OBJImport, CaseTable)
{
    cScratchFolder folder;
    for (const stOBJCase& c : Cases())
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Write("case.obj", c.text).wstring();
        {
            cMesh mesh;
            ASSERT_TRUE(ReadOBJFast(&mesh, path.c_str(), nullptr));
            EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
            EXPECT_EQ(TrianglesOf(mesh), c.triangles);
        }
        {
            cMesh mesh;
            EXPECT_EQ(ReadOBJLines(&mesh, path.c_str(), cProcProgressNull::Default()), c.lineReaderResult);
            EXPECT_EQ(TrianglesOf(mesh), c.lineReaderTriangles.value_or(c.triangles));
        }
    }
}

// A face naming a vertex that does not exist refuses the file in every reader, naming its line, as
// peer readers refuse it; so does UTF-16 text, which reads as no records at all.
TEST(OBJImport, FacesNamingNoVertexAndUtf16TextRefuseTheFile)
{
    cScratchFolder folder;
    const struct
    {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"beyond the vertices", kFourVertices + "f 1 2 3\nf 2 4 9\n", "the face on line 6 names a vertex"},
        {"corner 0", kFourVertices + "f 1 2 3\nf 0 2 3\n", "the face on line 6 names a vertex"},
        {"corner 0 behind the others", kFourVertices + "f 1 2 3 0 4\n", "the face on line 5 names a vertex"},
        {"before the first", kFourVertices + "f -9 1 2\n", "the face on line 5 names a vertex"},
        {"huge", kFourVertices + "# a\nf 1 2 3 99999999999999999999999\n", "the face on line 6 names a vertex"},
        {"first line of a continued face", kFourVertices + "f 1 2 \\\n9\nf 1 2 3\n",
         "the face on line 5 names a vertex"},
        {"before its vertices, beyond them", "f 1 2 5\n" + kFourVertices, "the face on line 1 names a vertex"},
        {"UTF-16 with its mark",
         std::string("\xFF\xFEv\0 \0"
                     "0\0\n\0",
                     10),
         "is UTF-16 text"},
        {"UTF-16 without a mark",
         std::string("v\0 \0"
                     "0\0 \0"
                     "0\0\n\0",
                     12),
         "is UTF-16 text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Write("refused.obj", c.text).wstring();
        std::string fast, lines;
        cMesh viaFast, viaLines;
        EXPECT_FALSE(ReadOBJFast(&viaFast, path.c_str(), nullptr, &fast));
        EXPECT_FALSE(ReadOBJLines(&viaLines, path.c_str(), cProcProgressNull::Default(), &lines));
        EXPECT_NE(fast.find(c.reason), std::string::npos) << fast;
        EXPECT_NE(lines.find(c.reason), std::string::npos) << lines;
        EXPECT_EQ(viaFast.GetTriangleCount(), 0u);
        EXPECT_EQ(viaLines.GetTriangleCount(), 0u);
    }
}

// Files that readers have read differently: every reader here (the fast reader, the line reader
// and the textured reader behind a material library) reads each alike, and as the peer readers do.
TEST(OBJImport, EveryReaderReadsTheTrickyFilesAlike)
{
    const std::string cr = "v 0 0 0\rv 1 0 0\rv 1 1 0\rv 0 1 0\r";
    const struct
    {
        const char* name;
        std::string text;
        std::vector<tTriple> triangles;
        unsigned missingLine = 0; // the line a refusal names
    } cases[] = {
        {"face before its vertices", "mtllib m.mtl\nusemtl red\nf 1 2 3\n" + kFourVertices, {{0, 1, 2}}},
        {"faces around their vertices keep the file's order",
         "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 1 1 0\nf 1 3 4\nv 0 1 0\nf -4 -2 -1\nf 2 3 4\n",
         {{0, 1, 2}, {0, 2, 3}, {0, 2, 3}, {1, 2, 3}}},
        {"texture coordinates after the face", "f 1/2 2/2 3/1\n" + kFourVertices + "vt 0 0\nvt 1 0\n", {{0, 1, 2}}},
        {"CR alone", cr + "f 1 2 3 4\r", kQuad},
        {"CR, LF and CR LF mixed", "v 0 0 0\rv 1 0 0\nv 1 1 0\r\nv 0 1 0\n\rf 1 2 3 4\r\n", kQuad},
        {"continued inside a corner", kFourVertices + "vt 0 0\nf 1/1 2/\\\n1 3/1 4/1\n", kQuad},
        {"continued over a CR alone", cr + "f 1 2 \\\r3 4\r", kQuad},
        {"continued behind a digit", kFourVertices + "f 1 2 3\\\n 4\n", kQuad},
        {"a line after a continuation keeps its number", kFourVertices + "f 1 \\\n2 3\nf 1 2 7\n", {}, 7},
        {"a continuation joins without a space", kFourVertices + "f 1 2\\\n3\n", {}, 5},
        {"the line of a face in a CR file", cr + "\rf 1 2 3\rf 2 3 9\r", {}, 7},
    };
    cScratchFolder folder;
    folder.Write("m.mtl", "newmtl red\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder.Write("tricky.obj", c.text).wstring();
        const std::string refusal = "the face on line " + std::to_string(c.missingLine) + " names a vertex";
        std::string fastError, linesError;
        cMesh fast, lines;
        EXPECT_EQ(ReadOBJFast(&fast, path.c_str(), nullptr, &fastError), c.missingLine == 0) << fastError;
        EXPECT_EQ(ReadOBJLines(&lines, path.c_str(), cProcProgressNull::Default(), &linesError), c.missingLine == 0)
            << linesError;
        cTexturedMesh textured;
        int line = 0;
        const int result = cOBJFile(&textured).Load(path.c_str(), nullptr, &line);
        if (c.missingLine != 0)
        {
            EXPECT_NE(fastError.find(refusal), std::string::npos) << fastError;
            EXPECT_NE(linesError.find(refusal), std::string::npos) << linesError;
            EXPECT_EQ(result, cOBJFile::MissingVertex);
            EXPECT_EQ(line, int(c.missingLine));
            continue;
        }
        EXPECT_EQ(TrianglesOf(fast), c.triangles);
        EXPECT_EQ(TrianglesOf(lines), c.triangles);
        EXPECT_EQ(result, cOBJFile::Success);
        EXPECT_EQ(TrianglesOf(textured), c.triangles);
    }
}

// A vertex that cannot be placed goes with the faces over it; a file with nothing else is refused.
TEST(OBJImport, NonFiniteVerticesAreDroppedWithTheirFaces)
{
    cScratchFolder folder;
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan 1 0\nv 1 1 inf\nf 1 2 3\nf 2 4 3\nf 2 5 3\n";
    const std::wstring path = folder.Write("nan.obj", text).wstring();
    const std::wstring nothing = folder.Write("allnan.obj", "v nan 0 0\nv 1 -inf 0\nv 0 1 nan\nf 1 2 3\n").wstring();
    const auto expectFinite = [](cMesh& mesh) {
        EXPECT_EQ(mesh.GetVertexCount(), 3u);
        EXPECT_EQ(TrianglesOf(mesh), (std::vector<tTriple>{{0, 1, 2}}));
        EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.x, 1.0f);
        EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.z, 0.0f);
    };
    {
        cMesh fast, lines;
        ASSERT_TRUE(ReadOBJFast(&fast, path.c_str(), nullptr));
        expectFinite(fast);
        ASSERT_TRUE(ReadOBJLines(&lines, path.c_str(), cProcProgressNull::Default()));
        expectFinite(lines);
    }
    cMesh fast, lines;
    EXPECT_FALSE(ReadOBJFast(&fast, nothing.c_str(), nullptr));
    EXPECT_FALSE(ReadOBJLines(&lines, nothing.c_str(), cProcProgressNull::Default()));
    EXPECT_EQ(fast.GetVertexCount(), 0u);
}

TEST(OBJImport, KeepsPositionsAndFinishesTheMesh)
{
    cScratchFolder folder;
    // Two vertices at one position stay two, so the triangles on either side are not neighbours.
    const std::string text = "v 0 0 0\nv 1 0 0\nv 0.5 1e1 -2.5\nv 1 0 0\nv 1.5 1 0\nf 1 2 3\nf 4 5 3\n";
    const std::wstring path = folder.Write("a.obj", text).wstring();
    cMesh mesh;
    ASSERT_TRUE(ReadOBJFast(&mesh, path.c_str(), nullptr));
    ASSERT_EQ(mesh.GetVertexCount(), 5u);
    EXPECT_EQ(PositionsOf(mesh)[2], (std::array<float, 3>{0.5f, 10.0f, -2.5f}));
    EXPECT_EQ(mesh.GetTriangle(0)->neighbours[1], nullptr);
    EXPECT_TRUE(mesh.IsTopologyValid());
    EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.y, 10.0f);
}

TEST(OBJImport, RefusesMissingInput)
{
    cScratchFolder folder;
    cMesh mesh;
    EXPECT_FALSE(ReadOBJFast(&mesh, folder.Path("missing.obj").wstring().c_str(), nullptr));
    EXPECT_FALSE(ReadOBJFast(&mesh, folder.Folder().wstring().c_str(), nullptr));
    EXPECT_FALSE(ReadOBJFast(nullptr, folder.Write("a.obj", kFourVertices).wstring().c_str(), nullptr));
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
}

// The face parse splits the records into slices; the result does not depend on the split.
TEST(OBJImport, SlicesMergeInFileOrder)
{
    std::string text = Vertices(50);
    std::vector<tTriple> expected;
    for (unsigned i = 0; i + 2 < 50; ++i)
    {
        text.append("f ").append(std::to_string(i + 1)).append(" ").append(std::to_string(i + 2));
        text.append(" ").append(std::to_string(i + 3)).append("\n");
        expected.push_back({i, i + 1, i + 2});
    }
    cScratchFolder folder;
    const std::wstring path = folder.Write("strip.obj", text).wstring();
    for (unsigned workers : {1u, 0u})
    {
        cParallelWorkerLimit limit(workers);
        cMesh mesh;
        ASSERT_TRUE(ReadOBJFast(&mesh, path.c_str(), nullptr));
        EXPECT_EQ(TrianglesOf(mesh), expected);
    }
}

TEST(OBJImport, ReportsProgressToARealReporter)
{
    struct cCounting : cProcProgressNull
    {
        int positions = 0;
        double last = -1;
        void SetPosition(double p) override
        {
            ++positions;
            last = p;
        }
    } progress;
    cScratchFolder folder;
    const std::wstring path = folder.Write("big.obj", Vertices(1000)).wstring();
    cMesh mesh;
    ASSERT_TRUE(ReadOBJFast(&mesh, path.c_str(), &progress));
    EXPECT_EQ(progress.positions, 1000 / 256);
    EXPECT_NEAR(progress.last, 100.0 * 768 / 1000, 1e-3);
}

TEST(OBJImport, CharacterRoutines)
{
    const std::string text = "  -1.5e2x  +7 12a";
    const char* end = text.data() + text.size();
    float f = 0;
    const char* p = ParseFloatField(text.data(), end, f);
    EXPECT_EQ(f, -150.0f);
    EXPECT_EQ(*p, 'x');
    EXPECT_EQ(ParseFloatField(p, end, f), p); // nothing converts: the position stays
    std::int64_t i = 0;
    p = ParseIntField(p + 1, end, i);
    EXPECT_EQ(i, 7);
    p = ParseIntField(p, end, i);
    EXPECT_EQ(i, 12);
    EXPECT_EQ(*p, 'a');
    EXPECT_EQ(CountNewlines(text.data(), end), 0u);
    const std::string lines = "a\nb\r\n\n";
    EXPECT_EQ(CountNewlines(lines.data(), lines.data() + lines.size()), 3u);
    EXPECT_EQ(StripOBJComment("f 1 2 3 # x"), "f 1 2 3 ");
    std::string_view line = " \tf  1/2 ";
    EXPECT_EQ(NextToken(line), "f");
    EXPECT_EQ(NextToken(line), "1/2");
    EXPECT_EQ(NextToken(line), "");
}
