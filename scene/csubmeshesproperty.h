#pragma once
// The sub-mesh draw records of a mesh, attached by the renderer under "cSubMeshesProperty". The
// mesh object gives a record without vertex layout the layout of the vertex record (position at
// byte 0, normal at byte 16, 48 bytes a vertex) and raises its two refresh flags whenever its
// derived vertex flags change.
#include <cstdint>
#include <memory>
#include <vector>

#include "scene/iattachedproperty.h"

// One attribute of a vertex layout, as glVertexAttribPointer takes it.
struct stVertexAttribute
{
    std::uint32_t index;
    std::uint32_t componentType; // an OpenGL type such as GL_FLOAT
    std::int32_t componentCount;
    std::uint8_t normalised;
    std::uint32_t byteOffset;
};

struct stSubMeshDrawRecord
{
    std::vector<stVertexAttribute> layout; // empty until given
    std::uint32_t stride = 0;
    bool refreshVertices = false;
    bool refreshIndices = false;
};

class cSubMeshesProperty : public IAttachedProperty
{
public:
    static constexpr const wchar_t* kName = L"cSubMeshesProperty";
    static constexpr std::uint32_t kGLFloat = 0x1406; // GL_FLOAT

    explicit cSubMeshesProperty(ISceneObject* owner) : IAttachedProperty(kName, owner) {}

    unsigned GetCount() const { return static_cast<unsigned>(m_Records.size()); }
    stSubMeshDrawRecord* GetRecord(unsigned i) { return i < m_Records.size() ? m_Records[i].get() : nullptr; }
    stSubMeshDrawRecord* AddRecord()
    {
        m_Records.push_back(std::make_unique<stSubMeshDrawRecord>());
        return m_Records.back().get();
    }

private:
    std::vector<std::unique_ptr<stSubMeshDrawRecord>> m_Records;
};
