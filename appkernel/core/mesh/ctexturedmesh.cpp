/*
 * Keeps materials, texture coordinates and textured-triangle entries beside the base mesh's
 * triangles. Each added triangle may append an entry, and the current material's range then grows
 * to the last entry. Texture ids come from the attached manager, so they are given back through it
 * before it is replaced or the materials are dropped.
 */
#include "appkernel/core/mesh/ctexturedmesh.h"

#include <cwctype>

namespace
{

bool EqualNoCase(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b)))
            return false;
    // At least one string has ended here, so this holds only if both have: "ab" against "abc"
    // compares 0 with 'c' and fails.
    return *a == *b;
}

} // namespace

cTexturedMesh::cTexturedMesh() = default;

cTexturedMesh::~cTexturedMesh() { ClearTextures(); }

void* cTexturedMesh::QueryInterface0(const GUID& id)
{
    if (id == ClassId)
        return this;
    if (id == IBase::ClassId)
        return static_cast<IBase*>(this);
    return cMesh::QueryInterface0(id);
}

const void* cTexturedMesh::QueryInterface1(const GUID& id) const
{
    return const_cast<cTexturedMesh*>(this)->cTexturedMesh::QueryInterface0(id);
}

void cTexturedMesh::Reset()
{
    Clear();
    if (m_Triangles)
        m_Triangles->Clear();
    InvalidateTopology();
    m_TexturedTriangles.RemoveAll();
}

void cTexturedMesh::Refresh() { FinishMesh(true); }

void cTexturedMesh::Clear()
{
    ClearTextures();
    cMesh::Clear();
}

// Growing a deque at its end leaves existing elements in place, which keeps pointers returned
// earlier valid; a vector could move them.
stTextureMaterial* cTexturedMesh::AddMaterial(const wchar_t* name) { return &m_Materials.emplace_back(name); }

void cTexturedMesh::ReleaseTextures()
{
    if (!m_TextureManager)
        return;
    for (stTextureMaterial& m : m_Materials)
    {
        if (m.textureId != stTextureMaterial::None)
            m_TextureManager->DeleteTexture(m.textureId);
        m.textureId = stTextureMaterial::None;
    }
}

void cTexturedMesh::SetTextureManager(ITextureManager* manager)
{
    // Must come before the assignment, because the old ids have to be deleted through the manager
    // that made them.
    ReleaseTextures();
    m_TextureManager = manager;
    if (!manager)
        return;
    for (stTextureMaterial& m : m_Materials)
        if (m.textureId == stTextureMaterial::None)
            m.textureId = manager->CreateTexture(&m.image);
}

void cTexturedMesh::ClearTextures()
{
    // Needs both the manager and the ids held in m_Materials, so it precedes the lines that drop
    // them.
    ReleaseTextures();
    m_TextureManager = nullptr;
    m_TexCoords.RemoveAll();
    m_Materials.clear();
    m_CurrentMaterial = None;
}

bool cTexturedMesh::HaveAllMaterialsTextures() const
{
    if (m_Materials.empty())
        return false;
    for (const stTextureMaterial& m : m_Materials)
        if (m.textureId == stTextureMaterial::None)
            return false;
    return true;
}

bool cTexturedMesh::AddTexCoord(float u, float v) { return m_TexCoords.Add(stTexCoord{u, v}) != nullptr; }

cMeshTriangle* cTexturedMesh::AddTexturedTriangle(tVertex<float>* a, tVertex<float>* b, tVertex<float>* c,
                                                  std::uint32_t t0, std::uint32_t t1, std::uint32_t t2)
{
    cMeshTriangle* triangle = AddTriangle(a, b, c);
    // Only coordinates already added count: with 3 present, indices 0 to 2 pass and 3 leaves the
    // triangle without an entry.
    const std::uint32_t coordinates = m_TexCoords.GetCount();
    // A coordinate number beyond the list names nothing: the triangle stays, untextured.
    if (triangle && t0 < coordinates && t1 < coordinates && t2 < coordinates)
        m_TexturedTriangles.Add(stTexturedTriangle{{t0, t1, t2}, GetTriangleCount() - 1});
    ExtendCurrentRange();
    return triangle;
}

void cTexturedMesh::ExtendCurrentRange()
{
    if (m_TexturedTriangles.IsEmpty() || m_Materials.empty())
        return;
    // None exceeds any valid index, so it falls back to the last material: with 3 materials, index
    // 2.
    const std::uint32_t material = m_CurrentMaterial < m_Materials.size() ? m_CurrentMaterial : GetMaterialCount() - 1;
    m_Materials[material].ExtendRange(m_TexturedTriangles.GetCount() - 1);
}

void cTexturedMesh::SetCurrentMaterial(const wchar_t* name)
{
    if (!name || !*name)
        return;
    m_CurrentMaterial = None;
    for (std::uint32_t i = 0; i < m_Materials.size(); ++i)
        if (EqualNoCase(m_Materials[i].name, name))
        {
            m_CurrentMaterial = i;
            return;
        }
}
