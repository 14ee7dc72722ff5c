#pragma once
// The scene object of a triangle mesh: every imported STL, OBJ or PLY scan and every mesh a page
// cuts out. Beside the template it keeps a cached summary of the mesh's selection and visibility
// (from which it derives the vertex flags), the mesh-wide selection, the hardware renderer
// property and picking on the mesh.
//
// The vertex hidden and selected flags are derived data: pages change triangle flags and call
// InvalidateStatus; UpdateStatus derives the vertex flags from them.
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "scene/chwmeshrendererproperty.h"
#include "scene/tsceneobject.h"

class cMeshObject : public tSceneObject<cMesh>
{
public:
    // {A9158785-E062-49AC-8D9B-587ACCFF0670}
    static constexpr GUID ClassId = {0xA9158785, 0xE062, 0x49AC, {0x8D, 0x9B, 0x58, 0x7A, 0xCC, 0xFF, 0x06, 0x70}};
    static constexpr const wchar_t* kHardwareRendererKey = L"MeshSmoothHardwareRenderer";

    // The mesh picking routines, installed by the library that implements them. Without them the
    // object's picks hit nothing.
    struct stMeshPickers
    {
        tVertex<float> (*pickVertex)(const cMesh& mesh, float px, float py, const tMatrix34d& view, const float* offset,
                                     double width, double height, bool cull) = nullptr;
        tVector3f (*pickPoint)(const cMesh& mesh, const tMatrix34d& view, const float* offset, float halfWidth,
                               float halfHeight, unsigned rangeCount) = nullptr;
    };
    static void SetPickers(const stMeshPickers& pickers);

    // threadCount: the number of ranges the picking splits its work into (the process-wide
    // ProcessorCount).
    explicit cMeshObject(std::uint32_t threadCount);
    ~cMeshObject() override = default;

    void* Query(const GUID& id) override;
    const void* Query(const GUID& id) const override;

    // Without a payload nothing is written or read; the answer is false in every case. Load ends
    // by emptying the mesh: the record carries no geometry.
    bool SaveTxt(ITxtStream* stream) override;
    bool Save(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) override;
    bool LoadTxt(ITxtStream* stream) override;
    bool Load(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) override;

    bool UpdateData() override;
    GUID GetTypeGUID() override { return ClassId; }
    void SelectAll() override;
    void DeselectAll() override;
    bool IsClean() override { return true; }
    void Transform(const tMatrix34d* m) override;
    const tAlignedBBox<float>* GetBoundingBox() override;
    tVector3f PickPoint(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight) override;
    tVertex<float> PickVertex(const tMatrix34d& view, const float* offset, float px, float py, double width,
                              double height) override;

    cMesh* GetMesh() { return GetData(); }

    // Derives the vertex flags and the summary from the triangle flags when the status is stale,
    // then fires event 1.
    void UpdateStatus();
    bool HasSelection();
    bool HasHidden();
    std::uint32_t GetVisibleTriangleCount();
    bool IsStatusValid() const { return m_StatusValid; }
    // The triangle flags changed: the summary is stale and the drawing must be rebuilt.
    void InvalidateStatus();

    static const wchar_t* GetHardwareRendererKey() { return kHardwareRendererKey; }
    // The "MeshSmoothHardwareRenderer" property, created when absent; null when the name holds a
    // property of another kind.
    cHWMeshRendererProperty* GetHardwareRenderer();

private:
    void RefreshSubMeshes();

    std::uint32_t m_ThreadCount;
    bool m_StatusValid = false;
    bool m_HasSelection = false;
    bool m_HasHidden = false;
    std::uint32_t m_VisibleTriangleCount = 0;
};

// Mesh-wide triangle selection, in index order.
void SelectAllTriangles(cMesh& mesh);
void DeselectAllTriangles(cMesh& mesh);
// Every triangle and vertex shown again (their hidden flags cleared).
void ShowAllTriangles(cMesh& mesh);
