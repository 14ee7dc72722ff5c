/*
 * Runs PLY files made from an stPlySpec through two readers, the tinyply-based import and the
 * direct reader, and compares the resulting meshes with the expected ones or with each other. Most
 * tests set up a spec, let MakePly turn it into bytes, write those to a scratch folder and call
 * Read, which picks the reader. The readers differ on purpose in some cases, such as big-endian
 * files and ASCII strips, and the tables record what each accepts. Further tests cover truncated
 * or oversized input, cancelling, line reading and the export, whose output is read back.
 */
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "tests/fileformats3d/plytestfiles.h"
#include "tests/fileformats3d/scantestmesh.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/testdata.h"

namespace
{

// Selects the code path under test; the loops run the same file through both values.
enum class eReader
{
    Tinyply,
    Direct
};

// The cPLYFile used for the tinyply path is a temporary, so its error text is gone when this
// returns. Tests that look at GetError therefore keep a cPLYFile of their own.
bool Read(eReader reader, cMesh& mesh, const std::filesystem::path& path, IProcProgress* progress = nullptr)
{
    if (reader == eReader::Tinyply)
        return cPLYFile().ImportPLYFile(&mesh, path.wstring().c_str(), progress);
    return ReadPLYFile(&mesh, path.wstring().c_str(), progress);
}

const std::vector<std::array<double, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// A wavy grid of n x n vertices and its triangles, with coordinates that need every float bit.
stPlySpec WavyGrid(int n)
{
    // The result has n * n vertices and 2 * (n - 1) * (n - 1) triangles: n = 6 gives 36 and 50.
    // Other tests rely on these counts and on the order of the faces.
    stPlySpec s;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s.vertices.push_back({i / 7.0, j / 3.0, std::sin(i * 0.37) * std::cos(j * 0.21)});
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
        {
            // Vertex (i, j) has index i * n + j, and b is its neighbour in the next row. With n =
            // 3, i = 1 and j = 0, a is 3 and b is 6, which gives the triangles 3 6 7 and 3 7 4.
            const std::int64_t a = i * n + j, b = a + n;
            s.faces.push_back({a, b, b + 1});
            s.faces.push_back({a, b + 1, a + 1});
        }
    return s;
}

// Narrows the spec's doubles in the same way the readers must, so that the comparison can be exact
// instead of using a tolerance.
std::vector<std::array<float, 3>> FloatPositions(const stPlySpec& s)
{
    std::vector<std::array<float, 3>> out;
    for (const auto& v : s.vertices)
        out.push_back({float(v[0]), float(v[1]), float(v[2])});
    return out;
}

// Reports a cancel at the first poll, so even a small file is interrupted if the reader polls at
// all.
class cCancellingProgress : public cProcProgressNull
{
public:
    int Poll() override { return PollCancelled; }
};

// Every encoding and coordinate type gives the same mesh through each reader that reads it; the
// direct reader refuses big-endian files.
void ExpectSameMeshInEveryEncoding(stPlySpec spec, const std::vector<std::array<float, 3>>& positions,
                                   const std::vector<tTriple>& triangles)
{
    // The spec was taken by value, so the loops can change its encoding and layout without
    // touching the caller's copy.
    cScratchFolder folder;
    // Three encodings, two coordinate types, with and without extra properties, and two readers
    // make 24 reads of the same mesh.
    for (ePlyEncoding encoding : {ePlyEncoding::Ascii, ePlyEncoding::LittleEndian, ePlyEncoding::BigEndian})
        for (bool doubles : {false, true})
            for (bool extras : {false, true})
                for (eReader reader : {eReader::Tinyply, eReader::Direct})
                {
                    SCOPED_TRACE(testing::Message() << "encoding " << int(encoding) << " doubles " << doubles
                                                    << " extras " << extras << " reader " << int(reader));
                    spec.encoding = encoding;
                    spec.doubles = doubles;
                    spec.extras = extras;
                    const auto path = folder.Write("mesh.ply", MakePly(spec));
                    cMesh mesh;
                    const bool read = Read(reader, mesh, path);
                    // Refusing is the required outcome here: a direct reader that returned true
                    // for big-endian data would fail the test.
                    if (reader == eReader::Direct && encoding == ePlyEncoding::BigEndian)
                    {
                        EXPECT_FALSE(read);
                        continue;
                    }
                    ASSERT_TRUE(read);
                    EXPECT_EQ(PositionsOf(mesh), positions);
                    EXPECT_EQ(TrianglesOf(mesh), triangles);
                    EXPECT_TRUE(mesh.IsTopologyValid());
                    // Normals come from the mesh, never from the file; colours are not taken over.
                    if (mesh.GetVertexCount() > 0)
                    {
                        EXPECT_EQ(mesh.GetVertex(0)->red, 0);
                    }
                }
}

} // namespace

