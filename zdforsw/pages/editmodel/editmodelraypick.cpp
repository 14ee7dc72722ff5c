// The Edit Model page's ray pick through its reference meshes: the triangles are tested against the
// ray in the ray's own frame, with the mesh corners and the frame's translation scaled by 1000 so
// that the flat test's tolerance means the same at every model size. Once the page's search tree
// over the meshes is built (it is never waited for here) the ray walks the tree's cells; before,
// or with a mesh placed by a component (the tree holds mesh coordinates), or when the tree was built
// over other meshes than those searched now, every triangle is tested.
#include <algorithm>
#include <cfloat>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/picktriangle.h"
#include "scene/cdrawoptions.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{
constexpr double kPickScale = 1000.0;
}

tVertex<float> CPMPEditModelPage::PickMeshAlongFrame(const tMatrix34d& frame, cMeshTriangle** triangle)
{
    tVertex<float> result;
    result.x = FLT_MAX;
    double bestDepth = -FLT_MAX;
    if (m_pSearchTree && m_pSearchTree->IsReady() && m_pSearchTree->GetMeshes() == GetSearchedMeshes() &&
        std::all_of(m_ReferenceMeshes.begin(), m_ReferenceMeshes.end(),
                    [](const stSceneObjectLocation& entry) { return entry.location.IsIdentity(0.0); }))
    {
        tMatrix34d pick = frame;
        pick.SetTranslation(pick.GetTranslation() * kPickScale);
        tVertex<float> hit;
        PickTriangleInBucketOcTree(m_pSearchTree->GetOctree().GetRoot(), pick, triangle, bestDepth, hit, true);
        if (bestDepth > -FLT_MAX)
        {
            result.SetPosition(tVector3f(tVector3d(hit.GetPosition()) * (1.0 / kPickScale)));
            result.SetNormal(hit.GetNormal());
        }
        result.SetInvalid(result.x == FLT_MAX);
        return result;
    }
    for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
    {
        auto* object = dynamic_cast<cMeshObject*>(entry.object);
        if (!object || !object->GetMesh())
            continue;
        const cDrawOptions* options = object->GetDrawOptions();
        if (m_bIgnoreTransparent > 0 && options && options->IsTransparent())
            continue;
        // A component's mesh lies in its own coordinates: the ray is taken into them, and the
        // depth stays the world depth along the ray.
        tMatrix34d pick = frame * entry.location;
        pick.SetTranslation(pick.GetTranslation() * kPickScale);
        tVertex<float> hit;
        const double before = bestDepth;
        PickMeshTriangleByTriangle(*object->GetMesh(), pick, triangle, bestDepth, hit);
        if (bestDepth > before)
        {
            const tVector3d position = entry.location.TransformPoint(tVector3d(hit.GetPosition()) * (1.0 / kPickScale));
            const tVector3d normal = entry.location.RotateVector(tVector3d(hit.GetNormal()));
            result.SetPosition(tVector3f(position));
            result.SetNormal(tVector3f(normal));
        }
    }
    result.SetInvalid(result.x == FLT_MAX);
    return result;
}
