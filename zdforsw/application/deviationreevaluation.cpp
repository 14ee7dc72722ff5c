#include "zdforsw/application/deviationreevaluation.h"

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/win32/synch.h"
#include "scene/cmeshobject.h"
#include "scene/tsafeptr.h"
#include "zdforsw/application/cthreadbase.h"
#include "zdforsw/application/czdforswapp.h"

#include <atomic>
#include <memory>
#include <vector>

namespace
{

constexpr DWORD kIdlePollMilliseconds = 50;
constexpr float kCellSize = 0.0005f;
constexpr int kMaximumDepth = 12;

// Workers inside Evaluate.
std::atomic<std::int32_t> g_Evaluating{0};
// The workers started and not yet reaped; touched on the UI thread only. They are kept rather than
// deleting themselves so that unloading can wait until their threads have ended. Never destroyed:
// the module's end, itself a static's destructor, still waits on them.
std::vector<std::unique_ptr<cWorkerThread>>& Workers()
{
    static auto* workers = new std::vector<std::unique_ptr<cWorkerThread>>;
    return *workers;
}

void ReapFinishedWorkers()
{
    std::erase_if(Workers(), [](const std::unique_ptr<cWorkerThread>& worker) { return worker->WaitFor(0); });
}

struct stDeviationJob
{
    tSafePtr<ISceneObject> object;
    tSafePtr<IAttachedProperty> property;
    cMeshObject* mesh;
    cPointEvaluator* evaluator;
};

void StartDeviationWorker(void* parameter)
{
    const auto* job = static_cast<stDeviationJob*>(parameter);
    cMeshSearchTree& tree = job->evaluator->GetTree();
    g_Evaluating.fetch_add(1);
    if (cMesh* mesh = job->mesh->GetMesh())
        job->evaluator->Evaluate(*mesh, kCellSize, false, kMaximumDepth);
    g_Evaluating.fetch_sub(1);
    {
        // The evaluator outlives the job's hold on the object; it is handed back last.
        const tSafePtr<IAttachedProperty> keep = job->property;
        delete job;
        tree.SwapFlag(true);
    }
}

} // namespace

void ClaimIdleEvaluator(cPointEvaluator& evaluator)
{
    cMeshSearchTree& tree = evaluator.GetTree();
    tree.RequestStop();
    // A build the evaluator started itself ends here, so only deviation workers hold the flag.
    evaluator.StopBackgroundBuild();
    while (tree.SwapFlag(false) == 0)
        Sleep(kIdlePollMilliseconds);
    tree.ClearStop();
}

void StartDeviationReevaluation(CZDForSWApp& app, cMeshObject* object)
{
    if (!object)
        return;
    IAttachedProperty* property = cPointEvaluator::GetOrAttach(*object, cPointEvaluator::GetPropertyName());
    auto* evaluator = dynamic_cast<cPointEvaluator*>(property);
    if (!evaluator)
        return;
    ClaimIdleEvaluator(*evaluator);
    cMeshSearchTree& tree = evaluator->GetTree();
    evaluator->SetColouring(&app.m_ColourScheme);
    ReapFinishedWorkers();
    auto* job = new stDeviationJob{object, property, object, evaluator};
    std::unique_ptr<cWorkerThread> worker(cWorkerThread::CreateAndStart(&StartDeviationWorker, job));
    if (!worker->HasThread())
    {
        delete job;
        tree.SwapFlag(true);
        return;
    }
    Workers().push_back(std::move(worker));
}

std::int32_t RunningDeviationWorkers() { return g_Evaluating.load(); }

void WaitForDeviationWorkers() { Workers().clear(); }
