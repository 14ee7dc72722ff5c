#pragma once
// Best fit of a scan to reference geometry: the rigid pose (R x + t) that minimises the sum of
// squared distances from a thinned set of scan points to their nearest reference triangles. Points
// that find no triangle within the search distance at the start pose, whose normals disagree with
// the nearest face or whose nearest point lies on an open boundary of the reference are left out
// once, at the start; then the six pose parameters are minimised on a worker thread while the
// calling thread keeps the progress display alive and watches for cancel.
//
// The closeness of the scan to the reference at a pose is the mean of min(d, D)^2 over the whole
// thinned sample, d a point's distance from the reference and D the search distance: a point
// beyond D (or an outlier) counts D^2 however far it lies, so that neither the few points kept at
// the start nor the far ones decide alone. Run succeeds when, without a cancel, the best pose
// brings the scan closer by that measure than it lies at the start; a pose that does not is not
// handed back: the result is then the identity.
// Run changes the scan's vertex flags: flag 4 ends on the points that took part.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "fitting/evaluation/cnearestfacetracker.h"
#include "fitting/evaluation/cpointevaluator.h"

class cMesh;
class cPartWorkers;
class cPointCloud;
class IProcProgress;

// The points of one worker and the statistics of its last evaluation.
struct stBestFitShare
{
    std::vector<tVertex<float>*> points;
    // Filled by a collecting evaluation, one per point: the nearest reference point, or
    // (FLT_MAX, 0, 0) for none.
    std::vector<tVector3d> closestPoints;
    // Per point and reference tree, the face nearest at the last pose searched: the pose moves
    // little from one search to the next, so it bounds the next search from the start.
    std::vector<const PointToTriangleComparator::cInspectionFace*> hints;
    // For the scoring evaluations (no search limit, nothing collected), set after the preparation:
    // the positions of the points that take part, their distances at the last score, and their
    // nearest faces, a tracker per batch of points that one thread measures at a time.
    std::vector<tVector3f> positions;
    std::vector<double> distances;
    std::vector<cNearestFaceTracker> nearest;
    double searchDistance = FLT_MAX;
    double largestDistance = -FLT_MAX;
    double sumOfSquares = 0;
    std::uint32_t counted = 0;
    std::uint32_t participants = 0;
    std::uint32_t agreeing = 0;
    std::uint32_t opposing = 0;
    double normalSide = 1;
};

class cBestFitToCAD
{
public:
    static constexpr int DefaultMaxPoints = 3000;
    static constexpr float DefaultCellSize = 0.0005f;

    // referenceMesh (may be null) gets a tree of the object's own; referenceTrees are the caller's,
    // already built and ready. Nothing is owned.
    cBestFitToCAD(cMesh* referenceMesh, std::vector<cMeshSearchTree*> referenceTrees, std::vector<cPointCloud*> clouds);
    virtual ~cBestFitToCAD();
    cBestFitToCAD(const cBestFitToCAD&) = delete;
    cBestFitToCAD& operator=(const cBestFitToCAD&) = delete;

    // result receives the best pose found on a success, else the identity; with correspondences
    // given and a success, one vertex per participating point at its moved position, the nearest
    // reference point in its normal.
    bool Run(tMatrix34d& result, int maxPoints, float searchDistance, float cellSize, int workerCount,
             IProcProgress& progress, cPointCloud* correspondences);

    // The score of a pose: the sum of the squared distances of the participating points; FLT_MAX
    // when some share with participating points counted none, or no point counted at all.
    double Evaluate(const tMatrix34d& pose, bool collect);

    // t = (p0, p1, p2) - 10, angles (p3, p4, p5) - pi/2 about z, then the new y, then the new x.
    static tMatrix34d ParametersToMatrix(const cDenseVector& p);

