#pragma once
// The reference of the deviation colouring tests: one triangle across (-1, -1), (1, -1) and (0, 1)
// in z = 0, its point evaluator built (0.5 mm cells) and in use; null when none could be attached.

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"

inline cPointEvaluator* EvaluateOneTriangle(cMeshObject& reference)
{
    cMesh& mesh = *reference.GetMesh();
    mesh.AddVertex(-1.0f, -1.0f, 0.0f, false, 0.0f);
    mesh.AddVertex(1.0f, -1.0f, 0.0f, false, 0.0f);
    mesh.AddVertex(0.0f, 1.0f, 0.0f, false, 0.0f);
    mesh.AddTriangle(0, 1, 2);
    mesh.FinishMesh(true);
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(reference, cPointEvaluator::GetPropertyName()));
    if (!evaluator)
        return nullptr;
    evaluator->Evaluate(mesh, 0.0005f, false, 10);
    evaluator->GetTree().SwapFlag(true);
    return evaluator;
}
