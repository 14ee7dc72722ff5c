/*
 * Checks the STL writers against exact bytes and against the importer. Small meshes are built in
 * memory, written to a scratch folder in binary or ASCII form, then compared byte by byte or read
 * back and compared corner by corner. The later tests cover what a writer leaves on disk: a
 * cancelled export must keep the old target and no temporary file, and hidden facets count or not
 * depending on the skip setting.
 */
#include <array>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "tests/fileformats3d/stltestfiles.h"
#include "tests/support/deadprocess.h"

namespace
{

// A finished mesh over the given points and triangles.
void BuildMesh(cMesh& mesh, const std::vector<std::array<float, 3>>& points,
               const std::vector<std::array<unsigned, 3>>& triangles)
{
    // Triangles name their corners by index in the order the points are added here, so points go
    // in first and in list order.
    for (const auto& p : points)
        mesh.AddVertex(p[0], p[1], p[2], false, 1e-5f);
    // A failed ASSERT returns from this helper alone: FinishMesh is then skipped, but the calling
    // test carries on with the unfinished mesh.
    for (const auto& t : triangles)
        ASSERT_NE(mesh.AddTriangle(t[0], t[1], t[2]), nullptr);
    mesh.FinishMesh(true);
}

// A closed tetrahedron whose coordinates print exactly with three decimals.
void Tetrahedron(cMesh& mesh)
{
    // Every edge is walked once in each direction, for example 2 to 1 in the first triangle and 1
    // to 2 in the third. That makes the surface closed, which the round trip relies on when it
    // expects no boundary loops.
    BuildMesh(mesh, {{0, 0, 0}, {2.5f, 0, 0}, {0, 1.25f, 0}, {0, 0, -0.125f}},
              {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
}

float FloatAt(const std::string& bytes, size_t offset)
{
    // Copying the four bytes avoids the alignment and aliasing rules a pointer cast would break.
    // The value is taken in the host's byte order.
    float v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class cCancelAtOnce : public cProcProgressNull
{
public:
    // Cancels from the first poll, so an export given this object cannot run to its end.
    int Poll() override { return PollCancelled; }
};

} // namespace

TEST(STLExport, BinaryLayout)
{
    cMesh mesh;
    BuildMesh(mesh, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2}});
    cScratchFolder folder;
    const auto path = folder.Path("one.stl");
    cSTLFile stl;
    stl.SetScale(10.0f);
    ASSERT_TRUE(stl.ExportSTLFile(&mesh, path.wstring().c_str(), true, nullptr)) << stl.GetError();
    const std::string bytes = ReadAll(path);
    // 84 bytes are the 80-byte header and the 4-byte facet count; a facet takes 50, being twelve
    // floats (48 bytes) and a two-byte attribute.
    ASSERT_EQ(bytes.size(), 84u + 50u);
    EXPECT_EQ(bytes.substr(0, 8), "STL_File");
    EXPECT_EQ(bytes.substr(8, 72), std::string(72, '\0'));
    uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    EXPECT_EQ(count, 1u);
    const float expected[12] = {0, 0, 1, 0, 0, 0, 20, 0, 0, 0, 20, 0}; // unit face normal, scaled corners
    // The floats start at 84, right after the count. The last one is at 84 + 4 * 11 = 128 and ends
    // at 132, where the attribute bytes begin.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(FloatAt(bytes, 84 + 4 * i), expected[i]) << i;
    EXPECT_EQ(bytes.substr(132, 2), "\x20\x20");
}

TEST(STLExport, AsciiLayout)
{
    cMesh mesh;
    // Scaled by 1000, 0.001 prints as 1.000 and 0.0125 as 12.500. Without the scale, three
    // decimals could not hold 0.0125.
    BuildMesh(mesh, {{0.001f, 0, 0.0125f}, {0.002f, 0, 0.0125f}, {0.001f, 0.001f, 0.0125f}}, {{0, 1, 2}});
    cScratchFolder folder;
    const auto path = folder.Path("one.stl");
    cSTLFile stl;
    stl.SetScale(1000.0f);
    ASSERT_TRUE(stl.ExportSTLFile(&mesh, path.wstring().c_str(), false, nullptr)) << stl.GetError();
    // The whole text is compared, so the CRLF line ends, the tabs and the missing line end after
    // the last line are all part of the expected layout.
    EXPECT_EQ(ReadAll(path), "solid unnamed\r\n"
                             "\tfacet normal 0.000 0.000 1.000\r\n"
                             "\t\touter loop\r\n"
                             "\t\t\tvertex 1.000 0.000 12.500\r\n"
                             "\t\t\tvertex 2.000 0.000 12.500\r\n"
                             "\t\t\tvertex 1.000 1.000 12.500\r\n"
                             "\t\tendloop\r\n"
                             "\tendfacet\r\n"
                             "endsolid unnamed");
}

TEST(STLExport, EmptyAndHiddenMeshes)
{
    cScratchFolder folder;
    cSTLFile stl;
    cMesh empty;
    ASSERT_TRUE(stl.WriteBinarySTL(&empty, folder.Path("e.stl").wstring().c_str(), nullptr));
    // 8 name bytes and 76 zeros make 84: the zeros cover the other 72 header bytes and a facet
    // count of 0.
    EXPECT_EQ(ReadAll(folder.Path("e.stl")), "STL_File" + std::string(76, '\0'));
    ASSERT_TRUE(stl.WriteASCIISTL(&empty, folder.Path("e.txt").wstring().c_str(), nullptr));
    EXPECT_EQ(ReadAll(folder.Path("e.txt")), "solid unnamed\r\nendsolid unnamed");
    // Unlike the two writers above, the iterator writer treats an empty mesh as a failure, and it
    // must not leave a file behind.
    EXPECT_FALSE(stl.WriteBinarySTLFromIterator(&empty, folder.Path("i.stl").wstring().c_str(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder.Path("i.stl")));

    cMesh mesh;
    Tetrahedron(mesh);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    stl.SetSkipHidden(true);
    ASSERT_TRUE(stl.WriteBinarySTL(&mesh, folder.Path("h.stl").wstring().c_str(), nullptr));
    // With all four facets hidden and skipped, just the header and a zero count remain; with
    // skipping off, the same mesh gives 84 + 200 = 284 bytes.
    EXPECT_EQ(ReadAll(folder.Path("h.stl")).size(), 84u);
    stl.SetSkipHidden(false);
    ASSERT_TRUE(stl.WriteBinarySTL(&mesh, folder.Path("h.stl").wstring().c_str(), nullptr));
    EXPECT_EQ(ReadAll(folder.Path("h.stl")).size(), 84u + 4 * 50u);
}

// Import of an export is the same mesh, in both forms and through every binary writer.
TEST(STLExport, RoundTrip)
{
    cMesh mesh;
    Tetrahedron(mesh);
    cScratchFolder folder;
    struct stCase
    {
        const char* name;
        std::function<bool(cSTLFile&, const std::wstring&)> write;
    } cases[] = {
        {"binary",
         [&](cSTLFile& s, const std::wstring& p) { return s.ExportSTLFile(&mesh, p.c_str(), true, nullptr); }},
        {"ascii",
         [&](cSTLFile& s, const std::wstring& p) { return s.ExportSTLFile(&mesh, p.c_str(), false, nullptr); }},
        {"meshes", [&](cSTLFile& s,
                       const std::wstring& p) { return s.WriteBinarySTLMeshes({&mesh}, p.c_str(), false, nullptr); }},
        {"iterator",
         [&](cSTLFile& s, const std::wstring& p) { return s.WriteBinarySTLFromIterator(&mesh, p.c_str(), nullptr); }},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case name serves as the file name and has no extension, so the importer has to tell
        // the form without one.
        const std::wstring path = folder.Path(c.name).wstring();
        cSTLFile stl;
        ASSERT_TRUE(c.write(stl, path)) << stl.GetError();
        cMesh back;
        ASSERT_TRUE(stl.ImportSTLFile(&back, path.c_str(), nullptr)) << stl.GetError();
        ASSERT_EQ(back.GetTriangleCount(), mesh.GetTriangleCount());
        EXPECT_EQ(back.GetVertexCount(), mesh.GetVertexCount());
        std::vector<tPolyline<tVertex<float>>> loops;
        // No boundary loops means the corners were welded again on import and the surface closed
        // up; unwelded facets would each have open edges.
        EXPECT_EQ(back.GetBoundaryPolylines(loops, false), 0u);
        for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
            for (int k = 0; k < 3; ++k)
            {
                // Triangles are paired by index and corners by position, so the order of facets
                // and of their corners must survive too. Exact float equality holds in the ASCII
                // case because three decimals lose nothing of these coordinates.
                const tVertex<float>* a = mesh.GetTriangle(i)->corners[k];
                const tVertex<float>* b = back.GetTriangle(i)->corners[k];
                EXPECT_TRUE(a->x == b->x && a->y == b->y && a->z == b->z) << i << " " << k;
            }
    }
}

TEST(STLExport, FailureKeepsTheTarget)
{
    cMesh mesh;
    Tetrahedron(mesh);
    cScratchFolder folder;
    const auto path = folder.Write("kept.stl", "previous contents");
    // A writer killed part-way left its temporary file; the next write to the target clears it.
    folder.Write("kept.stl.tmp-" + std::to_string(DeadProcessId()), "half a file");
    cSTLFile stl;
    cCancelAtOnce cancel;
    EXPECT_FALSE(stl.ExportSTLFile(&mesh, path.wstring().c_str(), true, &cancel));
    EXPECT_EQ(stl.GetError(), "cancelled");
    EXPECT_FALSE(stl.ExportSTLFile(&mesh, path.wstring().c_str(), false, &cancel));
    EXPECT_EQ(ReadAll(path), "previous contents");
    // One entry, the target itself, shows that both the dead process's temporary file and those of
    // the two cancelled exports are gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Folder()), {}), 1); // no leftovers

    // Missing parent folders are not created; the export fails with a message instead.
    EXPECT_FALSE(stl.ExportSTLFile(&mesh, folder.Path("no/such/folder.stl").wstring().c_str(), true, nullptr));
    EXPECT_NE(stl.GetError().find("cannot be created"), std::string::npos);
    EXPECT_FALSE(stl.ExportSTLFile(nullptr, path.wstring().c_str(), true, nullptr));
}

TEST(STLExport, SeveralMeshesInOneFile)
{
    cMesh a, b;
    Tetrahedron(a);
    BuildMesh(b, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}});
    // The single facet of b is hidden, so b adds one facet to the file when hidden ones are
    // written and none when they are skipped.
    b.GetTriangle(0)->flags |= cMeshTriangle::FlagHidden;
    cScratchFolder folder;
    cSTLFile stl;
    // Both passes write to the same path, so the second must replace the longer first file: 5
    // facets and 334 bytes become 4 facets and 284 bytes.
    for (bool skip : {false, true})
    {
        const auto path = folder.Path("both.stl");
        ASSERT_TRUE(stl.WriteBinarySTLMeshes({&a, &b}, path.wstring().c_str(), skip, nullptr));
        const std::string bytes = ReadAll(path);
        uint32_t count;
        std::memcpy(&count, bytes.data() + 80, 4);
        EXPECT_EQ(count, skip ? 4u : 5u);
        EXPECT_EQ(bytes.size(), 84u + 50u * count);
    }
}
