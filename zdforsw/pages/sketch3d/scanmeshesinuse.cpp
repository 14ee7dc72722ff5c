/*
 * Selects the document's meshes that take part in sketching and answers pick and nearest-point
 * queries on them. CollectScanMeshesInUse comes first and does the slow part, waiting for the
 * evaluators' trees; the other functions work on the list it returns. That list holds plain
 * pointers to the scene's objects, so it must not outlive them.
 */
#include "zdforsw/pages/sketch3d/scanmeshesinuse.h"

#include "autofreeform/drivers/cagetargets.h"
#include "fitting/evaluation/closestpointonmeshes.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "render/view/czdwtransformation.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/deviationreevaluation.h"
#include "zdforsw/common/izddocument.h"

namespace
{
// Null both when the property is absent and when it is of another type.
cPointEvaluator* EvaluatorOf(cMeshObject& object)
{
    return dynamic_cast<cPointEvaluator*>(object.GetProperty(cPointEvaluator::GetPropertyName()));
}
} // namespace

std::vector<stScanMeshInUse> CollectScanMeshesInUse(IZDDocument& document, bool ignoreTransparent)
{
    std::vector<stSceneObjectLocation> objects;
    document.GetAllSceneObjects(objects);
    std::vector<stScanMeshInUse> meshes;
    for (const stSceneObjectLocation& located : objects)
    {
        ISceneObject* object = located.object;
        if (!object || !object->IsVisible())
            continue;
        auto* mesh = dynamic_cast<cMeshObject*>(object);
        if (!mesh || !mesh->GetMesh())
            continue;
        if (ignoreTransparent && object->GetDrawOptions() && object->GetDrawOptions()->IsTransparent())
            continue;
        // Hidden, empty and ignored transparent meshes have dropped out by now, so no build is
        // started or awaited for them. The evaluator is looked up only after the start, because a
        // mesh without the property has none to find before it.
        if (!object->HasProperty(cPointEvaluator::GetPropertyName()))
            StartDeviationReevaluation(theApp, mesh);
        cPointEvaluator* evaluator = EvaluatorOf(*mesh);
        if (evaluator)
            WaitUntilReady(&evaluator->GetTree());
        meshes.push_back({mesh, evaluator});
    }
    return meshes;
}

std::vector<stScanPickMesh> ScanPickTargets(const std::vector<stScanMeshInUse>& meshes)
{
    std::vector<stScanPickMesh> targets;
    targets.reserve(meshes.size());
    for (const stScanMeshInUse& m : meshes)
    {
        // An evaluator whose tree was never built holds no triangle: such a mesh is tested whole.
        const bool built = m.evaluator && m.evaluator->GetTree().GetOctree().HasRoot();
        // The mesh is read without a check: collecting lets in only objects that have one. A null
        // evaluator still leaves the mesh pickable, whereas the nearest-point search leaves it
        // out.
        targets.push_back({m.object->GetMesh(), built ? m.evaluator : nullptr});
    }
    return targets;
}

std::vector<const cPointEvaluator*> ScanEvaluators(const std::vector<stScanMeshInUse>& meshes)
{
    std::vector<const cPointEvaluator*> evaluators;
    for (const stScanMeshInUse& m : meshes)
        if (m.evaluator)
            evaluators.push_back(m.evaluator);
    return evaluators;
}

tVertex<float> PickScanAtPixel(const std::vector<stScanMeshInUse>& meshes, const cZDWTransformation& view,
                               std::int32_t x, std::int32_t y, cMeshTriangle** triangle)
{
    tMatrix34d matrix;
    view.GetMatrix(matrix);
    tVector3d origin;
    view.ScreenToWorld(x, y, origin);
    // The view matrix gives the ray its direction and the pixel's world point its start.
    return PickOnScanMeshes(ScanPickTargets(meshes), BuildScanPickTransform(matrix, origin), triangle);
}

bool FindClosestScanPoint(const std::vector<stScanMeshInUse>& meshes, const tVector3d& p, tVector3d& closest)
{
    const std::vector<const cPointEvaluator*> evaluators = ScanEvaluators(meshes);
    // FLT_MAX is both the search limit and the value that means nothing was found, so only a
    // smaller distance counts as a hit. Without evaluators the search is not run and closest keeps
    // its old value.
    return !evaluators.empty() && FindClosestPointOnMeshes(p, evaluators, FLT_MAX, closest) < FLT_MAX;
}