TEST(PLYImport, BunnyThroughBothReadersAndEveryEncoding)
{
    // The two readers must first agree on the file as it is stored. The mesh they agree on then
    // serves as the reference when the same data is written again in the other encodings.
    const std::filesystem::path bunny = testdata::File("mesh/bunny.ply");
    cMesh viaTinyply, direct;
    cPLYFile ply;
    ASSERT_TRUE(ply.ImportPLYFile(&viaTinyply, bunny.wstring().c_str(), nullptr)) << ply.GetError();
    ASSERT_TRUE(ReadPLYFile(&direct, bunny.wstring().c_str(), nullptr));
    EXPECT_EQ(viaTinyply.GetVertexCount(), 5055u);
    EXPECT_EQ(viaTinyply.GetTriangleCount(), 9999u);
    const auto positions = PositionsOf(viaTinyply);
    const auto triangles = TrianglesOf(viaTinyply);
    EXPECT_EQ(PositionsOf(direct), positions);
    EXPECT_EQ(TrianglesOf(direct), triangles);

    stPlySpec spec;
    // Widening a float to double is exact, so the spec holds the very values that were read and
    // narrowing them again gives the same floats.
    for (const auto& p : positions)
        spec.vertices.push_back({p[0], p[1], p[2]});
    for (const tTriple& t : triangles)
        spec.faces.push_back({t[0], t[1], t[2]});
    ExpectSameMeshInEveryEncoding(spec, positions, triangles);
}

TEST(PLYImport, EveryEncodingReadsTheSameMesh)
{
    const stPlySpec grid = WavyGrid(6);
    std::vector<tTriple> triangles;
    // All faces of the grid are triangles with three distinct, valid indices, so the expected list
    // is simply the file's faces in their order.
    for (const auto& f : grid.faces)
        triangles.push_back({unsigned(f[0]), unsigned(f[1]), unsigned(f[2])});
    ExpectSameMeshInEveryEncoding(grid, FloatPositions(grid), triangles);
}