    double GetBestScore() const { return m_BestScore; }
    // How close the thinned sample lies to the reference: the mean of min(d, D)^2 over it, and the
    // share of its points within D.
    struct stCloseness
    {
        double meanSquare = 0;
        double shareWithin = 0;
        // The median of min(d, D).
        double medianDistance = 0;
    };
    // Points take part when they lie within this distance at the start pose, if it is nearer than
    // the search distance, which still bounds the closeness (0: the search distance).
    void SetTakePartDistance(float distance) { m_TakePartDistance = distance; }
    // At the start pose and at the pose handed back, as the last Run measured them.
    const stCloseness& GetClosenessBefore() const { return m_ClosenessBefore; }
    const stCloseness& GetClosenessAfter() const { return m_ClosenessAfter; }
    unsigned GetEvaluationCount() const { return m_Evaluations; }
    // Points that took part after the rejection at the start pose.
    unsigned GetParticipantCount() const;
    const std::vector<stBestFitShare>& GetShares() const { return m_Shares; }
    // Past the deadline the minimiser scores no more poses and Run hands back the best one found
    // so far; with wholeFirstRun its first run is never cut, so that a run always gets somewhere.
    void SetDeadline(std::chrono::steady_clock::time_point deadline, bool wholeFirstRun)
    {
        m_Deadline = deadline;
        m_WholeFirstRun = wholeFirstRun;
    }
    // Whether the last Run reached the deadline before the minimiser settled.
    bool IsOutOfTime() const { return m_OutOfTime; }
    // Set from any thread; every later score is FLT_MAX.
    void RequestCancel() { m_Cancel.store(true); }
    // Whether the run was cancelled, by the user in the progress display or by RequestCancel.
    bool IsCancelRequested() const { return m_Cancel.load(); }

private:
    stCloseness MeasureCloseness(const tMatrix34d& pose, double searchDistance);

    struct stHit
    {
        const cMeshTriangle* triangle = nullptr;
        double distance = FLT_MAX;
        tVector3d closest;
        std::uint8_t edgeBits = 0;
    };
    using tFaceHint = const PointToTriangleComparator::cInspectionFace*;
    // hints holds one entry per reference tree, updated to the faces found.
    stHit FindNearest(const tVector3f& p, double searchDistance, tFaceHint* hints) const;
    void CountNormalAgreement(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation);
    void EvaluateShare(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation, bool collect);
    // The distances of the points of batch k at the pose, as far as the share can count them.
    void MeasureBatch(std::uint32_t k, const tMatrix34d& pose);
    // The statistics of a share from its points' distances, in order, as far as the sum of
    // squares stays within the best score.
    void SumShare(stBestFitShare& share) const;
    // MeasureBatch for every batch: on the fit's threads while a fit runs, else through the parallel
    // loop.
    void MeasureBatches(const tMatrix34d& pose);
    // body(k) for every share k through the parallel loop.
    template <typename Body>
    void ForEachShare(Body&& body);
    static double ScorePose(const cDenseVector& parameters, void* object);

    float m_StepSize = 0.0002f;
    float m_TakePartDistance = 0;
    cDenseVector m_Parameters{6};
    cDenseVector m_BestParameters{6};
    bool m_HasBest = false;
    std::atomic<bool> m_Cancel{false};
    std::chrono::steady_clock::time_point m_Deadline = std::chrono::steady_clock::time_point::max();
    bool m_WholeFirstRun = false;
    // Whether the scores are cut by the deadline, and whether they were.
    bool m_Timed = false;
    bool m_OutOfTime = false;
    cMesh* m_ReferenceMesh;
    std::vector<cPointCloud*> m_Clouds;
    cPointEvaluator m_OwnTree{L"PointEvaluator", nullptr};
    std::vector<cMeshSearchTree*> m_ReferenceTrees;
    bool m_Preparing = false;
    std::vector<stBestFitShare> m_Shares;
    // The batches of points a score is cut into: share and batch of it. A share's batches are
    // measured on any thread, each mostly on the same one from one score to the next, and summed
    // in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_Batches;
    // Per share, its batches not yet measured this score: the thread that measures the last one
    // sums the share, so that the calling thread reads no distances between scores. A line per
    // share, as the batches of different shares end on different threads at once.
    struct alignas(64) stBatchesLeft
    {
        std::atomic<std::uint32_t> count{0};
    };
    std::unique_ptr<stBatchesLeft[]> m_BatchesLeft;
    std::unique_ptr<cPartWorkers> m_Workers;
    double m_BestScore = FLT_MAX;
    unsigned m_Evaluations = 0;
    stCloseness m_ClosenessBefore, m_ClosenessAfter;
};
