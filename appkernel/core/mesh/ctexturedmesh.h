#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/interfaces/itexturemanager.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/stexturematerial.h"

// Texture coordinates of one textured triangle's corners and the triangle's index in the mesh.
struct stTexturedTriangle
{
    std::uint32_t texCoords[3];
    std::uint32_t triangle;
};

struct stTexCoord
{
    float u;
    float v;
};

// A triangle mesh that also carries texture images (one per material) and texture coordinates:
// each textured-triangle entry names the coordinates of a triangle's three corners, and each
// material draws the entries of its range with its texture.
class cTexturedMesh : public cMesh
{
public:
    // {2f9d3368-bfe6-4a0a-b1c5-317e8cbdf32f}
    static constexpr GUID ClassId = {0x2f9d3368, 0xbfe6, 0x4a0a, {0xb1, 0xc5, 0x31, 0x7e, 0x8c, 0xbd, 0xf3, 0x2f}};
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    cTexturedMesh();
    cTexturedMesh(const cTexturedMesh&) = delete;
    cTexturedMesh& operator=(const cTexturedMesh&) = delete;
    ~cTexturedMesh() override;

    void* QueryInterface0(const GUID& id) override;
    const void* QueryInterface1(const GUID& id) const override;

    // Clear, then no triangles and no textured-triangle entries.
    void Reset() override;
    // Renumbers the vertices, computes box and normals and builds the neighbour links.
    void Refresh() override;
    // ClearTextures, then the mesh is emptied; the textured-triangle entries are kept.
    void Clear() override;

    // Appends a material (the name cut to 2047 characters) without image; the record stays valid
    // for the life of the material.
    stTextureMaterial* AddMaterial(const wchar_t* name);
    // Releases every texture through the manager attached before, then makes one per material
    // without texture through the new one (none: textures are only released).
    void SetTextureManager(ITextureManager* manager);
    ITextureManager* GetTextureManager() const { return m_TextureManager; }
    // Releases the textures, forgets the manager, drops the texture coordinates and materials.
    void ClearTextures();

    // Appends (u, v); false when the list cannot grow.
    bool AddTexCoord(float u, float v);
    // A triangle over the three records; when it was made and all three coordinate indices name
    // coordinates, also its textured-triangle entry. Then the range of the current material (or of
    // the last one when none is current) is widened to the last entry. The new triangle or null.
    cMeshTriangle* AddTexturedTriangle(tVertex<float>* a, tVertex<float>* b, tVertex<float>* c, std::uint32_t t0,
                                       std::uint32_t t1, std::uint32_t t2);
    // An empty name changes nothing; otherwise the first material of that name in any case, or none.
    void SetCurrentMaterial(const wchar_t* name);
    void SetCurrentMaterialIndex(std::uint32_t index) { m_CurrentMaterial = index; }
    std::uint32_t GetCurrentMaterial() const { return m_CurrentMaterial; }

    std::uint32_t GetMaterialCount() const { return static_cast<std::uint32_t>(m_Materials.size()); }
    stTextureMaterial* GetMaterial(std::uint32_t i) { return i < m_Materials.size() ? &m_Materials[i] : nullptr; }
    const stTextureMaterial* GetMaterial(std::uint32_t i) const
    {
        return i < m_Materials.size() ? &m_Materials[i] : nullptr;
    }
    // True when there is a material and every one has a texture.
    bool HaveAllMaterialsTextures() const;

    std::uint32_t GetTexCoordCount() const { return m_TexCoords.GetCount(); }
    const stTexCoord& GetTexCoord(std::uint32_t i) const { return m_TexCoords[i]; }
    std::uint32_t GetTexturedTriangleCount() const { return m_TexturedTriangles.GetCount(); }
    const stTexturedTriangle& GetTexturedTriangle(std::uint32_t i) const { return m_TexturedTriangles[i]; }

private:
    void ReleaseTextures();
    // The range of the current material, or of the last one, takes in the last entry.
    void ExtendCurrentRange();

    std::uint32_t m_CurrentMaterial = None;
    std::deque<stTextureMaterial> m_Materials;
    tArray<stTexturedTriangle> m_TexturedTriangles;
    tArray<stTexCoord> m_TexCoords;
    ITextureManager* m_TextureManager = nullptr;
};
