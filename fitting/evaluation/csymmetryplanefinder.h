#pragma once
// The mirror plane of a scan mesh: from a start plane, the plane is moved along its normal and
// tilted until the mirror images of a thinned set of mesh vertices lie as close as possible to the
// mesh (sum of squared scaled distances; an image whose nearest face looks the other way does not
// count). The search runs the simplex minimiser on a worker thread while the calling thread keeps
// the progress display alive and watches for cancel.
//
// Distances come from the object's attached point evaluator when the whole mesh is visible, else
// from a private tree over the visible triangles. Find leaves flag 4 on the samples and flag 8 on
// the vertices no visible triangle uses; the triangles' hidden bits end as they were.

#include <atomic>
#include <memory>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "fitting/evaluation/cpointevaluator.h"

class cMeshObject;
class IProcProgress;

struct stSymmetryShare
{
    const cPointEvaluator* treeSource = nullptr;
    std::vector<tVertex<float>*> points;
    double searchDistance = FLT_MAX;
    double largestDistance = -FLT_MAX;
    double sumOfSquares = 0;
    std::uint32_t counted = 0;
};

class cSymmetryPlaneFinder
{
public:
    static constexpr int DefaultMaxPoints = 5000;
    static constexpr float DefaultDistanceScale = 1000.0f;

    cSymmetryPlaneFinder(const cPlane& startPlane, cMeshObject* sceneObject);
    virtual ~cSymmetryPlaneFinder();
    cSymmetryPlaneFinder(const cSymmetryPlaneFinder&) = delete;
    cSymmetryPlaneFinder& operator=(const cSymmetryPlaneFinder&) = delete;

    // Search only the offset along the start normal.
    void SetOffsetOnly(bool on) { m_OffsetOnly = on; }

    // result receives the found plane (its origin the start origin projected onto it, the start
    // extents), or the start plane when the search was cancelled, did nothing or scored no plane
    // (no mirrored sample found the mesh); IsSucceeded tells which.
    cPlane& Find(cPlane& result, int maxPoints, float ignored, float distanceScale, int workerCount, bool selectedOnly,
                 IProcProgress& progress);

    // The score of a candidate frame (Z its normal, translation a point of it): FLT_MAX when some
    // share with samples counted none, or none counted at all; lowers the best score.
    double ScoreFrame(const tMatrix34d& frame);
    // Offset p0 - 10 along the start normal, then turns p3, p2, p1 (each - pi/2) about the frame's
    // current Z, Y and X.
    tMatrix34d ParametersToMatrix(const cDenseVector& p) const;

    bool IsSucceeded() const { return m_Succeeded; }
    double GetBestScore() const { return m_BestScore; }
    unsigned GetSampleCount() const;
    void RequestCancel() { m_Cancel.store(true); }

private:
    void EvaluateShare(stSymmetryShare& share, const tMatrix34d& mirror);
    static double ScoreParameters(const cDenseVector& parameters, void* object);

    bool m_OffsetOnly = false;
    double m_DistanceScale = 1;
    double m_BestScore = FLT_MAX;
    cDenseVector m_Parameters{4};
    bool m_Succeeded = false;
    std::atomic<bool> m_Cancel{false};
    cPlane m_StartPlane;
    cMeshObject* m_SceneObject;
    tMatrix34d m_Frame;
    std::vector<stSymmetryShare> m_Shares;
    // The tree over the visible triangles when the attached one cannot serve; lives for one Find.
    std::unique_ptr<cPointEvaluator> m_PrivateTree;
};
