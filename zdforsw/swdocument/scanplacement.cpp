/*
 * Moves a scan or swaps its mesh and brings dependent state up to date afterwards. TransformScan
 * moves the object first, then refreshes a mesh's status and evaluator, and with a document ends
 * in UpdateDocumentScanBox, so the box is read after the move. ReplaceScanMesh detaches the
 * evaluator before it exchanges the data, because the evaluator's tree refers to the old mesh.
 */
#include "zdforsw/swdocument/scanplacement.h"

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/documents/imodeldoc.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/izddocument.h"

void TransformScan(ISceneObject& scan, const tMatrix34d& transformation, IZDDocument* document)
{
    scan.Transform(&transformation);
    if (auto* mesh = dynamic_cast<cMeshObject*>(&scan))
    {
        mesh->InvalidateStatus();
        // An attached evaluator's tree still holds the faces where they were.
        if (mesh->GetProperty(cPointEvaluator::GetPropertyName()))
            StartDeviationReevaluation(theApp, mesh);
    }
    if (document)
        UpdateDocumentScanBox(*document);
}

void UpdateDocumentScanBox(IZDDocument& document)
{
    tAlignedBBox<float> box;
    document.GetBoundingBox(box);
    document.UpdateHostGraphicsBox(box);
    if (IModelDoc2* model = document.GetModel())
        model->GraphicsRedraw2();
}

void ReplaceScanMesh(cMeshObject& scan, std::unique_ptr<cMesh> mesh)
{
    if (!mesh)
        return;
    const wchar_t* evaluatorName = cPointEvaluator::GetPropertyName();
    if (auto* evaluator = dynamic_cast<cPointEvaluator*>(scan.GetProperty(evaluatorName)))
    {
        // Claimed and given back at once: no worker reads the old triangles after this.
        ClaimIdleEvaluator(*evaluator);
        evaluator->GetTree().SwapFlag(true);
        scan.RemoveProperty(evaluatorName);
    }
    // SetData hands back the former mesh, and release() gives up the new one, so the scan owns the
    // new mesh and the old is freed once.
    delete scan.SetData(mesh.release());
    if (cHWMeshRendererProperty* renderer = scan.GetHardwareRenderer())
        renderer->MarkDirty();
    scan.InvalidateStatus();
    scan.FireEvent(ISceneObject::EventDataChanged);
    scan.SetModified(true);
}
