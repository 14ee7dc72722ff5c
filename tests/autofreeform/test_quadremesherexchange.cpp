/*
 * Builds small binary exchange files word by word and checks both directions of the quad
 * remesher's exchange with them: the bytes written for a mesh, and the cage read from a result.
 * Words form a chunk, and a header followed by chunks forms a file. The fixture gives each test a
 * work folder and a cage with one old quad, whose survival tells how far a read got. A malformed
 * file is refused before the cage is touched, while a well-formed one without a usable quad
 * answers false with the old quad already gone.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

#include "autofreeform/exchange/quadremesherexchange.h"
#include "autofreeform/runner/cremesherworkfolder.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "testfiles.h"

namespace
{
// Four letters and eight words make 36 bytes, the offset of the first chunk. Result files here
// leave V and F at 0 and still read, so the reader relies on the counts in the chunks.
std::string Header(std::uint32_t chunks, std::uint32_t V = 0, std::uint32_t F = 0)
{
    return "0MXE" + Words({0, chunks, V, F, 3 * F, 0, 0, 0});
}

// The 16-byte chunk header comes before the data. Its byte size is computed from count and
// elementSize, not from data, so the caller must keep them in step: 4 vertices of 12 bytes
// announce 48.
std::string Chunk(std::uint32_t id, std::uint32_t count, const std::string& data, std::uint32_t elementSize)
{
    return Words({id, std::uint32_t(count * elementSize), count, 0}) + data;
}

std::string Positions(std::initializer_list<float> values)
{
    std::string bytes;
    for (float v : values)
        AppendWord(bytes, v);
    return bytes;
}

// A result file of the given vertices (3 floats each) and faces (corner lists).
std::string ResultFile(const std::vector<float>& positions, const std::vector<std::vector<std::uint32_t>>& faces)
{
    std::string vertices, corners, starts;
    for (float v : positions)
        AppendWord(vertices, v);
    // Face starts are running totals with a leading 0, so n faces need n + 1 words: two quads give
    // 0, 4, 8, and the last entry equals the number of corners.
    std::uint32_t total = 0;
    AppendWord(starts, total);
    for (const auto& face : faces)
    {
        for (std::uint32_t c : face)
            AppendWord(corners, c);
        total += std::uint32_t(face.size());
        AppendWord(starts, total);
    }
    return Header(4) + Chunk(100, std::uint32_t(positions.size() / 3), vertices, 12) + Chunk(105, total, corners, 4) +
           Chunk(106, std::uint32_t(faces.size() + 1), starts, 4) + Chunk(99, 0, "", 0);
}

// Nine vertices: 0 to 3 form a square, 4 and 5 continue it over edge 0-1 towards positive z, 6 and
// 7 over the same edge towards negative z, and 8 belongs to no face.
const std::vector<float> TwoSquares = {0, 0, 0, 1, 0, 0, 1,  1, 0, 0,  1, 0, 0, 0,
                                       1, 1, 0, 1, 0, 0, -1, 1, 0, -1, 5, 5, 5};

class QuadRemesherExchange : public ::testing::Test
{
protected:
    // Reads bytes into a cage that already holds one face; false answers leave it as it was.
    bool Read(const std::string& bytes)
    {
        WriteBytes(m_Path, bytes);
        return ReadQuadRemesherResult(m_Path, m_Cage, 1.0f, nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        m_Cage.AddQuad(tVertex<float>(9, 9, 9), tVertex<float>(9, 8, 9), tVertex<float>(8, 8, 9),
                       tVertex<float>(8, 9, 9), 0.0f);
    }

    // Must stay declared before m_Path, whose initializer calls it: members are initialized in the
    // order of declaration.
    cRemesherWorkFolder m_Folder;
    std::wstring m_Path = m_Folder.GetPath() + L"qr_result.exm";
    ZD_SubDSurface m_Cage;
};
} // namespace

TEST_F(QuadRemesherExchange, EmptyRegionGivesAValidFileWithoutData)
{
    cMesh mesh;
    stQuadRemesherInputCounts counts;
    ASSERT_TRUE(WriteQuadRemesherInput(mesh, m_Path, false, false, 1000.0f, counts));
    EXPECT_EQ(counts.vertexCount, 0u);
    EXPECT_EQ(counts.triangleCount, 0u);
    EXPECT_EQ(counts.firstCorner, -1);
    // Without triangles the face starts still hold their leading 0, hence 4 bytes and a count of 1
    // there. The end chunk follows the three announced chunks without being counted.
    EXPECT_EQ(ReadBytes(m_Path),
              Header(3) + Words({100, 0, 0, 0, 105, 0, 0, 0, 106, 4, 1, 0, 0}) + Words({99, 0, 0, 0}));
}

TEST_F(QuadRemesherExchange, DegenerateTriangleLeavesTheFacesButNotTheVertex)
{
    cMesh mesh;
    mesh.AddVertex(0.001f, 0.002f, 0.5f, false, 0.0f);
    mesh.AddVertex(0.001f, 0.0f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.0f, 0.001f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.0f, 0.0f, 0.0f, false, 0.0f);
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.FinishMesh(true);
    // A triangle over two equal corners, as a damaged scan can hold.
    cMeshTriangle bad;
    bad.Reset();
    bad.corners[0] = mesh.GetVertex(3);
    bad.corners[1] = mesh.GetVertex(3);
    bad.corners[2] = mesh.GetVertex(1);
    mesh.GetTriangleContainer()->AddTriangle(bad);
    stQuadRemesherInputCounts counts;
    ASSERT_TRUE(WriteQuadRemesherInput(mesh, m_Path, false, false, 1000.0f, counts));
    EXPECT_EQ(counts.vertexCount, 4u);
    EXPECT_EQ(counts.triangleCount, 1u);
    EXPECT_EQ(counts.firstCorner, 0);
    EXPECT_EQ(ReadBytes(m_Path),
              Header(3, 4, 1) + Chunk(100, 4, Positions({1, 2, 500, 1, 0, 0, 0, 1, 0, 0, 0, 0}), 12) +
                  Words({105, 12, 3, 0, 0, 1, 2}) + Chunk(106, 2, Words({0, 3}), 4) + Words({99, 0, 0, 0}));
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(mesh.GetVertex(i)->index, i);
}

TEST_F(QuadRemesherExchange, SelectedRegionIsSmoothedInTheFileOnly)
{
    // A fan of four triangles round a raised centre: smoothing the copy pulls the centre down.
    cMesh mesh;
    mesh.AddVertex(0.0f, 0.0f, 1.0f, false, 0.0f);
    for (const auto& p : {tVector3f(1, 0, 0), tVector3f(0, 1, 0), tVector3f(-1, 0, 0), tVector3f(0, -1, 0)})
        mesh.AddVertex(p.x, p.y, p.z, false, 0.0f);
    for (unsigned k = 0; k < 4; ++k)
        mesh.AddTriangle(0u, 1 + k, 1 + (k + 1) % 4);
    mesh.FinishMesh(true);
    for (unsigned i = 0; i < 4; ++i)
        mesh.GetTriangle(i)->Select();
    stQuadRemesherInputCounts counts;
    ASSERT_TRUE(WriteQuadRemesherInput(mesh, m_Path, true, false, 1.0f, counts));
    float z = 0;
    // The centre is the first vertex, so its z lies behind the 36-byte header, the 16-byte chunk
    // header and the two floats of x and y. The string from ReadBytes lives until the end of this
    // statement, long enough for the copy.
    std::memcpy(&z, ReadBytes(m_Path).data() + 36 + 16 + 8, 4);
    EXPECT_LT(z, 0.5f);
    EXPECT_EQ(mesh.GetVertex(0)->z, 1.0f);
}

// Malformed results: each is refused with the cage as it was.
TEST_F(QuadRemesherExchange, MalformedResultsLeaveTheCageUntouched)
{
    const std::string quad = ResultFile({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {{0, 1, 2, 3}});
    const std::string vertices = Chunk(100, 4, Positions({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}), 12);
    const std::string corners = Chunk(105, 4, Words({0, 1, 2, 3}), 4);
    const std::string starts = Chunk(106, 2, Words({0, 4}), 4);
    // Each case spoils one thing in an otherwise readable file. Announced sizes must equal count
    // times element size: 60 bytes stand where 4 vertices take 48, and 12 where 4 corners take 16.
    // Corner 4 is just past the last of 4 vertices, start 5 just past the 4 corners. Cutting 30
    // bytes takes the 16-byte end chunk and 14 of the 24 bytes of the face starts.
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short header", quad.substr(0, 20)},
        {"no chunks", Header(0) + vertices + corners + starts},
        {"negative chunk count", Header(0xFFFFFFFF) + vertices + corners + starts},
        {"no face starts", Header(3) + vertices + corners + Chunk(99, 0, "", 0)},
        {"no vertices", Header(3) + corners + starts},
        {"no corners", Header(3) + vertices + starts},
        {"size larger than its count", Header(3) + Words({100, 60, 4, 0}) + std::string(60, '\0') + corners + starts},
        {"size smaller than its count", Header(3) + Words({105, 12, 4, 0}) + Words({0, 1, 2}) + vertices + starts},
        {"negative count", Header(3) + vertices + Words({105, 0, 0xFFFFFFFF, 0}) + starts},
        {"chunk past the end", quad.substr(0, quad.size() - 30)},
        {"chunk header past the end", Header(5) + vertices + corners + starts + "abc"},
        {"chunk twice", Header(4) + vertices + vertices + corners + starts},
        {"corner names no vertex", Header(3) + vertices + Chunk(105, 4, Words({0, 1, 2, 4}), 4) + starts},
        {"starts decrease", Header(3) + vertices + corners + Chunk(106, 3, Words({0, 4, 2}), 4)},
        {"starts past the corners", Header(3) + vertices + corners + Chunk(106, 2, Words({0, 5}), 4)},
        {"empty face starts", Header(3) + vertices + corners + Chunk(106, 0, "", 4)},
        {"NaN coordinate",
         Header(3) + Chunk(100, 4, Positions({0, 0, 0, 1, 0, 0, 1, NAN, 0, 0, 1, 0}), 12) + corners + starts},
        {"infinite coordinate",
         Header(3) + Chunk(100, 4, Positions({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, -INFINITY}), 12) + corners + starts},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(Read(c.bytes)) << c.name;
        EXPECT_EQ(m_Cage.GetFaces().GetCount(), 1u) << c.name;
        EXPECT_EQ(m_Cage.GetVertices().begin()->m_point.x, 9.0f) << c.name;
    }
    EXPECT_FALSE(ReadQuadRemesherResult(m_Folder.GetPath() + L"missing.exm", m_Cage, 1.0f, nullptr));
    // The intact file reads, so the refusals above come from the spoiled parts and not from the
    // pieces they are built of.
    EXPECT_TRUE(Read(quad));
}

TEST_F(QuadRemesherExchange, QuadsBecomeFacesWithTheWindingReversed)
{
    // The counts are those left in the cage. Two quads on edge 0-1 have 8 - 1 = 7 edges; a third
    // on that edge is dropped, and its vertices 6 and 7 go with it. With only triangles or a
    // repeated corner, all nine vertices stay and the answer is false.
    const struct
    {
        const char* name;
        std::vector<std::vector<std::uint32_t>> faces;
        bool read;
        unsigned vertices, edges, faceCount;
    } cases[] = {
        {"one quad", {{0, 1, 2, 3}}, true, 4, 4, 1},
        {"two quads on an edge", {{0, 1, 2, 3}, {1, 0, 4, 5}}, true, 6, 7, 2},
        {"third quad on an edge is dropped", {{0, 1, 2, 3}, {1, 0, 4, 5}, {0, 1, 7, 6}}, true, 6, 7, 2},
        {"triangles only", {{0, 1, 2}, {0, 2, 3}}, false, 9, 0, 0},
        {"quad over a repeated corner", {{0, 1, 1, 3}}, false, 9, 0, 0},
        // Two fans at one vertex: the repair of the pinch takes both faces.
        {"quads meeting at a corner only", {{0, 1, 2, 3}, {2, 4, 5, 6}}, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Read(ResultFile(TwoSquares, c.faces)), c.read) << c.name;
        EXPECT_EQ(m_Cage.GetVertices().GetCount(), c.vertices) << c.name;
        EXPECT_EQ(m_Cage.GetEdges().GetCount(), c.edges) << c.name;
        EXPECT_EQ(m_Cage.GetFaces().GetCount(), c.faceCount) << c.name;
    }
    ASSERT_TRUE(Read(ResultFile(TwoSquares, {{0, 1, 2, 3}})));
    const auto corners = m_Cage.GetFaces().begin()->GetCorners();
    // The file's corners 0, 1, 2, 3 lie at (0,0), (1,0), (1,1), (0,1), and the cage holds them as
    // 0, 3, 2, 1: the first corner keeps its place and the direction turns.
    const float expectedX[4] = {0, 0, 1, 1}, expectedY[4] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(corners[k]->m_point.x, expectedX[k]);
        EXPECT_EQ(corners[k]->m_point.y, expectedY[k]);
    }
    for (const cSubDEdge& e : m_Cage.GetEdges())
        EXPECT_TRUE(e.IsBoundary());
}

TEST_F(QuadRemesherExchange, EndChunkBeforeTheLastDoesNotEndTheReading)
{
    std::string bytes = ResultFile({0, 0, 0, 1000, 0, 0, 1000, 1000, 0, 0, 1000, 0}, {{0, 1, 2, 3}});
    // Move the end chunk before the face starts and announce one chunk more than there are.
    const std::string end = Words({99, 0, 0, 0});
    bytes.resize(bytes.size() - end.size());
    // The face starts take 16 bytes of header and two 4-byte words. Behind the end chunk they
    // become the last of the 4 chunks the header announces; a reader that stopped at the end chunk
    // would have no face starts and refuse the file.
    const std::size_t starts = bytes.size() - (16 + 8);
    bytes = bytes.substr(0, starts) + end + bytes.substr(starts);
    WriteBytes(m_Path, bytes);
    ASSERT_TRUE(ReadQuadRemesherResult(m_Path, m_Cage, 1000.0f, nullptr));
    EXPECT_EQ(m_Cage.GetFaces().GetCount(), 1u);
    float largest = 0;
    for (const cSubDVertex& v : m_Cage.GetVertices())
        largest = std::max(largest, v.m_point.x);
    EXPECT_EQ(largest, 1.0f);
}
