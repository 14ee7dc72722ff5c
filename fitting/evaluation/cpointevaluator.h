#pragma once
// The triangle search tree of a mesh, attached to its scene object as "PointEvaluator": every
// measurement of a scan against a mesh (deviation colours, best fit, symmetry plane) asks it for the
// closest triangle, the signed distance (negative behind the face) and the closest point.
//
// The tree is built on the caller's thread with Evaluate or on a background worker with
// StartBackgroundBuild. Ready 0 means a build runs; readers query only while IsReady. Only one
// build ever runs on the tree: the starter marks it not ready before the worker begins, and a new
// build (foreground or background) stops the running one and waits for it first. Destruction does
// the same, so a worker never outlives the tree it fills. The mesh must outlive any build. The
// tree answers for the vertex positions and face normals the build saw: after they change it is
// rebuilt (the hidden flags, in contrast, are read at query time).

#include <mutex>
#include <span>
#include <thread>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "scene/iattachedproperty.h"

class cInspectionColouring;
class cMesh;

class IPointEvaluator
{
public:
    virtual ~IPointEvaluator() = default;
};

// One closest-point answer; triangle null when nothing lay within the search distance.
struct stClosestPoint
{
    cMeshTriangle* triangle = nullptr;
    double distance = FLT_MAX;
    tVector3d point;
    std::uint8_t region = 0;
    std::uint8_t edgeBits = 0;
};

class cPointEvaluator : public IPointEvaluator, public IAttachedProperty
{
public:
    static constexpr float DefaultCellSize = 0.0005f;
    static constexpr int DefaultMaximumDepth = 10;
    static constexpr int BackgroundMaximumDepth = 12;

    cPointEvaluator(const wchar_t* key, ISceneObject* owner);

    // The key under which scene objects carry their evaluator.
    static const wchar_t* GetPropertyName() { return L"PointEvaluator"; }
    // The property attached to object under key, returned as it is whatever it holds; when there is
    // none, a new counted evaluator (without a tree: the caller builds it) attached under key, held
    // by the object alone. The pointer is borrowed: valid while the object keeps the property.
    static IAttachedProperty* GetOrAttach(ISceneObject& object, const wchar_t* key);
    ~cPointEvaluator() override;
    cPointEvaluator(const cPointEvaluator&) = delete;
    cPointEvaluator& operator=(const cPointEvaluator&) = delete;

    // Builds the tree over the triangles of mesh (only the visible ones with onlyVisible) on this
    // thread, after stopping and waiting for a background build. A stop requested before the call
    // and not cleared leaves the octree empty. The ready flag is left as it was.
    void Evaluate(cMesh& mesh, float cellSize, bool onlyVisible, int maximumDepth);

    // Stops a running background build, waits for it, marks the tree not ready and starts a worker
    // that switches skip-hidden on, clears the stop flag, builds (all triangles, cell 0.0005,
    // depth 12) and marks the tree ready.
    void StartBackgroundBuild(cMesh& mesh, cInspectionColouring* colouring);
    // Requests a stop of the background build and waits until its worker has ended.
    void StopBackgroundBuild();

    bool IsReady() const { return m_Tree.IsReady(); }
    cMeshSearchTree& GetTree() { return m_Tree; }
    const cMeshSearchTree& GetTree() const { return m_Tree; }
    cInspectionColouring* GetColouring() const { return m_Colouring; }
    // Set while no build runs: a worker reads it.
    void SetColouring(cInspectionColouring* colouring) { m_Colouring = colouring; }

    // The nearest usable face within maximumDistance (FLT_MAX: unbounded); only while ready.
    stClosestPoint FindClosest(const tVector3f& p, double maximumDistance = FLT_MAX) const;
    // FindClosest(points[i]).distance into distances[i] for every point (the spans have one size),
    // on all cores in small ranges, so a core slowed by other work holds up little, the points taken
    // in space-filling order, so each query walks on from the cells of the one before; only while
    // ready.
    void ComputeSignedDistances(std::span<const tVector3f> points, std::span<double> distances) const;
    // The same with the points' order given (SpatialOrder of the points), so that a caller can
    // form it while the tree is built.
    void ComputeSignedDistances(std::span<const tVector3f> points, std::span<const std::uint32_t> order,
                                std::span<double> distances) const;

private:
    void Build(cMesh& mesh, float cellSize, bool onlyVisible, int maximumDepth);
    void JoinWorker();

    cInspectionColouring* m_Colouring = nullptr;
    cMeshSearchTree m_Tree;
    // Serialises the starting, stopping and joining of workers; never held by a worker.
    std::mutex m_WorkerLock;
    std::thread m_Worker;
};
