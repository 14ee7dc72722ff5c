/*
 * Tests the textured OBJ reader and writer, mostly by comparing exact file text, result codes and
 * the mesh that comes out. The fixture gives each test its own scratch folder; a test builds a
 * small mesh and exports it, or writes OBJ and MTL text there and loads it. The helpers build
 * meshes and images whose values differ from place to place, so swapped indexes, rows or materials
 * show up as mismatches. The last test needs no fixture and checks only how a material library is
 * found from the head of an OBJ.
 */
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appkernel/fileformatslib/3d/cobjwriter.h"
#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tests/fileformats3d/scantestmesh.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

// Hands out texture ids without a graphics device. A mesh given this manager exports with
// materials, while the same mesh without one is written with normals instead (see
// MeshesWithoutTexturesAreWrittenWithNormals).
class cNamingTextures : public ITextureManager
{
public:
    // Incremented before it is returned, so the first id is 1 and not 0.
    std::uint32_t CreateTexture(cImageBuffer*) override { return ++m_Next; }
    void DeleteTexture(std::uint32_t) override {}

private:
    std::uint32_t m_Next = 0;
};

// Fills three bytes per pixel with a pattern that depends on column, row and seed, wrapping at
// 256: seed 99 at x = 11, y = 3 gives 99 + 77 + 93 = 269, stored as 13. Neighbouring rows differ
// by 31, so a flipped image does not compare equal.
void FillImage(cImageBuffer& image, std::uint32_t w, std::uint32_t h, std::uint8_t seed)
{
    // In a void helper a failed ASSERT returns only from the helper. The calling test is marked as
    // failed but runs on.
    ASSERT_TRUE(image.Allocate(w, h, 4));
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w * 3; ++x)
            image.GetRow(y)[x] = std::uint8_t(seed + x * 7 + y * 31);
}

// Compares the three colour bytes of each pixel and ignores whatever a row holds after them, which
// FillImage leaves unset.
bool SamePixels(const cImageBuffer& a, const cImageBuffer& b)
{
    // The sizes must be compared first, since the row loop uses a's width and height to read from
    // b.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
        return false;
    for (std::uint32_t y = 0; y < a.GetHeight(); ++y)
        if (std::memcmp(a.GetRow(y), b.GetRow(y), a.GetWidth() * 3) != 0)
            return false;
    return true;
}

// Two materials over a strip of four triangles, two each, every triangle textured.
void BuildTexturedStrip(cTexturedMesh& mesh)
{
    // The vertices zigzag in pairs: 0 is (0, 0, 0), 1 is (0, 1, 0.25), 2 is (1, 0, 0.5), 3 is (1,
    // 1, 0.75). There is one texture coordinate per vertex, and no two are alike.
    for (int i = 0; i < 6; ++i)
    {
        mesh.AddVertex(float(i / 2), float(i % 2), 0.25f * float(i), false, 1e-5f);
        mesh.AddTexCoord(0.1f * float(i), 1.0f - 0.1f * float(i));
    }
    FillImage(mesh.AddMaterial(L"Front Face")->image, 5, 3, 1);
    FillImage(mesh.AddMaterial(L"Back")->image, 4, 4, 99);
    for (unsigned t = 0; t < 4; ++t)
    {
        // t / 2 gives material 0 to triangles 0 and 1, and material 1 to triangles 2 and 3.
        mesh.SetCurrentMaterialIndex(t / 2);
        const unsigned a = t, b = t + 1, c = t + 2;
        // The texture indexes run opposite to the vertices, so triangle 0 pairs vertices 0, 1, 2
        // with coordinates 2, 1, 0. Code that used the vertex number for both would be caught.
        mesh.AddTexturedTriangle(mesh.GetVertex(a), mesh.GetVertex(b), mesh.GetVertex(c), c, b, a);
    }
    mesh.Refresh();
}

