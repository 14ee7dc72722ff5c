// Stand-in for the ray pick of the Edit Model page until its own implementation joins this
// branch; the snapping tests need a working pick.
#include "pagegeometry/sketch3d/scanpick.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/cpmpeditmodelpage.h"

tVertex<float> CPMPEditModelPage::PickMeshAlongFrame(const tMatrix34d& frame, cMeshTriangle** hit)
{
    std::vector<stScanPickMesh> meshes;
    for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
        if (auto* object = dynamic_cast<cMeshObject*>(entry.object))
            if (!(m_bIgnoreTransparent > 0 && object->GetDrawOptions()->IsTransparent()))
                meshes.push_back({object->GetMesh(), nullptr});
    return PickOnScanMeshes(meshes, frame, hit);
}
