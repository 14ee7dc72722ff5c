/*
 * Clears or marks stale what was derived from a mesh object's former content.
 */
#include "zdforsw/swdocument/meshcontentchanged.h"

#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"

void OnMeshContentReplaced(cMeshObject& object)
{
    object.RemoveProperty(cPointEvaluator::GetPropertyName());
    if (object.HasProperty(cMeshObject::GetHardwareRendererKey()))
        if (cHWMeshRendererProperty* renderer = object.GetHardwareRenderer())
            renderer->MarkDirty();
    if (cMesh* mesh = object.GetMesh())
        mesh->InvalidateBoundingBoxes();
    object.InvalidateStatus();
    object.SetModified(true);
    // Fired last, so that listeners find the old evaluator gone and the caches already marked
    // stale.
    object.FireEvent(ISceneObject::EventDataChanged);
}