class TexturedObj : public testing::Test
{
protected:
    std::wstring Write(const std::string& name, const std::string& text) const
    {
        return m_Folder.Write(name, text).wstring();
    }
    // Reads the OBJ text (with an MTL file when given) and answers the reader's result.
    int Load(cTexturedMesh& mesh, const std::string& obj, int* errorLine = nullptr)
    {
        // Each call overwrites m.obj in the scratch folder, so a material library or image that
        // the text names must be written to that folder before the call. The reader is a
        // temporary; the results stay in the caller's mesh.
        return cOBJFile(&mesh).Load(Write("m.obj", obj).c_str(), nullptr, errorLine);
    }

    // Declared before the folder, so it is constructed first and destroyed last. Images local to a
    // test body are gone before it ends.
    cGdiPlusGuard m_Gdiplus;
    cScratchFolder m_Folder;
};

const std::string kTriangleVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n";

} // namespace

TEST_F(TexturedObj, WrittenFilesReadBackWithMaterialsCoordinatesAndPixels)
{
    cNamingTextures textures; // outlives the mesh, which releases its textures when it goes
    cTexturedMesh mesh;
    BuildTexturedStrip(mesh);
    mesh.SetTextureManager(&textures);
    // The space and the second dot are deliberate: the OBJ keeps its name, while the library and
    // images get an underscore for the space and lose only the last extension.
    const std::wstring path = m_Folder.Path("my scan.rev.obj").wstring();
    ASSERT_TRUE(ExportOBJFile(&mesh, path.c_str(), nullptr));
    for (const char* name : {"my scan.rev.obj", "my_scan.rev.mtl", "my_scan.rev_0.BMP", "my_scan.rev_1.BMP"})
        EXPECT_TRUE(std::filesystem::exists(m_Folder.Path(name))) << name;
    const std::string text = ReadAll(m_Folder.Path("my scan.rev.obj"));
    // The header is compared byte for byte: 31 characters of text, CR LF, the # and CR LF make 36.
    EXPECT_EQ(text.substr(0, 36), "# Writen byexporter version 1.0\r\n#\r\n");
    EXPECT_NE(text.find("mtllib my_scan.rev.mtl\r\n"), std::string::npos);
    EXPECT_NE(text.find("v  1.000000 1.000000 0.750000\r\n"), std::string::npos);
    // OBJ numbers start at 1, so vertices 0, 1, 2 with coordinates 2, 1, 0 become 1/3 2/2 3/1. The
    // group number still starts at 0.
    EXPECT_NE(text.find("g group_0\r\nusemtl Front Face\r\nf  1/3 2/2 3/1\r\n"), std::string::npos);
    EXPECT_NE(text.find("# 4 triangles\r\n"), std::string::npos);

    cTexturedMesh back;
    ASSERT_TRUE(ImportTexturedOBJFile(&back, path.c_str(), nullptr));
    // The counts are asserted before the loops, because the loops index both meshes by them.
    ASSERT_EQ(back.GetVertexCount(), mesh.GetVertexCount());
    ASSERT_EQ(back.GetTriangleCount(), 4u);
    ASSERT_EQ(back.GetTexCoordCount(), mesh.GetTexCoordCount());
    for (std::uint32_t i = 0; i < mesh.GetTexCoordCount(); ++i)
    {
        // The coordinates went through decimal text, so they are compared with a tolerance; the
        // indexes below must match exactly.
        EXPECT_NEAR(back.GetTexCoord(i).u, mesh.GetTexCoord(i).u, 1e-6);
        EXPECT_NEAR(back.GetTexCoord(i).v, mesh.GetTexCoord(i).v, 1e-6);
    }
    ASSERT_EQ(back.GetTexturedTriangleCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(back.GetTexturedTriangle(i).texCoords[k], mesh.GetTexturedTriangle(i).texCoords[k]);
    ASSERT_EQ(back.GetMaterialCount(), 2u);
    for (std::uint32_t m = 0; m < 2; ++m)
    {
        SCOPED_TRACE(m);
        EXPECT_EQ(std::wstring(back.GetMaterial(m)->name), std::wstring(mesh.GetMaterial(m)->name));
        EXPECT_TRUE(SamePixels(back.GetMaterial(m)->image, mesh.GetMaterial(m)->image));
        EXPECT_EQ(back.GetMaterial(m)->firstTriangle, mesh.GetMaterial(m)->firstTriangle);
        EXPECT_EQ(back.GetMaterial(m)->lastTriangle, mesh.GetMaterial(m)->lastTriangle);
    }
    // The file holds the rows in the opposite order of memory.
    cImageBuffer file;
    // Read directly, the image shows the row order on disk; the comparison above has already shown
    // that the importer turns it back. The image is 4 x 4, so row 0 of the file is row 3 in
    // memory, and 4 pixels of 3 bytes make 12.
    ASSERT_TRUE(LoadImageFile(file, m_Folder.Path("my_scan.rev_1.BMP").wstring().c_str()));
    EXPECT_EQ(std::memcmp(file.GetRow(0), mesh.GetMaterial(1)->image.GetRow(3), 12), 0);
}

TEST_F(TexturedObj, FaceStatementsAndTheirEdgeCases)
{
    const struct
    {
        const char* name;
        std::string faces;
        unsigned triangles;
        // Triangles that also got texture coordinates. Where this is lower than the triangle
        // count, the bad or absent texture reference cost only the texture: 3/9 names a ninth
        // coordinate out of three, yet the triangle is kept.
        unsigned textured;
        int result;
    } cases[] = {
        {"a quad splits, two corners add nothing", "f 1 2 4 3\nf 1 2\n", 2, 0, cOBJFile::Success},
        {"a textured quad", "f 1/1 2/2 4/2 3/3\n", 2, 2, cOBJFile::Success},
        {"relative numbers", "f -1 -2 -3\n", 1, 0, cOBJFile::Success},
        {"normals only", "f 1//4 2//5 3//6\n", 1, 0, cOBJFile::Success},
        {"one corner without texture", "f 1/1 2/2 3\n", 1, 0, cOBJFile::Success},
        {"textured", "F 1/1/1 2/2/1 3/3/1\n", 1, 1, cOBJFile::Success},
        {"relative texture numbers", "f 1/-1 2/-2 3/-3\n", 1, 1, cOBJFile::Success},
        {"texture beyond the list", "f 1/1 2/2 3/9\n", 1, 0, cOBJFile::Success},
        {"repeated vertex", "f 1 1 2\n", 0, 0, cOBJFile::Success},
        {"vertex beyond the list", "f 1 2 3\nf 1 2 9\n", 1, 0, cOBJFile::MissingVertex},
        {"vertex 0", "f 1 2 3\nf 0 1 2\n", 1, 0, cOBJFile::MissingVertex},
        {"not numbers", "f a b c\n", 0, 0, cOBJFile::BadFace},
        {"continued over CR LF", "f 1/1 2/2 \\\r\n4/2 \\\n3/3\r\n", 2, 2, cOBJFile::Success},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTexturedMesh mesh;
        int line = 0;
        EXPECT_EQ(Load(mesh, kTriangleVertices + c.faces, &line), c.result);
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles);
        EXPECT_EQ(mesh.GetTexturedTriangleCount(), c.textured);
        if (c.result == cOBJFile::BadFace || c.result == cOBJFile::MissingVertex)
        {
            EXPECT_EQ(line, c.result == cOBJFile::BadFace ? 8 : 9);
        }
    }
    cTexturedMesh utf16;
    // A little-endian byte order mark and "v 0" with a line feed, two bytes per character. The
    // length is given because the zero bytes would otherwise end the string, and the literal is
    // split so that the digit 0 is not taken into the escape before it.
    EXPECT_EQ(Load(utf16, std::string("\xFF\xFEv\0 \0"
                                      "0\0\n\0",
                                      10)),
              cOBJFile::Utf16Text);
    cTexturedMesh relative;
    // -1 counts back from the last vertex read, so with four vertices it is index 3.
    Load(relative, kTriangleVertices + "f -1 -2 -3\n");
    ASSERT_EQ(relative.GetTriangleCount(), 1u);
    EXPECT_EQ(relative.GetTriangle(0)->corners[0], relative.GetVertex(3));
}

