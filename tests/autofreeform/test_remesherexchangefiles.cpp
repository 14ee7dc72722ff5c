/*
 * Checks the PLY file written for a remesher, the OBJ result read back, and the choice of the
 * result's name. Input files are compared with a header and payload assembled here, so a change of
 * layout shows at once. Results are read into a cage that holds an old quad or none, and the
 * counts left tell what was kept. The OBJ reader drops the old contents even when it then answers
 * false.
 */
#include <filesystem>
#include <gtest/gtest.h>

#include "autofreeform/exchange/remesherexchangefiles.h"
#include "autofreeform/runner/cremesherworkfolder.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "testfiles.h"

namespace
{
// Two triangles over the square (0,0)-(1,1) in thousandths, sharing the diagonal.
void BuildTwoTriangles(cMesh& mesh)
{
    // The first vertex has three different coordinates, so swapped axes would show in the written
    // bytes.
    mesh.AddVertex(0.001f, 0.002f, 0.003f, false, 0.0f);
    mesh.AddVertex(0.001f, 0.0f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.001f, 0.001f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.0f, 0.001f, 0.0f, false, 0.0f);
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.AddTriangle(0u, 2u, 3u);
    mesh.FinishMesh(true);
}

// The text must match byte for byte, since the binary payload begins right after its last line
// break. The layout it declares takes 12 bytes a vertex and 1 + 3 * 4 = 13 bytes a triangle.
std::string PlyHeader(int vertices, int faces)
{
    return "ply\nformat binary_little_endian 1.0\ncomment File exported by Halvenor\nelement vertex " +
           std::to_string(vertices) + "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
}

class RemesherExchangeFiles : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_Folder.IsValid()); }
    cRemesherWorkFolder m_Folder;
    cMesh m_Mesh;
};
} // namespace

TEST_F(RemesherExchangeFiles, OneSelectedTriangleIsWrittenScaledWithAnOpenBoundary)
{
    BuildTwoTriangles(m_Mesh);
    m_Mesh.GetTriangle(0)->Select();
    std::wstring path;
    bool open = false;
    ASSERT_TRUE(WriteRemesherInputPly(m_Folder.GetPath(), path, m_Mesh, true, 1000.0f, open));
    EXPECT_EQ(path, m_Folder.GetPath() + L"hvn_im_input_0.ply");
    EXPECT_TRUE(open);
    std::string expected = PlyHeader(3, 1);
    for (float v : {1.0f, 2.0f, 3.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f})
        AppendWord(expected, v);
    // Each face starts with its corner count in one byte, here 3, followed by the corners as
    // 4-byte words numbered within the file.
    expected += '\3';
    expected += Words({0, 1, 2});
    EXPECT_EQ(ReadBytes(path), expected);
    // The index words are the mesh's own again, and only the exported vertices keep the mark.
    for (unsigned i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_Mesh.GetVertex(i)->index, i);
        EXPECT_EQ((m_Mesh.GetVertex(i)->flags & tVertex<float>::FlagMark) != 0, i < 3);
    }
}

TEST_F(RemesherExchangeFiles, RegionLeavesOutHiddenTrianglesAndDeletedCorners)
{
    BuildTwoTriangles(m_Mesh);
    struct stCase
    {
        // Assigned to triangles 0 and 1 in turn. Vertex 3 is a corner of triangle 1 only, so
        // deleting it leaves triangle 0 with its three vertices.
        std::uint8_t flags0, flags1;
        std::uint32_t vertex3Flags;
        int vertices, faces;
        bool open;
    };
    const stCase cases[] = {
        {cMeshTriangle::FlagHidden, cMeshTriangle::FlagHidden, 0, 0, 0, false}, // nothing left: header only
        {0, 0, 0, 4, 2, true},                                                  // the square's rim is open
        {0, 0, tVertex<float>::FlagInvalid, 3, 1, true},                        // a deleted corner drops its face
    };
    for (const stCase& c : cases)
    {
        m_Mesh.GetTriangle(0)->flags = c.flags0;
        m_Mesh.GetTriangle(1)->flags = c.flags1;
        // Overwriting the flags also clears the mark an earlier write left on this vertex.
        // Vertices 0 to 2 keep theirs from the case before, and the counts must come out right in
        // spite of it.
        m_Mesh.GetVertex(3)->flags = c.vertex3Flags;
        std::wstring path;
        bool open = false;
        ASSERT_TRUE(WriteRemesherInputPly(m_Folder.GetPath(), path, m_Mesh, false, 1.0f, open));
        EXPECT_EQ(open, c.open);
        const std::string bytes = ReadBytes(path);
        const std::string header = PlyHeader(c.vertices, c.faces);
        EXPECT_EQ(bytes.substr(0, header.size()), header);
        // The full square gives 4 * 12 + 2 * 13 = 74 bytes after the header; the empty region
        // gives none, yet the write succeeds.
        EXPECT_EQ(bytes.size(), header.size() + 12u * c.vertices + 13u * c.faces);
    }
}

// OBJ results: what each text makes of an emptied cage.
struct stObjCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* text;
    bool read;
    // What is left in the cage after the read, refused texts included.
    unsigned vertices, faces;
};

