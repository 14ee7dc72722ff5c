// The Edit Model page's ray pick through its reference meshes: every triangle of every mesh is
// tested against the ray in the ray's own frame, with the mesh corners and the frame's translation
// scaled by 1000 so that the flat test's tolerance means the same at every model size.
#include <cfloat>

#include "appkernel/core/spatial/meshpicking.h"
#include "scene/cdrawoptions.h"
#include "scene/cmeshobject.h"
#include "zdforsw/pages/cpmpeditmodelpage.h"

namespace
{
constexpr double kPickScale = 1000.0;
}

tVertex<float> CPMPEditModelPage::PickMeshAlongFrame(const tMatrix34d& frame, cMeshTriangle** triangle)
{
    tVertex<float> result;
    result.x = FLT_MAX;
    double bestDepth = -FLT_MAX;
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
