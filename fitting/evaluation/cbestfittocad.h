#pragma once
// Best fit of a scan to reference geometry: the rigid pose (R x + t) that minimises the sum of
// squared distances from a thinned set of scan points to their nearest reference triangles. Points
// that find no triangle within the search distance at the start pose, whose normals disagree with
// the nearest face or whose nearest point lies on an open boundary of the reference are left out
// once, at the start; then the six pose parameters are minimised on a worker thread while the
// calling thread keeps the progress display alive and watches for cancel.
//
// Run answers whether the search scored a pose and converged without a cancel, and always hands
// back the best pose it scored (identity when no pose could be scored), so an aligned scan is not
// read as failed.
// Run changes the scan's vertex flags: flag 4 ends on the points that took part.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "fitting/evaluation/cpointevaluator.h"

class cMesh;
class cPartWorkers;
class cPointCloud;
class IProcProgress;

// A reference face kept near a scan point: the record its distance is measured on, and what bounds
// that distance from below without measuring: the unit normal of its plane and the outward unit
// normals, in the plane, of its sides ab, bc and ca (all zero for a sliver, which is always
// measured). What the bound reads fills the first cache line of the record, so that a face passed
// over by its bound costs one line.
struct alignas(64) stBestFitNearFace
{
    tVector3f a;
    tVector3f plane;
    tVector3f sides[3];
    float sideOffset = 0; // sides[1] . (b - a)
    tVector3f b;
    tVector3f c;
    tVector3f normal;
    std::uint32_t tree = 0;
    const PointToTriangleComparator::cInspectionFace* source = nullptr;
};

// The reference faces whose boxes lie within radius of centre, by their lower bounds: all that can
// be nearest to a point while it stays near centre. nearest is the one nearest at the last score.
struct stBestFitNearFaces
{
    tVector3f centre;
    double radius = -1;     // none gathered when negative
    double largestFace = 0; // the largest box diagonal among the faces
    // The most a face's recorded normal is off the normal of its plane (2 with a sliver among them).
    double normalError = 0;
    std::uint32_t nearest = 0;
    std::vector<stBestFitNearFace> faces;
    // Per face, a lower bound of its distance from centre, ascending: apart from the faces, so that
    // the scan for the faces in reach reads little memory.
    std::vector<float> fromCentre;
};

// Where a point's distance was last measured as a tree search measures it: while a pose keeps the
// point within reach of centre, its distance is the nearest of the faces within reach of centre,
// taken in the order of their boxes' distances from centre; beyond, or once it has come to a
// quarter of distance, it is measured as the tree search measures it again. Where two faces
// measure within rounding of each other the order decides: faces holds them then, gathered when
// first needed.
struct stBestFitSearchPlace
{
    tVector3f centre;
    double distance = 0; // from centre to the reference
    double reach = -1;   // none when negative
    // Each with the squared distance of its box from centre.
    std::vector<std::pair<double, const PointToTriangleComparator::cInspectionFace*>> faces;
};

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
    // the points that take part (indices into points), and per point its position, its near faces
    // and its search place.
    std::vector<std::uint32_t> scored;
    std::vector<tVector3f> positions;
    std::vector<stBestFitNearFaces> nearFaces;
    std::vector<stBestFitSearchPlace> places;
    // What a gathering collects and sorts, kept to reuse their memory.
    std::vector<const PointToTriangleComparator::cInspectionFace*> gathered;
    std::vector<std::pair<float, std::uint32_t>> order;
    std::vector<stBestFitNearFace> sorted;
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

    // result receives the best pose found; with correspondences given and a success, one vertex
    // per participating point at its moved position, the nearest reference point in its normal.
    bool Run(tMatrix34d& result, int maxPoints, float searchDistance, float cellSize, int workerCount,
             IProcProgress& progress, cPointCloud* correspondences);

    // The score of a pose: the sum of the squared distances of the participating points; FLT_MAX
    // when some share with participating points counted none, or no point counted at all.
    double Evaluate(const tMatrix34d& pose, bool collect);

    // t = (p0, p1, p2) - 10, angles (p3, p4, p5) - pi/2 about z, then the new y, then the new x.
    static tMatrix34d ParametersToMatrix(const cDenseVector& p);

    double GetBestScore() const { return m_BestScore; }
    unsigned GetEvaluationCount() const { return m_Evaluations; }
    // Points that took part after the rejection at the start pose.
    unsigned GetParticipantCount() const;
    const std::vector<stBestFitShare>& GetShares() const { return m_Shares; }
    // Set from any thread; every later score is FLT_MAX.
    void RequestCancel() { m_Cancel.store(true); }
    // Whether the run was cancelled, by the user in the progress display or by RequestCancel.
    bool IsCancelRequested() const { return m_Cancel.load(); }

private:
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
    // The nearest of near's faces to p (FLT_MAX for none), gathering them again around p when p
    // has left their radius; tied tells whether another face measures within the rounding of the
    // nearest.
    double NearestOfNearFaces(stBestFitShare& share, stBestFitNearFaces& near, const tVector3f& p, tFaceHint* hints,
                              bool& tied) const;
    // Gathers near's faces around p, where a face lies at most bound away; answers the nearest of
    // them as NearestOfNearFaces does.
    double GatherNearFaces(stBestFitShare& share, stBestFitNearFaces& near, const tVector3f& p, double bound,
                           bool& tied) const;
    // The nearest to p of the faces within reach of place, taken in place's order.
    double NearestInPlaceOrder(stBestFitShare& share, stBestFitSearchPlace& place, const tVector3f& p) const;
    // The unsigned distance from p, point i of share, to the nearest reference face (FLT_MAX for
    // none), as the tree search measures it from the point's search place, or, within its reach,
    // the nearest of the point's near faces.
    double NearestDistance(stBestFitShare& share, std::size_t i, const tVector3f& p) const;
    void CountNormalAgreement(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation);
    void EvaluateShare(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation, bool collect);
    // body(k) for every share k: on the run's threads while a run lasts, else through the parallel loop.
    template <typename Body>
    void ForEachShare(Body&& body);
    static double ScorePose(const cDenseVector& parameters, void* object);

    float m_StepSize = 0.0002f;
    cDenseVector m_Parameters{6};
    cDenseVector m_BestParameters{6};
    bool m_HasBest = false;
    std::atomic<bool> m_Cancel{false};
    cMesh* m_ReferenceMesh;
    std::vector<cPointCloud*> m_Clouds;
    cPointEvaluator m_OwnTree{L"PointEvaluator", nullptr};
    std::vector<cMeshSearchTree*> m_ReferenceTrees;
    bool m_Preparing = false;
    // The least reach of a point's search place, from the size of the reference.
    double m_NearReachFloor = 0;
    std::vector<stBestFitShare> m_Shares;
    std::unique_ptr<cPartWorkers> m_Workers;
    double m_BestScore = FLT_MAX;
    unsigned m_Evaluations = 0;
};