// Float positions and uchar-count int or uint faces, nothing else, go from the file straight into
// the records; with a face flag byte and vertex extras the same data takes the general path. Both
// must give the same mesh, also into a mesh that holds vertices and triangles already, and a face
// of another corner count must leave no trace of the first attempt.
TEST(PLYImport, CommonLayoutReadsAsTheGeneralPath)
{
    const stPlySpec grid = WavyGrid(5);
    // Valid indices run from 0 to nV - 1, here 24, so nV itself is the smallest index that must be
    // rejected.
    const std::int64_t nV = std::int64_t(grid.vertices.size());
    struct stCase
    {
        const char* name;
        std::string indexType;
        std::vector<std::vector<std::int64_t>> extraFaces; // behind the grid's faces
        // The quad takes 1 + 4 * 4 = 17 bytes where a triangle takes 13, which breaks the fixed
        // record size. The final face with two corners takes 9 bytes, and the four zero bytes
        // behind it fill it up to 13, so the body is exactly as long as if all faces were
        // triangles: the length alone cannot reveal the odd face, the corner count has to be
        // checked.
        std::string tail;                                  // bytes behind the body
    } cases[] = {
        {"grid", "int", {}, ""},
        {"unsigned indices", "uint", {}, ""},
        {"faces left out", "int", {{-1, 0, 1}, {0, 0, 1}, {0, 1, nV}, {2, 1, 1000000000}, {3, 4, 3}}, ""},
        {"unsigned indices past the vertices", "uint", {{0xFFFFFFFF, 0, 1}, {0, nV, 1}}, ""},
        {"a quad among the triangles", "int", {{0, 1, 6, 5}, {1, 2, 7}}, ""},
        {"the last face of two corners", "int", {{1, 2, 7}, {0, 1}}, std::string(4, '\0')},
        {"bytes behind the body", "int", {{1, 2, 7}}, "trailing"},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
        for (bool filledBefore : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (filledBefore ? " into a filled mesh" : ""));
            stPlySpec spec = grid;
            // Set explicitly because only a binary little-endian body can be taken over as raw
            // records.
            spec.encoding = ePlyEncoding::LittleEndian;
            spec.indexType = c.indexType;
            spec.faces.insert(spec.faces.end(), c.extraFaces.begin(), c.extraFaces.end());
            const auto common = folder.Write("common.ply", MakePly(spec) + c.tail);
            // Turning the extras on changes the record layout but not the geometry, which moves
            // the same faces to the general path.
            spec.extras = true;
            const auto general = folder.Write("general.ply", MakePly(spec) + c.tail);
            const auto before = folder.Write("before.ply", MakePly(WavyGrid(3)));
            cMesh viaCommon, viaGeneral;
            // Both meshes start from the same content, so any difference afterwards comes from the
            // path that was taken.
            if (filledBefore)
            {
                ASSERT_TRUE(Read(eReader::Tinyply, viaCommon, before));
                ASSERT_TRUE(Read(eReader::Tinyply, viaGeneral, before));
            }
            cPLYFile ply;
            ASSERT_TRUE(ply.ImportPLYFile(&viaCommon, common.wstring().c_str(), nullptr)) << ply.GetError();
            ASSERT_TRUE(Read(eReader::Tinyply, viaGeneral, general));
            EXPECT_EQ(PositionsOf(viaCommon), PositionsOf(viaGeneral));
            EXPECT_EQ(TrianglesOf(viaCommon), TrianglesOf(viaGeneral));
            // Comparing the two meshes alone would also pass if both had lost their faces; this
            // bound of 32 triangles rules that out.
            EXPECT_GE(viaCommon.GetTriangleCount(), grid.faces.size());
            for (unsigned i = 0; i < viaCommon.GetVertexCount(); ++i)
            {
                const tVertex<float>& a = *viaCommon.GetVertex(i);
                const tVertex<float>& b = *viaGeneral.GetVertex(i);
                // Normals are compared for exact equality, which holds only if both paths end with
                // the same vertices and the same triangles.
                ASSERT_EQ((std::array<float, 3>{a.nx, a.ny, a.nz}), (std::array<float, 3>{b.nx, b.ny, b.nz})) << i;
            }
        }
}

TEST(PLYImport, DoublePositionsRoundToTheNearestFloat)
{
    stPlySpec s;
    s.doubles = true;
    s.encoding = ePlyEncoding::LittleEndian;
    // Neither 0.1 nor 1/3 has an exact binary form, so their doubles have to be rounded, and 1e-30
    // shows that a very small value is not flushed to zero.
    s.vertices = {{0.1, 1.0 / 3.0, 1e-30}, {1, 0, 0}, {0, 1, 0}};
    s.faces = {{0, 1, 2}};
    cScratchFolder folder;
    const auto path = folder.Write("d.ply", MakePly(s));
    for (eReader reader : {eReader::Tinyply, eReader::Direct})
    {
        cMesh mesh;
        ASSERT_TRUE(Read(reader, mesh, path));
        EXPECT_EQ(PositionsOf(mesh)[0], (std::array<float, 3>{0.1f, float(1.0 / 3.0), 1e-30f}));
    }
}

