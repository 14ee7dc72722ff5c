/*
 * Drives a textured mesh through its public calls and checks how materials, texture names and
 * textured entries change together. Build gives each mesh four vertices, two texture coordinates
 * and materials that own pixels, and a counting manager logs each texture it creates or is asked
 * to delete. A textured triangle widens the range of the material that is current when it is
 * added, so the order of calls matters within a test. The managers are locals declared after the
 * mesh and are destroyed before it, so the mesh is detached from them while they still exist.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/mesh/ctexturedmesh.h"

namespace
{

// Hands out names 1, 2, ... for images with pixels and records every release.
class cCountingTextures : public ITextureManager
{
public:
    std::uint32_t CreateTexture(cImageBuffer* image) override
    {
        // An image without pixels uses up no name, so the created list holds just the names really
        // handed out.
        if (!image || !image->HasPixels())
            return NoTexture;
        created.push_back(++m_Next);
        return m_Next;
    }
    // Nothing is checked against the created list, so a name released twice shows up as an extra
    // entry.
    void DeleteTexture(std::uint32_t name) override { deleted.push_back(name); }

    std::vector<std::uint32_t> created;
    std::vector<std::uint32_t> deleted;

private:
    std::uint32_t m_Next = 0;
};

// Four vertices and two texture coordinates; materials as named.
void Build(cTexturedMesh& mesh, std::initializer_list<const wchar_t*> materials)
{
    // The points (0,0), (1,1), (2,4) and (3,9) lie on a parabola, so no three are in line and each
    // choice of three corners encloses an area.
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(float(i), float(i * i), 0.0f, false, 1e-5f);
    mesh.AddTexCoord(0.0f, 0.0f);
    mesh.AddTexCoord(1.0f, 1.0f);
    for (const wchar_t* name : materials)
    {
        stTextureMaterial* m = mesh.AddMaterial(name);
        m->image.Allocate(2, 2, 4);
    }
}

tVertex<float>* V(cTexturedMesh& mesh, unsigned i) { return mesh.GetVertex(i); }

} // namespace

TEST(TexturedMesh, NewMaterialsAndNames)
{
    cTexturedMesh mesh;
    EXPECT_EQ(mesh.GetCurrentMaterial(), cTexturedMesh::None);
    stTextureMaterial* m = mesh.AddMaterial(std::wstring(3000, L'x').c_str());
    // A name that is too long is cut, not refused: 3000 characters become 2047, and the stored
    // text still ends in a zero.
    EXPECT_EQ(std::wstring(m->name).size(), 2047u);
    EXPECT_EQ(m->textureId, stTextureMaterial::None);
    EXPECT_EQ(m->firstTriangle, stTextureMaterial::None);
    // An empty range already has 0 as its last entry, just like a range holding entry 0 alone, so
    // only HasTriangles or the first entry tells them apart.
    EXPECT_EQ(m->lastTriangle, 0u);
    EXPECT_FALSE(m->HasTriangles());
    EXPECT_FALSE(m->image.HasPixels());
    EXPECT_EQ(QueryAs<cTexturedMesh>(static_cast<IBase*>(&mesh)), &mesh);
    EXPECT_EQ(QueryAs<cMesh>(static_cast<IBase*>(&mesh)), static_cast<cMesh*>(&mesh));
    EXPECT_NE(QueryAs<cPointCloud>(static_cast<IBase*>(&mesh)), nullptr);
}

TEST(TexturedMesh, TexturedTrianglesWidenTheCurrentOrTheLastMaterial)
{
    cTexturedMesh mesh;
    Build(mesh, {L"Wood", L"Steel", L"Unused"});
    // No current material: the last one is widened.
    mesh.AddTexturedTriangle(V(mesh, 0), V(mesh, 1), V(mesh, 2), 0, 1, 0);
    EXPECT_EQ(mesh.GetMaterial(2)->firstTriangle, 0u);
    // The lookup ignores case: "wood" finds "Wood", material 0.
    mesh.SetCurrentMaterial(L"wood");
    EXPECT_EQ(mesh.GetCurrentMaterial(), 0u);
    mesh.AddTexturedTriangle(V(mesh, 1), V(mesh, 2), V(mesh, 3), 0, 1, 1);
    // Without texture coordinates: no entry, but the range still takes in the last entry.
    mesh.SetCurrentMaterial(L"STEEL");
    mesh.AddTexturedTriangle(V(mesh, 0), V(mesh, 2), V(mesh, 3), 0, cTexturedMesh::None, 1);
    // A coordinate number beyond the list names nothing either.
    mesh.AddTexturedTriangle(V(mesh, 0), V(mesh, 1), V(mesh, 3), 0, 1, 7);
    EXPECT_EQ(mesh.GetTriangleCount(), 4u);
    // Triangles 2 and 3 got no entry, so entry numbers and triangle numbers are separate counts
    // and need not agree in general.
    ASSERT_EQ(mesh.GetTexturedTriangleCount(), 2u);
    EXPECT_EQ(mesh.GetTexturedTriangle(1).triangle, 1u);
    EXPECT_EQ(mesh.GetMaterial(0)->firstTriangle, 1u);
    EXPECT_EQ(mesh.GetMaterial(0)->lastTriangle, 1u);
    // Steel takes in entry 1, which was added for Wood, so the ranges of two materials can
    // overlap.
    EXPECT_EQ(mesh.GetMaterial(1)->firstTriangle, 1u);
    EXPECT_EQ(mesh.GetMaterial(2)->lastTriangle, 0u);

    // A failed lookup drops the current material instead of keeping Steel.
    mesh.SetCurrentMaterial(L"nothing of that name");
    EXPECT_EQ(mesh.GetCurrentMaterial(), cTexturedMesh::None);
    mesh.SetCurrentMaterial(L"");
    EXPECT_EQ(mesh.GetCurrentMaterial(), cTexturedMesh::None);
    // The range 1 to 1 grows to 5 although the mesh has only entries 0 and 1; the call does not
    // check against the list.
    EXPECT_EQ(mesh.GetMaterial(0)->ExtendRange(5), 1u);
    EXPECT_EQ(mesh.GetMaterial(0)->lastTriangle, 5u);

    cTexturedMesh bare;
    Build(bare, {});
    EXPECT_NE(bare.AddTexturedTriangle(V(bare, 0), V(bare, 1), V(bare, 2), 0, 1, 0), nullptr);
    EXPECT_EQ(bare.GetTexturedTriangleCount(), 1u);
}

TEST(TexturedMesh, TextureManagersAreSwappedCleanly)
{
    cTexturedMesh mesh;
    Build(mesh, {L"a", L"b"});
    mesh.AddMaterial(L"no pixels");
    cCountingTextures first, second;
    mesh.SetTextureManager(&first);
    // Attaching a manager creates the textures at once, for the two materials with pixels.
    EXPECT_EQ(first.created.size(), 2u);
    EXPECT_EQ(mesh.GetMaterial(2)->textureId, stTextureMaterial::None);
    EXPECT_FALSE(mesh.HaveAllMaterialsTextures());
    mesh.SetTextureManager(&second);
    // Both managers name their textures 1 and 2, so the separate logs are what shows whose
    // textures were released.
    EXPECT_EQ(first.deleted, first.created) << "each texture released once";
    EXPECT_EQ(second.created.size(), 2u);
    mesh.SetTextureManager(nullptr);
    EXPECT_EQ(second.deleted.size(), 2u);
    EXPECT_EQ(mesh.GetMaterial(0)->textureId, stTextureMaterial::None);
}

TEST(TexturedMesh, ClearKeepsTheTexturedEntriesAndResetDropsThem)
{
    cTexturedMesh mesh;
    Build(mesh, {L"a"});
    mesh.AddTexturedTriangle(V(mesh, 0), V(mesh, 1), V(mesh, 2), 0, 1, 0);
    cCountingTextures textures;
    mesh.SetTextureManager(&textures);
    mesh.Refresh();
    EXPECT_EQ(mesh.GetVertex(3)->index, 3u);
    // Clear releases the texture and lets go of the manager, but the textured entry outlives the
    // vertices and coordinates it was made from until Reset.
    mesh.Clear();
    EXPECT_EQ(textures.deleted.size(), 1u);
    EXPECT_EQ(mesh.GetTextureManager(), nullptr);
    EXPECT_EQ(mesh.GetMaterialCount(), 0u);
    EXPECT_EQ(mesh.GetTexCoordCount(), 0u);
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    EXPECT_EQ(mesh.GetTexturedTriangleCount(), 1u);
    mesh.Reset();
    EXPECT_EQ(mesh.GetTexturedTriangleCount(), 0u);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
}

TEST(TexturedMesh, CopiedMaterialsOwnTheirPixels)
{
    stTextureMaterial source(L"m");
    ASSERT_TRUE(source.image.Allocate(3, 2, 4));
    source.image.GetPixels()[0] = 42;
    stTextureMaterial copy(source);
    // Separate buffers let each material change or free its pixels without touching the other.
    EXPECT_NE(copy.image.GetPixels(), source.image.GetPixels());
    EXPECT_EQ(copy.image.GetPixels()[0], 42);
    // Rows are packed: 3 pixels of 4 bytes give 12 bytes.
    EXPECT_EQ(copy.image.GetStride(), 12u);
    stTextureMaterial empty(L"e");
    copy = empty;
    EXPECT_FALSE(copy.image.HasPixels());
    EXPECT_EQ(copy.image.GetWidth(), 0u);
    EXPECT_EQ(std::wstring(copy.name), L"e");
}
