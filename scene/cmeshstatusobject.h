#pragma once
// A named selection status of one mesh (Edit Scan Data): which triangles were hidden and which
// were visible and selected, by index into the mesh scene object named by the lists' GUID. It has
// no geometry: its box is empty and its pick queries miss. The native scene stream stores it beside
// its mesh (a status whose mesh is gone is not written).
//
// Both lists always name the same mesh: SetLists refuses lists that name two meshes.
//
// The indices are triangle positions: removing triangles from the mesh moves others into the freed
// positions, so whoever removes them marks the mesh's statuses stale (MarkStatusesStale), and a
// stale status is never applied until it is captured again, or until an undo gives the mesh back
// its triangles as they stood when the status was current (MarkCurrent). Staleness lives in memory
// only.
#include <cstdint>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "scene/sceneguid.h"
#include "scene/tsceneobject.h"

class cMesh;
class cMeshObject;

// One list of a status: the mesh scene object it belongs to and triangle indices, ascending as
// captured.
struct stMeshStatusList
{
    GUID meshGuid = kNullGuid;
    std::vector<std::uint32_t> indices;
};

class cMeshStatusObject : public tSceneObject<VOID_OBECT>
{
public:
    // {A309AEC4-052C-4DE2-9A82-2EEF627A5351}
    static constexpr GUID ClassId = {0xA309AEC4, 0x052C, 0x4DE2, {0x9A, 0x82, 0x2E, 0xEF, 0x62, 0x7A, 0x53, 0x51}};

    // An empty status: two empty lists naming no mesh.
    cMeshStatusObject() = default;
    ~cMeshStatusObject() override = default;

    void* Query(const GUID& id) override;
    const void* Query(const GUID& id) const override;
    GUID GetTypeGUID() override { return ClassId; }
    // The lists are its data, so a scene accepts the object although it has no payload.
    bool HasData() override { return true; }
    // Always the empty box: a status never widens the scene's extent.
    const tAlignedBBox<float>* GetBoundingBox() override { return &m_Bounds; }

    // Records the mesh object's hidden triangles, and its visible selected ones, and is current
    // again. A status that names no mesh yet takes the object's GUID; one that does keeps its GUID
    // (an update).
    void Capture(cMeshObject& meshObject);
    // Shows and deselects the whole mesh, then hides the listed hidden triangles and selects the
    // listed selected ones. Indices at or past the triangle count are skipped; every vertex ends
    // deselected, and a vertex of a visible triangle ends visible. The caller refreshes the mesh
    // object's cached state and redraws. A stale status changes nothing and answers false.
    bool Apply(cMesh& mesh) const;
    // Every triangle and every vertex of the mesh shown and deselected.
    static void ShowAndDeselectAll(cMesh& mesh);
    void MarkStale() { m_bStale = true; }
    // The mesh holds again the triangles at the positions the status names.
    void MarkCurrent() { m_bStale = false; }
    bool IsStale() const { return m_bStale; }

    // The mesh scene object the status belongs to (the null GUID when none).
    const GUID& GetMeshGuid() const { return m_Selected.meshGuid; }
    const stMeshStatusList& GetSelectedList() const { return m_Selected; }
    const stMeshStatusList& GetHiddenList() const { return m_Hidden; }
    // Replaces both lists; false (nothing changed) when they name different meshes.
    bool SetLists(stMeshStatusList selected, stMeshStatusList hidden);

private:
    stMeshStatusList m_Selected;
    stMeshStatusList m_Hidden;
    tAlignedBBox<float> m_Bounds;
    bool m_bStale = false;
};

// Marks stale every status among objects that belongs to the mesh scene object meshGuid names.
template <typename tObjects>
void MarkStatusesStale(const tObjects& objects, const GUID& meshGuid)
{
    for (ISceneObject* object : objects)
        if (auto* status = dynamic_cast<cMeshStatusObject*>(object))
            if (GuidEquals(status->GetMeshGuid(), meshGuid))
                status->MarkStale();
}