// Polygons become fans, strips become triangles, point sets follow each reader's rule.
TEST(PLYImport, FansStripsAndPoints)
{
    // Vertices 0 to 4 form a zigzag that suits a strip, and 5 to 7 form a separate triangle for
    // the part behind a strip break.
    const std::vector<std::array<double, 3>> eight = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                      {0, 2, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    struct stCase
    {
        const char* name;
        stPlySpec spec;
        std::vector<tTriple> triangles;
        // Success is stated per reader because the two do not accept the same files; the triangles
        // are compared only where the read succeeds.
        bool tinyplyReads;
        bool directReads;
    };
    auto make = [&](ePlyEncoding e, std::vector<std::vector<std::int64_t>> faces, std::string element = "face") {
        stPlySpec s;
        s.encoding = e;
        s.vertices = eight;
        s.faces = std::move(faces);
        s.faceElement = std::move(element);
        return s;
    };
    // Every second triangle of a strip has its winding swapped to keep the orientation: 0 1 2 3 4
    // gives 0 1 2, then 1 3 2, then 2 3 4. An index of -1 ends the strip and the winding starts
    // afresh, so 0 1 2 -1 5 6 7 gives 0 1 2 and 5 6 7, with no triangle across the break.
    const std::vector<tTriple> strips = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {0, 1, 2}, {5, 6, 7}};
    // The first spec declares a face element with no entries, the second, through the empty
    // element name, has no such element at all. Only the first may be read as plain points.
    stPlySpec pointsOnly = make(ePlyEncoding::LittleEndian, {});
    stPlySpec noSecondElement = make(ePlyEncoding::LittleEndian, {}, "");
    // A fan starts at the face's first corner: 5 6 7 3 1 becomes 5 6 7, 5 7 3 and 5 3 1. Faces
    // with a repeated vertex, fewer than three corners or an index outside 0 to 7 are dropped on
    // their own, while the valid faces around them stay. A second face over the same three
    // vertices is kept.
    const stCase cases[] = {
        {"binary quad", make(ePlyEncoding::LittleEndian, {{0, 1, 3, 2}}), {{0, 1, 3}, {0, 3, 2}}, true, true},
        {"ascii quad", make(ePlyEncoding::Ascii, {{0, 1, 3, 2}}), {{0, 1, 3}, {0, 3, 2}}, true, true},
        {"mixed corner counts",
         make(ePlyEncoding::LittleEndian, {{0, 1, 2}, {1, 3, 4, 2}, {5, 6, 7, 3, 1}, {0, 1, 2}}),
         {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {5, 6, 7}, {5, 7, 3}, {5, 3, 1}, {0, 1, 2}},
         true,
         true},
        {"binary strips", make(ePlyEncoding::LittleEndian, {{0, 1, 2, 3, 4}, {0, 1, 2, -1, 5, 6, 7}}, "tristrips"),
         strips, true, true},
        {"ascii strips", make(ePlyEncoding::Ascii, {{0, 1, 2, 3, 4}, {0, 1, 2, -1, 5, 6, 7}}, "tristrips"), strips,
         true, false},
        {"face naming a vertex twice",
         make(ePlyEncoding::LittleEndian, {{0, 0, 1}, {1, 3, 2}}),
         {{1, 3, 2}},
         true,
         true},
        {"index beyond the vertices",
         make(ePlyEncoding::LittleEndian, {{0, 1, 8}, {1, 3, 2}, {0, -1, 2}}),
         {{1, 3, 2}},
         true,
         true},
        {"ascii index beyond the vertices",
         make(ePlyEncoding::Ascii, {{0, 1, 99}, {1, 3, 2}, {0, -1, 2}}),
         {{1, 3, 2}},
         true,
         true},
        {"ascii short faces skipped", make(ePlyEncoding::Ascii, {{0, 1}, {1, 3, 2}}), {{1, 3, 2}}, true, true},
        {"face count 0: points only", pointsOnly, {}, true, true},
        {"no second element", noSecondElement, {}, false, false},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
        for (eReader reader : {eReader::Tinyply, eReader::Direct})
        {
            SCOPED_TRACE(testing::Message() << c.name << (reader == eReader::Tinyply ? " tinyply" : " direct"));
            cMesh mesh;
            const bool read = Read(reader, mesh, folder.Write("case.ply", MakePly(c.spec)));
            ASSERT_EQ(read, reader == eReader::Tinyply ? c.tinyplyReads : c.directReads);
            if (!read)
                continue;
            // All eight vertices stay, also those that no triangle uses.
            EXPECT_EQ(mesh.GetVertexCount(), 8u);
            EXPECT_EQ(TrianglesOf(mesh), c.triangles);
            // The box has to be valid for the points-only file too, where there are no triangles
            // to derive it from.
            EXPECT_TRUE(mesh.IsBoundingBoxValid());
        }
}

// Faces over an empty vertex element make nothing: the direct reader refuses the file as it refuses
// one without faces, rather than answering an empty mesh as read.
// Both readers, every encoding either reads: a vertex that cannot be placed goes with the faces
// over it, and a file with no finite vertex is refused with a reason.
TEST(PLYImport, NonFiniteVerticesAreDroppedWithTheirFaces)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    stPlySpec spec;
    // Vertex 3 has a NaN and vertex 4 an infinity. The second and third face each use one of them,
    // so only the first face and vertices 0 to 2 may remain.
    spec.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {nan, 1, 0}, {1, 1, inf}};
    spec.faces = {{0, 1, 2}, {1, 3, 2}, {1, 4, 2}};
    stPlySpec points = spec;
    points.faces.clear();
    stPlySpec nothing;
    // Each vertex has just one bad coordinate, each time on a different axis, so the check must
    // look at x, y and z and not only at one of them.
    nothing.vertices = {{nan, 0, 0}, {0, -inf, 0}, {0, 0, nan}};
    nothing.faces = {{0, 1, 2}};
    cScratchFolder folder;
    for (ePlyEncoding encoding : {ePlyEncoding::Ascii, ePlyEncoding::LittleEndian})
        for (bool doubles : {false, true})
            for (eReader reader : {eReader::Tinyply, eReader::Direct})
            {
                SCOPED_TRACE(testing::Message()
                             << "encoding " << int(encoding) << " doubles " << doubles << " reader " << int(reader));
                for (stPlySpec* s : {&spec, &points, &nothing})
                {
                    s->encoding = encoding;
                    s->doubles = doubles;
                }
                cMesh mesh;
                ASSERT_TRUE(Read(reader, mesh, folder.Write("nan.ply", MakePly(spec))));
                EXPECT_EQ(PositionsOf(mesh), (std::vector<std::array<float, 3>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
                EXPECT_EQ(TrianglesOf(mesh), (std::vector<tTriple>{{0, 1, 2}}));
                // The infinite z of vertex 4 would show up here if the box were computed before
                // the vertex was dropped.
                EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.z, 0.0f);
                if (reader == eReader::Direct)
                {
                    cMesh cloud;
                    ASSERT_TRUE(Read(reader, cloud, folder.Write("points.ply", MakePly(points))));
                    EXPECT_EQ(cloud.GetVertexCount(), 3u);
                }
                cMesh refused;
                EXPECT_FALSE(Read(reader, refused, folder.Write("allnan.ply", MakePly(nothing))));
                // Read returns no reason, so the refused file is read a second time through an
                // object whose error text can be queried. For the direct path that means Open
                // followed by ReadMesh, and the test accepts a refusal by either.
                cPLYFile ply;
                if (reader == eReader::Tinyply)
                    EXPECT_FALSE(ply.ImportPLYFile(&refused, folder.Path("allnan.ply").wstring().c_str(), nullptr));
                else
                    EXPECT_FALSE(ply.Open(folder.Path("allnan.ply").wstring().c_str()) &&
                                 ply.ReadMesh(&refused, nullptr));
                EXPECT_NE(ply.GetError().find("finite"), std::string::npos) << ply.GetError();
            }
}

