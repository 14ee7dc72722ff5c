/*
 * Moves a scan object, restarts the deviation evaluation for a mesh that carries an evaluator, and
 * then passes the document's new box to the host.
 */
#include "zdforsw/swdocument/scantransform.h"

#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/swdocument/cswdocument.h"

void TransformScanObject(ISceneObject& scan, const tMatrix34d& placement, CSwDocument* document)
{
    scan.Transform(&placement);
    if (auto* mesh = dynamic_cast<cMeshObject*>(&scan))
    {
        mesh->InvalidateStatus();
        // The tree still holds the faces where they were.
        if (mesh->GetProperty(cPointEvaluator::GetPropertyName()))
            StartDeviationReevaluation(theApp, mesh);
    }
    if (!document)
        return;
    // Read after the move, so the box reflects the scan's new position.
    tAlignedBBox<float> box;
    document->GetBoundingBox(box);
    document->UpdateHostGraphicsBox(box);
}
