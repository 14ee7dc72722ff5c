#pragma once
// A saved selection state of one mesh (Edit Scan Data): which triangles were visible and selected
// and which were hidden, by index into the mesh named by the sets' GUID. It has no geometry and no
// host feature of its own; the native scene stream stores it beside its mesh.
#include "scene/sttriangleset.h"
#include "scene/tsceneobject.h"

class cMeshStatusObject : public tSceneObject<VOID_OBECT>
{
public:
    // {A309AEC4-052C-4DE2-9A82-2EEF627A5351}
    static constexpr GUID ClassId = {0xA309AEC4, 0x052C, 0x4DE2, {0x9A, 0x82, 0x2E, 0xEF, 0x62, 0x7A, 0x53, 0x51}};

    // An empty state: two empty sets.
    cMeshStatusObject() = default;
    ~cMeshStatusObject() override = default;

    void* Query(const GUID& id) override;
    const void* Query(const GUID& id) const override;
    GUID GetTypeGUID() override { return ClassId; }
    // The sets are its data, so a scene accepts the object although it has no payload.
    bool HasData() override { return true; }
    // Nothing to draw, so no box.
    const tAlignedBBox<float>* GetBoundingBox() override { return nullptr; }

    // The triangles that were visible and selected.
    stTriangleSet& GetSelectedSet() { return m_Selected; }
    // The triangles that were hidden.
    stTriangleSet& GetHiddenSet() { return m_Hidden; }

private:
    stTriangleSet m_Selected;
    stTriangleSet m_Hidden;
};