TEST(PLYImport, DirectReaderRefusesFacesWithoutVertices)
{
    cScratchFolder folder;
    for (ePlyEncoding encoding : {ePlyEncoding::Ascii, ePlyEncoding::LittleEndian})
    {
        SCOPED_TRACE(int(encoding));
        // No vertices are added, so the header declares zero of them while two faces still follow.
        stPlySpec spec;
        spec.encoding = encoding;
        spec.faces = {{0, 1, 2}, {1, 2, 3}};
        cMesh mesh;
        EXPECT_FALSE(Read(eReader::Direct, mesh, folder.Write("faces.ply", MakePly(spec))));
    }
}

TEST(PLYImport, DirectReaderPointsAndHeaderFields)
{
    // A 3 x 3 grid gives the 9 vertices and 2 * 2 * 2 = 8 faces expected below.
    stPlySpec s = WavyGrid(3);
    s.encoding = ePlyEncoding::LittleEndian;
    s.doubles = true;
    s.extras = true;
    // A two-byte count in front of each index list, where other tests use one byte, has to show up
    // in GetListCountSize.
    s.countType = "ushort";
    cScratchFolder folder;
    const auto path = folder.Write("p.ply", MakePly(s));
    cPLYFile ply;
    ASSERT_TRUE(ply.Open(path.wstring().c_str()));
    EXPECT_TRUE(ply.IsBinary());
    EXPECT_EQ(ply.GetVertexCount(), 9u);
    EXPECT_EQ(ply.GetCoordinateSize(), 8u);
    // Bytes per vertex other than x, y and z are only counted, so that the reader can step over
    // them to the next vertex.
    EXPECT_EQ(ply.GetExtraVertexBytes(), 15u);
    EXPECT_EQ(ply.GetFaceCount(), 8u);
    EXPECT_EQ(ply.GetListCountSize(), 2u);
    EXPECT_EQ(ply.GetIndexSize(), 4u);
    EXPECT_EQ(ply.GetExtraFaceBytes(), 1u);
    EXPECT_TRUE(ply.HasFaces());
    // Open has parsed the header only; ReadPoints goes on with the same open file and needs no
    // second Open.
    cPointCloud points;
    ASSERT_TRUE(ply.ReadPoints(&points));
    EXPECT_EQ(points.GetVertexCount(), 9u);
    // The largest y belongs to j = 2, that is 2 / 3. It was stored as a double, hence the
    // comparison with the narrowed value.
    EXPECT_FLOAT_EQ(points.GetBoundingBox().max.y, float(2 / 3.0));
    EXPECT_FALSE(ply.ReadPoints(&points)); // the file is closed after a read
}

