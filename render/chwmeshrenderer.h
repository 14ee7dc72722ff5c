#pragma once
// Draws one triangle mesh from OpenGL buffer objects: one vertex buffer holding every vertex
// record of the mesh with its display colour baked in, and five index buffers (unselected
// triangles, selected triangles, visible vertices, boundary edges, wire-frame edges). It is the
// "MeshSmoothHardwareRenderer" property of a mesh object; the object marks it dirty whenever the
// mesh or its selection changes, and the buffers are rebuilt at the next Prepare, and again when
// the renderer finds another OpenGL context current.
//
// A caller calls Prepare first and draws only when it answers true; it calls BuildWireframe before
// drawing the wire-frame list, and sets up lighting, polygon mode, point size, line width and (for
// the bool variants) the current colour itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "render/cvertexlayout.h"
#include "render/glbufferobjects.h"
#include "scene/cdrawoptions.h"
#include "scene/chwmeshrendererproperty.h"

// 0x00BBGGRR with each byte component x 255 truncated (components clamped to 0..1).
std::uint32_t ColorToRGB(float red, float green, float blue);
// The same with alpha in the top byte.
std::uint32_t ColorToRGBA(float red, float green, float blue, float alpha);

class cHWMeshRenderer : public cHWMeshRendererProperty
{
public:
    enum eList : unsigned
    {
        ListUnselected = 0,
        ListSelected = 1,
        ListVisibleVertices = 2,
        ListBoundary = 3,
        ListWireframe = 4,
        ListCount = 5
    };

    cHWMeshRenderer(const wchar_t* key, ISceneObject* owner);
    // The buffers' names are deleted only in their own context; in any other they are abandoned.
    ~cHWMeshRenderer() override;

    // Makes mesh objects create renderers of this class for their "MeshSmoothHardwareRenderer".
    static void InstallFactory();
    // The object's renderer, created (or put in place of a property of another class) when missing.
    static cHWMeshRenderer* GetFor(ISceneObject* object);

    // The scene's rebuild notice.
    void MarkDirty() override { Invalidate(); }

    virtual void Invalidate();
    virtual void Reset();
    // Rebuilds what is stale; false in a GDI pixel format, without a current context, or when the
    // buffers could not be made.
    virtual bool Prepare();
    virtual void BuildWireframe();
    virtual void DrawLists(bool unselected, bool selected, bool vertices, bool boundary, bool wireframe);
    virtual void DrawListsColoured(const float* unselected, const float* selected, const float* vertices,
                                   const float* boundary, const float* wireframe);
    virtual void DrawListsFlat(bool unselected, bool selected, bool vertices, bool boundary, bool wireframe);
    virtual void DrawListsFlatColoured(const float* unselected, const float* selected, const float* vertices,
                                       const float* boundary, const float* wireframe);
    // The fallback where buffer objects cannot be made (Prepare answered false after a rebuild):
    // client-side position and normal arrays over the rebuild's own copy of the vertices, each
    // list drawn in its colour (glColor4fv) when its colour is given and its list is not empty.
    // Nothing is drawn while the buffers hold the mesh, since the copies are released then.
    virtual void DrawListsFromMemory(const float* unselected, const float* selected, const float* vertices,
                                     const float* boundary, const float* wireframe);
    virtual cMesh* GetMesh();
    virtual cDrawOptions* GetDrawOptions();
    virtual void Rebuild();
    // After a move to another device context or to a context that shares buffer objects with the
    // old one: new index buffers (the wire-frame one empty until the next BuildWireframe) made from
    // the vertex numbering of the last rebuild, the vertex buffer kept. Nothing happens in the pair
    // the buffers were made in, or while they are not valid (Prepare then rebuilds everything).
    virtual void RecreateIndexBuffers();

    std::uint32_t GetCount(eList list) const { return m_Counts[list]; }
    bool AreBuffersValid() const { return m_BuffersValid; }
    bool IsRebuildNeeded() const { return m_RebuildNeeded; }
    bool IsWireframeRebuildNeeded() const { return m_WireframeRebuildNeeded; }
    HGLRC GetContext() const { return m_hRC; }
    const CVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer.get(); }
    const CIndexBuffer* GetIndexBuffer(eList list) const { return m_pIndexBuffers[list].get(); }

private:
    enum class eArrays
    {
        PositionsNormals,
        All,
        Positions
    };
    void DrawBuffers(const bool draw[ListCount], const float* const colours[ListCount], eArrays arrays);
    // The unselected, selected and boundary lists from the visible triangles, by the vertices'
    // index words.
    void FillTriangleLists(cMesh& mesh);
    // A new index buffer of the list (or an empty one) in place of the old; false when the
    // buffer holds no store of the list's size.
    bool MakeIndexBuffer(eList list, bool fromList);
    // Empties the vertex copy and the triangle and edge lists, keeping their capacity.
    void ReleaseCopies();
    // Deletes the six buffers in the current context.
    void DiscardBuffers();
    // Forgets the six names without deleting them (they belong to another context).
    void AbandonBuffers();

    std::vector<tVertex<float>> m_Vertices;
    std::vector<std::uint32_t> m_Lists[ListCount];
    std::vector<std::vector<std::uint32_t>> m_RangeLists;
    std::unique_ptr<CVertexBuffer> m_pVertexBuffer;
    std::unique_ptr<CIndexBuffer> m_pIndexBuffers[ListCount];
    std::unique_ptr<cVertexLayout> m_pLayout;
    bool m_BuffersValid = false;
    bool m_RebuildNeeded = false;
    bool m_WireframeRebuildNeeded = false;
    HGLRC m_hRC = nullptr;
    HDC m_hDC = nullptr;
    std::uint32_t m_Counts[ListCount] = {0, 0, 0, 0, 0};
};
