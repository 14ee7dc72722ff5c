#pragma once
// The scene side of a mesh's vertex-buffer renderer, attached to the mesh object under
// "MeshSmoothHardwareRenderer". The scene only raises its two rebuild flags; the renderer library
// derives its OpenGL renderer from this class and installs a factory so that the mesh object
// creates renderers of its kind. Without a factory the mesh object creates this class itself,
// which keeps the flags for whoever draws later.
#include "scene/iattachedproperty.h"

class cHWMeshRendererProperty : public IAttachedProperty
{
public:
    // Makes a counted property (count 0) for the name and the owning object.
    using tFactory = cHWMeshRendererProperty* (*)(const wchar_t* name, ISceneObject* owner);

    cHWMeshRendererProperty(const wchar_t* name, ISceneObject* owner) : IAttachedProperty(name, owner) {}
    ~cHWMeshRendererProperty() override = default;

    // The vertex buffers must be rebuilt at the next draw.
    virtual void MarkDirty()
    {
        m_RebuildVertices = true;
        m_RebuildIndices = true;
    }

    bool NeedsVertexRebuild() const { return m_RebuildVertices; }
    bool NeedsIndexRebuild() const { return m_RebuildIndices; }
    void ClearRebuild()
    {
        m_RebuildVertices = false;
        m_RebuildIndices = false;
    }

    // Installs the factory of the renderer library (null restores the default).
    static void SetFactory(tFactory factory);
    static cHWMeshRendererProperty* Create(const wchar_t* name, ISceneObject* owner);

private:
    bool m_RebuildVertices = true;
    bool m_RebuildIndices = true;
};