// Header lines the direct reader accepts and refuses; tinyply reads what is valid PLY.
TEST(PLYImport, DirectReaderHeaderRules)
{
    const std::string body = "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";
    // Puts head in front of the vertex element and tail behind the face element. The body stays
    // the same, so an element added through tail must have a count of 0 or the data would no
    // longer match the header.
    auto file = [&](const std::string& head, const std::string& tail = "") {
        return head + "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n" +
               "element face 1\nproperty list uchar int vertex_indices\n" + tail + "end_header\n" + body;
    };
    // Keywords match in any case and a CR before the line end is tolerated. The first line needs
    // only to begin with ply, so ply2 passes and plx does not. Between the format line and the
    // vertex element a comment is allowed but obj_info is not. Integer coordinates and 16-bit
    // indices are valid PLY that this reader does not support.
    struct stCase
    {
        const char* name;
        std::string text;
        bool direct;
    } cases[] = {
        {"plain", file("ply\nformat ascii 1.0\n"), true},
        {"capitals and CR LF", file("PLY\r\nFORMAT ASCII 1.0\r\nCOMMENT x\r\n"), true},
        {"first line after ply", file("ply2\nformat ascii 1.0\n"), true},
        {"first line before ply", file("plx\nformat ascii 1.0\n"), false},
        {"big-endian", file("ply\nformat binary_big_endian 1.0\n"), false},
        {"no version", file("ply\nformat ascii\n"), false},
        {"third element", file("ply\nformat ascii 1.0\n", "element edge 0\nproperty int a\n"), true},
        {"unknown face property type", file("ply\nformat ascii 1.0\n", "property quad q\n"), false},
        {"line after element vertex before it", file("ply\nformat ascii 1.0\nobj_info scanner 1\n"), false},
        {"over-long word", file("ply\nformat ascii 1.0\ncomment " + std::string(400, 'w') + "\n"), true},
        {"integer coordinates",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty int x\nproperty int y\nproperty int z\n"
         "element face 1\nproperty list uchar int vertex_indices\nend_header\n" +
             body,
         false},
        {"16-bit indices",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face 1\nproperty list uchar short vertex_indices\nend_header\n" +
             body,
         false},
        {"no end_header", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n", false},
        {"empty file", "", false},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = folder.Write("h.ply", c.text);
        cPLYFile ply;
        EXPECT_EQ(ply.Open(path.wstring().c_str()), c.direct) << ply.GetError();
        if (!c.direct)
        {
            // A refused header must give a reason and leave no half-read state: several of these
            // files declare three vertices before the offending line, yet the count has to be 0
            // again.
            EXPECT_FALSE(ply.GetError().empty());
            EXPECT_EQ(ply.GetVertexCount(), 0u);
            EXPECT_EQ(ply.GetFormat(), cPLYFile::FormatNone);
            continue;
        }
        // An accepted header is not enough; the body must also be found at the right place, with
        // exactly one triangle read from it.
        cMesh mesh;
        ASSERT_TRUE(ply.ReadMesh(&mesh, nullptr)) << ply.GetError();
        EXPECT_EQ(mesh.GetTriangleCount(), 1u);
    }
}

// Counts and lists that claim more than the file holds fail cleanly in both readers, and the
// mesh's memory is never mapped for counts the file cannot hold.
TEST(PLYImport, TruncatedAndHostileFilesFail)
{
    // The grid has 16 vertices and 18 faces. Each damaged file below starts from it and changes
    // one claim or cuts the data.
    stPlySpec s = WavyGrid(4);
    s.encoding = ePlyEncoding::LittleEndian;
    std::string whole = MakePly(s);
    stPlySpec hugeVertices = s;
    // This count still fits in 32 unsigned bits, so it cannot be caught as a number that is too
    // large to parse; it has to be compared with the size of the file.
    hugeVertices.vertexCount = 4000000000;
    stPlySpec hugeFaces = s;
    hugeFaces.faceCount = 4000000000;
    stPlySpec manyVertices = s;
    // At 12 bytes each this is 600 MB, which many machines would grant. A reader that allocated
    // first and noticed the shortage later would not fail in the allocation, which is why the
    // capacity is checked below.
    manyVertices.vertexCount = 50000000;
    stPlySpec manyFaces = s;
    manyFaces.faceCount = 50000000;
    stPlySpec longList = s;
    longList.countType = "uint";
    // The added face is the last 16 bytes of the file, a 4-byte count and three 4-byte indices.
    // Overwriting the first four of them therefore changes only its count, to 0x7FFFFFFF in
    // little-endian order.
    longList.faces.push_back({0, 1, 2});
    std::string longListText = MakePly(longList);
    longListText.replace(longListText.size() - 16, 4, std::string("\xff\xff\xff\x7f", 4)); // last count huge
    struct stCase
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut in the faces", whole.substr(0, whole.size() - 7)},
        {"cut in the vertices", whole.substr(0, whole.find("end_header") + 30)},
        {"vertex count beyond the file", MakePly(hugeVertices)},
        {"face count beyond the file", MakePly(hugeFaces)},
        {"vertex count that memory could hold", MakePly(manyVertices)},
        {"face count that memory could hold", MakePly(manyFaces)},
        {"list longer than the file", longListText},
    };
    cScratchFolder folder;
    for (const stCase& c : cases)
        for (eReader reader : {eReader::Tinyply, eReader::Direct})
        {
            SCOPED_TRACE(testing::Message() << c.name << (reader == eReader::Tinyply ? " tinyply" : " direct"));
            cMesh mesh;
            EXPECT_FALSE(Read(reader, mesh, folder.Write("t.ply", c.text)));
            // A read that fails midway must not leave the triangles it had already added.
            EXPECT_EQ(mesh.GetTriangleCount(), 0u);
            // One chunk is the most that may be reserved. More would mean that space was set aside
            // for the header's count before it was checked against the file.
            EXPECT_LE(cArrayTriangleContainer::AsArray(mesh.GetTriangleContainer())->GetCapacity(),
                      cArrayTriangleContainer::RecordsPerChunk);
        }
    cMesh mesh;
    cPLYFile ply;
    EXPECT_FALSE(ply.ImportPLYFile(&mesh, folder.Path("missing.ply").wstring().c_str(), nullptr));
    EXPECT_FALSE(ply.GetError().empty());
    EXPECT_FALSE(ReadPLYFile(&mesh, folder.Path("missing.ply").wstring().c_str(), nullptr));
    EXPECT_FALSE(ReadPLYFile(&mesh, folder.Folder().wstring().c_str(), nullptr));
}

