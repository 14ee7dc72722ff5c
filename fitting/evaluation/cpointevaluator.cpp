#include "fitting/evaluation/cpointevaluator.h"

#include <algorithm>
#include <cfloat>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/spatialorder.h"
#include "appkernel/core/system/parallelfor.h"
#include "scene/attachcountedproperty.h"

namespace
{
// Points per range of a batch query: enough to pay for the task, few enough to balance the cores.
constexpr std::uint32_t kQueryRange = 4096;
} // namespace

cPointEvaluator::cPointEvaluator(const wchar_t* key, ISceneObject* owner) : IAttachedProperty(key, owner) {}

cPointEvaluator::~cPointEvaluator() { StopBackgroundBuild(); }

void cPointEvaluator::JoinWorker()
{
    if (m_Worker.joinable())
        m_Worker.join();
}

void cPointEvaluator::StopBackgroundBuild()
{
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    if (!m_Worker.joinable())
        return;
    m_Tree.RequestStop();
    JoinWorker();
}

void cPointEvaluator::Evaluate(cMesh& mesh, float cellSize, bool onlyVisible, int maximumDepth)
{
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    if (m_Worker.joinable())
    {
        // The stopped build marks the tree ready on its way out; a stop the caller requested
        // before the call is not ours to clear, one we requested here is.
        const bool callerStop = m_Tree.RequestStop() != 0;
        JoinWorker();
        if (!callerStop)
            m_Tree.ClearStop();
    }
    Build(mesh, cellSize, onlyVisible, maximumDepth);
}

void cPointEvaluator::StartBackgroundBuild(cMesh& mesh, cInspectionColouring* colouring)
{
    std::lock_guard<std::mutex> lock(m_WorkerLock);
    if (m_Worker.joinable())
    {
        m_Tree.RequestStop();
        JoinWorker();
    }
    m_Tree.SwapFlag(false);
    m_Colouring = colouring;
    m_Worker = std::thread([this, &mesh] {
        m_Tree.GetOctree().SetSkipHidden(true);
        m_Tree.ClearStop();
        Build(mesh, DefaultCellSize, false, BackgroundMaximumDepth);
        m_Tree.SwapFlag(true);
    });
}

void cPointEvaluator::Build(cMesh& mesh, float cellSize, bool onlyVisible, int maximumDepth)
{
    m_Tree.GetMeshes().assign(1, &mesh);
    m_Tree.Build(onlyVisible, cellSize, maximumDepth);
}

stClosestPoint cPointEvaluator::FindClosest(const tVector3f& p, double maximumDistance) const
{
    stClosestPoint result;
    double distance = maximumDistance;
    if (const auto* slot = m_Tree.FindClosest(p, distance, result.region, result.point, &result.edgeBits))
    {
        result.triangle = (*slot)->triangle;
        result.distance = distance;
    }
    return result;
}

void cPointEvaluator::ComputeSignedDistances(std::span<const tVector3f> points, std::span<double> distances) const
{
    const auto n = std::min(points.size(), distances.size());
    // Points near each other in the order meet the cells and faces of the point before them still
    // in the cache, and the face nearest one point is a good first bound for the next.
    const std::vector<std::uint32_t> order = SpatialOrder(points.first(n));
    ComputeSignedDistances(points.first(n), order, distances.first(n));
}

void cPointEvaluator::ComputeSignedDistances(std::span<const tVector3f> points, std::span<const std::uint32_t> order,
                                             std::span<double> distances) const
{
    const auto n = static_cast<std::uint32_t>(std::min({points.size(), order.size(), distances.size()}));
    ParallelForRanges(n, std::max(1u, n / kQueryRange), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        const cMeshSearchTree::cInspectionFace* previous = nullptr;
        stMeshSearchPath path;
        for (std::uint32_t k = begin; k < end; ++k)
        {
            const std::uint32_t i = order[k];
            std::uint8_t region = 0;
            tVector3d closest;
            double distance = FLT_MAX;
            const auto* slot = m_Tree.FindClosest(path, points[i], distance, region, closest, previous);
            previous = slot ? *slot : nullptr;
            distances[i] = distance;
        }
    });
}

IAttachedProperty* cPointEvaluator::GetOrAttach(ISceneObject& object, const wchar_t* key)
{
    if (IAttachedProperty* existing = object.GetProperty(key))
        return existing;
    return AttachNewCountedProperty<cPointEvaluator>(object, key);
}
