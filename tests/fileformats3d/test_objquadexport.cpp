/*
 * Writes a one-quad mesh with WriteOBJ and compares the file text with what is expected, first for
 * each combination of optional normals and texture coordinates, then for input that must be
 * refused. The same path is rewritten within a test, so each successful call must replace the
 * earlier content. A refused mesh must leave the old file as it was.
 */
#include <string>

#include <gtest/gtest.h>

#include "appkernel/fileformatslib/3d/objquadexport.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

stQuadMesh Square()
{
    stQuadMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}};
    mesh.quads = {{0, 1, 2, 3}};
    return mesh;
}

} // namespace

TEST(ObjQuadExport, FaceFormsFollowTheOptionalArrays)
{
    cScratchFolder folder;
    const std::wstring path = folder.Path("q.obj").wstring();
    stQuadMesh mesh = Square();
    ASSERT_TRUE(WriteOBJ(mesh, path.c_str()));
    const std::string plain = ReadAll(folder.Path("q.obj"));
    // Each number takes 14 characters, so the first line is 2 + 3 * 14 + 2 spaces + 1 line end =
    // 47 characters.
    EXPECT_EQ(plain.substr(0, 47), "v 0.000000000000 0.000000000000 0.000000000000\n");
    EXPECT_NE(plain.find("v 0.000000000000 1.000000000000 0.500000000000\n\nf 1 2 3 4\n"), std::string::npos);

    mesh.normals.assign(4, {0, 0, 1});
    ASSERT_TRUE(WriteOBJ(mesh, path.c_str()));
    EXPECT_NE(ReadAll(folder.Path("q.obj")).find("\nf 1//1 2//2 3//3 4//4\n"), std::string::npos);
    // The third component, 9, must not reach the file: a vt line carries two numbers.
    mesh.texCoords.assign(4, {0.5, 0.25, 9});
    ASSERT_TRUE(WriteOBJ(mesh, path.c_str()));
    const std::string full = ReadAll(folder.Path("q.obj"));
    EXPECT_NE(full.find("vt 0.500000000000 0.250000000000\n"), std::string::npos);
    EXPECT_NE(full.find("\nf 1/1/1 2/2/2 3/3/3 4/4/4\n"), std::string::npos);
    mesh.normals.clear();
    ASSERT_TRUE(WriteOBJ(mesh, path.c_str()));
    EXPECT_NE(ReadAll(folder.Path("q.obj")).find("\nf 1/1 2/2 3/3 4/4\n"), std::string::npos);

    stQuadMesh bare = Square();
    bare.quads.clear();
    ASSERT_TRUE(WriteOBJ(bare, path.c_str()));
    const std::string noFaces = ReadAll(folder.Path("q.obj"));
    // Without quads the blank line that separates vertices from faces still ends the file.
    EXPECT_EQ(noFaces.substr(noFaces.size() - 2), "\n\n");
}

TEST(ObjQuadExport, MismatchedArraysFailAndLeaveTheTarget)
{
    cScratchFolder folder;
    folder.Write("q.obj", "before");
    const std::wstring path = folder.Path("q.obj").wstring();
    for (int variant = 0; variant < 3; ++variant)
    {
        stQuadMesh mesh = Square();
        // Against four positions the variants give five texture coordinates, three normals, or a
        // quad whose index 4 is one past the last position.
        if (variant == 0)
            mesh.texCoords.assign(5, {0, 0, 0});
        else if (variant == 1)
            mesh.normals.assign(3, {0, 0, 1});
        else
            mesh.quads.push_back({0, 1, 2, 4});
        EXPECT_FALSE(WriteOBJ(mesh, path.c_str()));
        EXPECT_EQ(ReadAll(folder.Path("q.obj")), "before");
    }
    EXPECT_FALSE(WriteOBJ(Square(), folder.Path("missing/q.obj").wstring().c_str()));
}