TEST(PLYImport, DirectReaderCancelClearsTheMesh)
{
    stPlySpec s = WavyGrid(5);
    cScratchFolder folder;
    // The text and binary bodies are both tried, since each must poll for a cancel and clear the
    // mesh afterwards.
    for (ePlyEncoding e : {ePlyEncoding::Ascii, ePlyEncoding::LittleEndian})
    {
        s.encoding = e;
        cCancellingProgress cancel;
        cMesh mesh;
        EXPECT_FALSE(Read(eReader::Direct, mesh, folder.Write("c.ply", MakePly(s)), &cancel));
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
        EXPECT_EQ(mesh.GetTriangleCount(), 0u);
    }
}

TEST(PLYImport, ReadPLYLineAlwaysTerminates)
{
    cScratchFolder folder;
    const auto path = folder.Write("lines.txt", "short\r\n" + std::string(40, 'x') + "\nnext\nlast");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Small on purpose: 16 bytes hold 15 characters and the terminator, less than the 40-character
    // line.
    char line[16];
    ASSERT_TRUE(ReadPLYLine(file, line, sizeof line));
    // Only the line feed is removed; the CR stays and is left to the caller.
    EXPECT_STREQ(line, "short\r");
    ASSERT_TRUE(ReadPLYLine(file, line, sizeof line));
    EXPECT_EQ(std::string(line), std::string(15, 'x')); // the rest of the long line is skipped
    ASSERT_TRUE(ReadPLYLine(file, line, sizeof line));
    // The next call starts at a new line, not in the 25 characters that did not fit.
    EXPECT_STREQ(line, "next");
    ASSERT_TRUE(ReadPLYLine(file, line, sizeof line));
    // The last line counts although no line end follows it; only the call after it reports the end
    // of the file.
    EXPECT_STREQ(line, "last");
    EXPECT_FALSE(ReadPLYLine(file, line, sizeof line));
    // A buffer of size 0 has no room even for the terminator, so the call has to return false.
    EXPECT_FALSE(ReadPLYLine(file, line, 0));
    std::fclose(file);
}