class RemesherResultObj : public ::testing::TestWithParam<stObjCase>
{
};

TEST_P(RemesherResultObj, ReadsQuadsAndRefusesWhatIsNotOne)
{
    const stObjCase& c = GetParam();
    cRemesherWorkFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::wstring path = folder.GetPath() + L"result.obj";
    WriteBytes(path, c.text);
    ZD_SubDSurface cage;
    // This old quad appears in none of the expected counts: it must be gone whether the read
    // succeeds or not.
    cage.AddQuad(tVertex<float>(9, 9, 9), tVertex<float>(9, 8, 9), tVertex<float>(8, 8, 9), tVertex<float>(8, 9, 9),
                 0.0f);
    EXPECT_EQ(ReadRemesherResultObj(path, cage, 1.0f), c.read);
    EXPECT_EQ(cage.GetVertices().GetCount(), c.vertices);
    EXPECT_EQ(cage.GetFaces().GetCount(), c.faces);
}

// OBJ corners count from 1 and can name only vertices already read. A vertex line with two numbers
// ends the reading, so just the first vertex remains. A face that cannot be used is skipped and
// the reading goes on. In the last case edge 1-2 already has two faces, so the third is dropped,
// and vertices 7, 8 and 9 go as unused: 9 - 3 = 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemesherResultObj,
    ::testing::Values(
        stObjCase{"Quad", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", true, 4, 1},
        stObjCase{"UpperCaseCommentsNormalsAndCrLf",
                  "# result\r\nV 0 0 0\r\nv 1 0 0\r\nv 1 1 0 # x\r\nv 0 1 0\r\n"
                  "vn 0 0 1\r\nvt 0 0\r\nF 1/1/1 2/2/1 3//1 4\r\n",
                  true, 4, 1},
        stObjCase{"TwoNumbersEndTheReading", "v 0 0 0\nv 1 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", false, 1, 0},
        stObjCase{"TrianglesAndPentagonsAddNothing",
                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 2\nf 1 2 3\nf 1 2 3 4 5\n", false, 5, 0},
        stObjCase{"QuadsMeetingAtACornerOnly",
                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 1 0\nv 2 2 0\nv 1 2 0\n"
                  "f 1 2 3 4\nf 3 5 6 7\n",
                  false, 0, 0},
        stObjCase{"CornerBeyondTheVerticesReadSoFar", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3 4\nv 0 1 0\n", false, 4, 0},
        stObjCase{"RepeatedOrZeroCornerIsSkipped", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 2 4\nf 0 1 2 3\n", false,
                  4, 0},
        // A third face on one edge is refused; the reading goes on and the unused vertices go.
        stObjCase{"ThirdFaceOnAnEdgeIsDropped",
                  "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 0 0 -1\nv 1 0 -1\n"
                  "f 1 2 3 4\nf 2 1 5 6\nf 1 2 8 7\nv 5 5 5\n",
                  true, 6, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemesherResultObjGeometry, CornersAreReversedAndScaledBack)
{
    cRemesherWorkFolder folder;
    ASSERT_TRUE(folder.IsValid());
    const std::wstring path = folder.GetPath() + L"result.obj";
    // The texture and normal numbers 7 refer to nothing in this text and must be ignored. Corners
    // 1, 2, 3, 4 come out as 1, 4, 3, 2, and each coordinate is divided by 1000, so the corner at
    // (1000, 0, 0) ends up last at (1, 0, 0).
    WriteBytes(path, "v 1 2 3\nv 1000 0 0\nv 1000 1000 0\nv 0 1000 0\nf 1/7/7 2/7/7 3/7/7 4/7/7\n");
    ZD_SubDSurface cage;
    ASSERT_TRUE(ReadRemesherResultObj(path, cage, 1000.0f));
    const cSubDFace& face = *cage.GetFaces().begin();
    const auto corners = face.GetCorners();
    const float expected[4][3] = {{0.001f, 0.002f, 0.003f}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(corners[k]->m_point.x, expected[k][0]) << k;
        EXPECT_EQ(corners[k]->m_point.y, expected[k][1]) << k;
        EXPECT_EQ(corners[k]->m_point.z, expected[k][2]) << k;
    }
}

TEST_F(RemesherExchangeFiles, ResultNameIsNumberedWhenThePlainOneCannotBeCreated)
{
    std::wstring name = L"hvn_im_result.obj";
    // The name goes in and comes out through the same argument. The call also creates the file,
    // which claims the name for the run to come.
    MakeUniqueResultName(m_Folder.GetPath(), name, L"obj");
    EXPECT_EQ(name, L"hvn_im_result.obj");
    EXPECT_TRUE(std::filesystem::exists(NativePath((m_Folder.GetPath() + name).c_str())));
    // A folder of that name cannot be opened for writing.
    std::filesystem::remove(NativePath((m_Folder.GetPath() + name).c_str()));
    // A folder blocks the name for any user, even one whom file permissions would not stop. The
    // number then goes before the extension.
    std::filesystem::create_directory(NativePath((m_Folder.GetPath() + name).c_str()));
    MakeUniqueResultName(m_Folder.GetPath(), name, L"obj");
    EXPECT_EQ(name, L"hvn_im_result_0.obj");
}