// Faces of four and more corners: the textured reader splits them into the triangles the plain
// reader makes, each corner keeping its texture coordinate; a concave face (a U, whose fan from the
// first corner would cover its notch) into triangles that cover it and nothing outside it.
TEST_F(TexturedObj, PolygonsSplitAsThePlainReaderSplitsThem)
{
    struct stPoint
    {
        double x, y;
    };
    // A 3 x 3 square with a notch 1 wide and 2 high: its area is 9 - 2 = 7, and its 8 corners give
    // 6 triangles. All three shapes run counterclockwise, which the positive area checks below
    // rely on.
    const std::vector<stPoint> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    const std::vector<stPoint> quad = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
    // A concave face with 66 corners: a star whose first corner is one of its inner ones.
    std::vector<stPoint> star;
    for (int i = 0; i < 66; ++i)
    {
        // Even corners lie at radius 4 and odd ones at 10, so corner 0 is an inner one.
        const double angle = 6.283185307179586 * i / 66, radius = i % 2 ? 10.0 : 4.0;
        star.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    // Signed area by the shoelace formula, positive for a counterclockwise outline. The modulo
    // joins the last corner to the first.
    const auto area = [](const std::vector<stPoint>& p) {
        double twice = 0;
        for (size_t i = 0; i < p.size(); ++i)
            twice += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return twice / 2;
    };
    // Even-odd test: counts the edges crossed by a ray going right from the point. The first
    // condition holds only when the edge's ends differ in height, so the division is never by
    // zero.
    const auto inside = [](const std::vector<stPoint>& p, double x, double y) {
        bool in = false;
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
            if ((p[i].y > y) != (p[j].y > y) && x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                in = !in;
        return in;
    };
    for (const auto& [name, polygon] : {std::pair{"quad", quad}, std::pair{"U", u}, std::pair{"star", star}})
    {
        SCOPED_TRACE(name);
        // No such library is written to the folder, and the load must still succeed.
        std::string text = "mtllib none.mtl\n";
        std::string face = "f";
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            text += "v " + std::to_string(polygon[i].x) + " " + std::to_string(polygon[i].y) + " 0\n";
            text += "vt " + std::to_string(0.01 * double(i)) + " 0.5\n";
            // Corner i uses the same number for its vertex and its coordinate, so after the split
            // a corner's texture index must equal its vertex index.
            face += " " + std::to_string(i + 1) + "/" + std::to_string(i + 1);
        }
        text += face + "\n";
        cTexturedMesh textured;
        ASSERT_EQ(Load(textured, text), cOBJFile::Success);
        cMesh plain;
        ASSERT_TRUE(ReadOBJFast(&plain, Write("plain.obj", text).c_str(), nullptr));
        // Splitting n corners without adding any gives n - 2 triangles: 2 for the quad, 6 for the
        // U, 64 for the star.
        ASSERT_EQ(textured.GetTriangleCount(), polygon.size() - 2);
        EXPECT_EQ(TrianglesOf(textured), TrianglesOf(plain));
        ASSERT_EQ(textured.GetTexturedTriangleCount(), textured.GetTriangleCount());
        double covered = 0;
        for (std::uint32_t k = 0; k < textured.GetTexturedTriangleCount(); ++k)
        {
            const stTexturedTriangle& record = textured.GetTexturedTriangle(k);
            const cMeshTriangle& t = *textured.GetTriangle(record.triangle);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(record.texCoords[c], t.corners[c]->index) << "corner " << c << " of " << k;
            const tVertex<float>&a = *t.corners[0], &b = *t.corners[1], &c = *t.corners[2];
            // Twice the signed area; a positive value means that the triangle turns the same way
            // as the face.
            const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            EXPECT_GT(twice, 0) << "triangle " << k << " turns as the face";
            EXPECT_TRUE(inside(polygon, (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3)) << "triangle " << k;
            // The centroid test alone would let triangles overlap or leave gaps, so the areas must
            // also add up to that of the polygon. The tolerance allows for coordinates rounded to
            // six decimals and stored as floats.
            covered += twice / 2;
        }
        EXPECT_NEAR(covered, area(polygon), 1e-2);
    }
}

TEST_F(TexturedObj, NonFiniteVerticesAreDroppedWithTheirFaces)
{
    cTexturedMesh mesh;
    // Vertices 4 and 5 are dropped, and the two faces that use them go silently. The result is
    // Success, not the MissingVertex that a number beyond the list gives.
    EXPECT_EQ(Load(mesh, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv nan 1 0\nv 1 1 inf\nvt 0 0\n"
                         "f 1/1 2/1 3/1\nf 2/1 4/1 3/1\nf 2/1 5/1 3/1\n"),
              cOBJFile::Success);
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    ASSERT_EQ(mesh.GetTriangleCount(), 1u);
    EXPECT_EQ(mesh.GetTriangle(0)->corners[2], mesh.GetVertex(2));
    EXPECT_FLOAT_EQ(mesh.GetBoundingBox().max.x, 1.0f);
    cTexturedMesh nothing;
    // With no finite vertex left, the load reports a failure of its own.
    EXPECT_EQ(Load(nothing, "v nan 0 0\nv inf 0 0\nv 0 nan 0\nf 1 2 3\n"), cOBJFile::NothingFinite);
}

TEST_F(TexturedObj, StatementsKeywordsAndNumbers)
{
    cTexturedMesh mesh;
    int line = 0;
    const int result = Load(mesh,
                            "# comment\nV 1 2 3 0.5 0.5 0.5\nVt 0.5 0.25 9\nvn 0 0 1\nv 1 2\nvt 1\n"
                            "g group\nvn 1\no object\nv 4 5 6 # trailing comment\nv 7 8 9\n  f 1 2 3  \n",
                            &line);
    EXPECT_EQ(result, cOBJFile::BadNormal);
    EXPECT_EQ(line, 8);
    ASSERT_EQ(mesh.GetVertexCount(), 3u);
    EXPECT_EQ(mesh.GetVertex(0)->x, 1.0f);
    EXPECT_EQ(mesh.GetVertex(2)->z, 9.0f);
    ASSERT_EQ(mesh.GetTexCoordCount(), 1u);
    EXPECT_EQ(mesh.GetTexCoord(0).v, 0.25f);
    EXPECT_EQ(mesh.GetTriangleCount(), 1u);
    EXPECT_EQ(mesh.GetVertex(2)->index, 2u);

    cTexturedMesh missing;
    EXPECT_EQ(cOBJFile(&missing).Load(m_Folder.Path("none.obj").wstring().c_str(), nullptr, nullptr),
              cOBJFile::CannotOpen);
    EXPECT_FALSE(ImportTexturedOBJFile(&missing, m_Folder.Path("none.obj").wstring().c_str(), nullptr));
}

TEST_F(TexturedObj, MaterialLibrariesAndMissingTextures)
{
    cImageBuffer image;
    FillImage(image, 2, 2, 5);
    ASSERT_TRUE(SaveImageFile(image, m_Folder.Path("tex one.png").wstring().c_str()));
    ASSERT_TRUE(SaveImageFile(image, m_Folder.Path("abs.png").wstring().c_str()));
    const std::string absolute = (std::filesystem::path("/elsewhere/sub") / "abs.png").string();
    // Four of these become materials: Textured, missing, escaping and absolute. "plain" has no
    // image, and the keywords here are case sensitive, unlike the OBJ's own, so Newmtl and map_kd
    // count for nothing. An image name may contain spaces.
    Write("lib.mtl", "newmtl plain\nKd 1 1 1\n"
                     "newmtl Textured\nmap_Kd tex one.png\nmap_Kd ignored.png\n"
                     "Newmtl wrong\nmap_Kd tex one.png\n"
                     "newmtl lower\nmap_kd tex one.png\n"
                     "newmtl missing\nmap_Kd nothere.png\n"
                     "newmtl escaping\nmap_Kd ../abs.png\n"
                     "newmtl absolute\nmap_Kd " +
                         absolute + "\n");
    cTexturedMesh mesh;
    // The first usemtl comes before any library is loaded and does no harm. The library name ends
    // at the space, so "and more" is ignored.
    EXPECT_EQ(Load(mesh, "usemtl Textured\nmtllib lib.mtl and more\n" + kTriangleVertices +
                             "usemtl textured\nf 1/1 2/2 3/3\nusemtl plain\nf 2/2 4/1 3/3\n"),
              cOBJFile::Success);
    ASSERT_EQ(mesh.GetMaterialCount(), 4u);
    EXPECT_EQ(std::wstring(mesh.GetMaterial(0)->name), L"Textured");
    EXPECT_TRUE(mesh.GetMaterial(0)->image.HasPixels());
    EXPECT_EQ(std::wstring(mesh.GetMaterial(1)->name), L"missing");
    EXPECT_FALSE(mesh.GetMaterial(1)->image.HasPixels()) << "a missing image costs only the texture";
    EXPECT_TRUE(mesh.GetMaterial(2)->image.HasPixels()) << "found by its name in the OBJ's folder";
    EXPECT_TRUE(mesh.GetMaterial(3)->image.HasPixels());
    EXPECT_EQ(mesh.GetMaterial(0)->firstTriangle, 0u);
    // "plain" has no texture: nothing is current, so the last material is widened.
    EXPECT_EQ(mesh.GetMaterial(3)->lastTriangle, 1u);
    EXPECT_EQ(mesh.GetTriangleCount(), 2u);

    cTexturedMesh noLibrary;
    EXPECT_EQ(Load(noLibrary, "mtllib absent.mtl\n" + kTriangleVertices + "f 1/1 2/2 3/3\n"), cOBJFile::Success);
    EXPECT_EQ(noLibrary.GetMaterialCount(), 0u);
    // Texture coordinates are kept even when there is no material to go with them.
    EXPECT_EQ(noLibrary.GetTexturedTriangleCount(), 1u);
}

TEST_F(TexturedObj, MeshesWithoutTexturesAreWrittenWithNormals)
{
    cTexturedMesh mesh;
    BuildTexturedStrip(mesh);
    const std::wstring path = m_Folder.Path("n.obj").wstring();
    // No texture manager was set, so the export falls back to the plain form: v//vn corners and no
    // MTL file.
    ASSERT_TRUE(ExportOBJFile(&mesh, path.c_str(), nullptr)) << "no texture ids yet";
    const std::string text = ReadAll(m_Folder.Path("n.obj"));
    EXPECT_EQ(text.substr(0, 37), "# Writen by exporter version 1.0\r\n#\r\n");
    EXPECT_NE(text.find("\r\nvn  "), std::string::npos);
    EXPECT_NE(text.find("f  1//1 2//2 3//3\r\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Path("n.mtl")));

    cMesh first, second;
    for (cMesh* m : {&first, &second})
    {
        m->AddVertex(0.0f, 0.0f, 0.0f, false, 1e-5f);
        m->AddVertex(1.0f, 0.0f, 0.0f, false, 1e-5f);
        m->AddVertex(0.0f, 1.0f, 0.0f, false, 1e-5f);
        m->AddTriangle(0u, 1u, 2u);
        m->FinishMesh(true);
    }
    cOBJWriter writer(nullptr);
    // The writer holds plain pointers, so both meshes must outlive the save.
    writer.m_Meshes = {&first, &second};
    writer.m_Scale = 2.0f;
    ASSERT_TRUE(writer.Save(path.c_str(), nullptr));
    const std::string both = ReadAll(m_Folder.Path("n.obj"));
    EXPECT_NE(both.find("v  2.000000 0.000000 0.000000\r\n"), std::string::npos);
    EXPECT_NE(both.find("# 6 vertices\r\n"), std::string::npos);
    // Numbering runs on through the file: the first mesh has vertices 1 to 3, so the second starts
    // at 4.
    EXPECT_NE(both.find("f  4//4 5//5 6//6\r\n"), std::string::npos);
    EXPECT_NE(both.find("# 2 triangles\r\n"), std::string::npos);
    // The folder "none" does not exist, and Save does not create it.
    EXPECT_FALSE(writer.Save(m_Folder.Path("none/n.obj").wstring().c_str(), nullptr));
}

TEST_F(TexturedObj, ASaveThatCannotWriteTheLibraryChangesNothing)
{
    cTexturedMesh mesh;
    BuildTexturedStrip(mesh);
    const std::wstring path = m_Folder.Path("folder/x.obj").wstring();
    EXPECT_EQ(cOBJFile(&mesh).Save(path.c_str(), nullptr), cOBJFile::CannotOpen);
    // The target folder is missing, so the save must fail without leaving a folder, library or
    // image behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder.Folder()));
}

TEST_F(TexturedObj, NumbersIgnoreTheUsersLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous ? previous : "C";
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if ((german = std::setlocale(LC_NUMERIC, name)))
            break;
    // Each setlocale attempt failed and so changed nothing; there is no locale to restore before
    // skipping.
    if (!german)
        GTEST_SKIP() << "no German locale installed";
    cNamingTextures textures; // outlives the mesh, which releases its textures when it goes
    cTexturedMesh mesh;
    BuildTexturedStrip(mesh);
    mesh.SetTextureManager(&textures);
    const std::wstring path = m_Folder.Path("l.obj").wstring();
    const bool saved_ok = ExportOBJFile(&mesh, path.c_str(), nullptr);
    cTexturedMesh back;
    const bool read = ImportTexturedOBJFile(&back, path.c_str(), nullptr);
    // Restored before the first ASSERT, which would otherwise leave the test early with the German
    // locale still set for the tests that follow. That is why both results are held in variables.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(saved_ok && read);
    // With the locale's decimal comma this would read 0,000000 1,000000 0,250000.
    EXPECT_NE(ReadAll(m_Folder.Path("l.obj")).find("v  0.000000 1.000000 0.250000"), std::string::npos);
    EXPECT_EQ(back.GetVertex(1)->z, 0.25f);
    EXPECT_NEAR(back.GetTexCoord(1).u, 0.1f, 1e-6);
}

// The material library that marks an OBJ as textured: named in the header, resolved as the reader
// resolves it, and only when the file is there.
TEST(OBJMaterialLibrary, FoundInTheHeaderWhenItExists)
{
    cScratchFolder folder;
    folder.Write("scan.mtl", "newmtl a\nmap_Kd a.png\n");
    // A directory that exists under the requested name, so a check for mere existence would
    // wrongly accept it.
    std::filesystem::create_directories(folder.Path("sub"));
    const struct
    {
        const char* name;
        std::string obj;
        bool found;
    } cases[] = {
        {"header", "# scan\nmtllib scan.mtl\nv 0 0 0\n", true},
        {"keyword case, comment after", "MTLLIB scan.mtl # materials\nf 1 2 3\n", true},
        {"climbing name kept in the folder", "mtllib ../elsewhere/scan.mtl\n", true},
        {"missing library", "mtllib other.mtl\nv 0 0 0\n", false},
        {"a folder, not a file", "mtllib sub\n", false},
        {"after the first vertex", "v 0 0 0\nmtllib scan.mtl\n", false},
        {"no name", "mtllib\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same scan.obj, while scan.mtl and sub stay in place throughout.
        const std::wstring path = folder.Write("scan.obj", c.obj).wstring();
        const std::wstring library = FindOBJMaterialLibrary(path.c_str());
        if (c.found)
            EXPECT_EQ(std::filesystem::path(library), folder.Path("scan.mtl"));
        else
            EXPECT_TRUE(library.empty());
    }
    EXPECT_TRUE(FindOBJMaterialLibrary(folder.Path("missing.obj").wstring().c_str()).empty());
}