TEST(PLYExport, WritesBinaryLittleEndianAndReadsBack)
{
    stPlySpec s = WavyGrid(5);
    cScratchFolder folder;
    cMesh mesh;
    ASSERT_TRUE(Read(eReader::Tinyply, mesh, folder.Write("in.ply", MakePly(s))));
    cPLYFile ply;
    // The scale is applied to the positions on writing. The mesh in memory stays as it is, and the
    // check further down compares the file with its unscaled values.
    ply.SetScale(2.0f);
    const auto out = folder.Path("out.ply");
    ASSERT_TRUE(ply.ExportPLYFile(&mesh, out.wstring().c_str())) << ply.GetError();
    const std::string bytes = ReadAll(out);
    // The search is limited to the header, since the bytes behind end_header are binary.
    const std::string header = bytes.substr(0, bytes.find("end_header"));
    EXPECT_NE(header.find("format binary_little_endian 1.0"), std::string::npos);
    EXPECT_NE(header.find("comment exported from ZYLDOR"), std::string::npos);
    EXPECT_NE(header.find("property float nx"), std::string::npos);
    EXPECT_NE(header.find("property list uchar uint vertex_indices"), std::string::npos);

    cMesh back;
    // Read back with the direct reader, although the mesh came in through tinyply, so the exported
    // file has to suit a reader that supports only part of the format.
    ASSERT_TRUE(Read(eReader::Direct, back, out));
    ASSERT_EQ(back.GetVertexCount(), mesh.GetVertexCount());
    EXPECT_EQ(TrianglesOf(back), TrianglesOf(mesh));
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_EQ(back.GetVertex(i)->y, mesh.GetVertex(i)->y * 2.0f);
    // The file holds the mesh's own normals.
    cPLYFile normals;
    ASSERT_TRUE(normals.Open(out.wstring().c_str()));
    // Three floats for nx, ny and nz are 12 bytes, and nothing else is written per vertex beside
    // the position.
    EXPECT_EQ(normals.GetExtraVertexBytes(), 12u);
}

TEST(PLYExport, SeveralMeshesAndEmptyOnes)
{
    cMesh a, b, points;
    // The two meshes are identical and lie on top of each other, which would expose any merging of
    // equal vertices across meshes.
    for (cMesh* m : {&a, &b})
    {
        for (const auto& v : kSquare)
            m->AddVertex(v[0], v[1], v[2], false, 1e-5f);
        m->AddTriangle(0u, 1u, 2u);
        m->AddTriangle(0u, 2u, 3u);
        m->FinishMesh(true);
    }
    points.AddVertex(1.0f, 2.0f, 3.0f, false, 1e-5f);
    points.FinishMesh(true);
    cScratchFolder folder;
    const auto both = folder.Path("both.ply");
    ASSERT_TRUE(cPLYFile().ExportPLYMeshes({&a, &b}, both.wstring().c_str()));
    cMesh back;
    ASSERT_TRUE(Read(eReader::Tinyply, back, both));
    EXPECT_EQ(back.GetVertexCount(), 8u);
    // The indices of the second mesh are shifted by the four vertices of the first: 0 1 2 becomes
    // 4 5 6 and 0 2 3 becomes 4 6 7.
    EXPECT_EQ(TrianglesOf(back), (std::vector<tTriple>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}));

    const auto none = folder.Path("none.ply");
    // A mesh without triangles still gets a face element, with count 0. The import tests above
    // read such a file as points but refuse one that has no second element.
    ASSERT_TRUE(ExportPLYFile(&points, none.wstring().c_str()));
    EXPECT_NE(ReadAll(none).find("element face 0\n"), std::string::npos);

    // A target that cannot be created fails and leaves nothing behind.
    EXPECT_FALSE(ExportPLYFile(&a, folder.Path("no/such/folder/x.ply").wstring().c_str()));
}
