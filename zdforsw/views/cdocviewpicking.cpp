// Picking a scan in the view: a click selects the host feature of the mesh under the cursor, never
// one whose part under it the section planes or the clipping box cut away.
#include <cfloat>
#include <vector>

#include "pagegeometry/selection/meshraypick.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/common/izddocument.h"
#include "zdforsw/views/cdocview.h"
#include "zdforsw/views/cglclipboxstate.h"

void CDocView::PickTriangle(std::int32_t x, std::int32_t y, long)
{
    if (!m_pDocument || (m_pAddin && m_pAddin->GetCommandState(false)))
        return;
    std::vector<stSceneObjectLocation> records;
    m_pDocument->GetShownSceneObjects(records);
    if (records.empty())
        return;
    double planes[kMaxSectionPlanes + 6][4];
    int planeCount = ReadSectionPlanes(planes);
    // The clipping box keeps its inside as six more planes.
    if (const cScene::stClippingBox& box = m_pDocument->GetScene().GetClippingBox(); box.active)
        for (int face = 0; face < 6; ++face)
            cGLClipBoxState::FaceEquation(box, face, planes[planeCount++]);
    // What the section planes and the box cut away is not drawn, so it cannot be clicked either.
    const tClipTest clipped = [&](const tVector3d& p) {
        for (int i = 0; i < planeCount; ++i)
            if (planes[i][0] * p.x + planes[i][1] * p.y + planes[i][2] * p.z + planes[i][3] < 0.0)
                return true;
        return false;
    };
    const tMatrix34d ray = BuildPickRayFrame(m_Transformation, x, y);
    double best = -FLT_MAX;
    ISceneObject* hitObject = nullptr;
    for (const stSceneObjectLocation& record : records)
    {
        auto* mesh = dynamic_cast<cMeshObject*>(record.object);
        if (!mesh || !mesh->IsVisible() || !mesh->GetMesh())
            continue;
        if (PickFrontTriangle(*mesh->GetMesh(), record.location, ray, best, planeCount ? clipped : tClipTest()))
            hitObject = record.object;
    }
    if (!hitObject)
        return;
    CComPtr<IFeature> feature;
    m_pDocument->FindFeatureForSceneObject(feature, hitObject);
    VARIANT_BOOL done = VARIANT_FALSE;
    if (feature)
        feature->Select2(VARIANT_FALSE, 0, &done);
}
