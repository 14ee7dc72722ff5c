#include "fitting/evaluation/cpointevaluator.h"

#include <cfloat>

#include "appkernel/core/mesh/cmesh.h"
#include "scene/attachcountedproperty.h"

namespace
{
constexpr float kBoxGrowth = 0.01f;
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
    cMeshSearchTree::tOctree& octree = m_Tree.GetOctree();
    std::vector<cMeshSearchTree::cInspectionFace>& faces = m_Tree.GetFaces();
    octree.Clear();
    faces.clear();

    tAlignedBBox<float> box = mesh.GetBoundingBox();
    const unsigned n = mesh.GetTriangleCount();
    if (n == 0)
        return;
    if (onlyVisible)
    {
        box.Reset();
        for (unsigned i = 0; i < n; ++i)
        {
            const cMeshTriangle& t = *mesh.GetTriangle(i);
            if (!t.IsHidden())
                for (const tVertex<float>* corner : t.corners)
                    box.AddPoint(corner->GetPosition());
        }
    }
    if (!box.IsValid())
        return;

    octree.SetMaximumDepth(maximumDepth);
    const tVector3f grow(kBoxGrowth, kBoxGrowth, kBoxGrowth);
    octree.Initialise(tAlignedBBox<float>(box.min - grow, box.max + grow), cellSize);

    faces.reserve(n);
    for (unsigned i = 0; i < n; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (!onlyVisible || !t->IsHidden())
            faces.emplace_back(t);
    }
    if (m_Tree.IsStopRequested())
        return;
    for (cMeshSearchTree::cInspectionFace& face : faces)
        if (!octree.Insert(&face))
            break;
    octree.SplitAll();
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

IAttachedProperty* cPointEvaluator::GetOrAttach(ISceneObject& object, const wchar_t* key)
{
    if (IAttachedProperty* existing = object.GetProperty(key))
        return existing;
    return AttachNewCountedProperty<cPointEvaluator>(object, key);
}
