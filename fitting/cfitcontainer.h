#pragma once

#include <cstdint>
#include <deque>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tvertex.h"
#include "fitting/tfitpoint.h"

// The base of every least-squares fitter: the points to fit, a count of the active ones and a
// cached centroid of all points. Operations walk the referenced deque, which is the container's own
// unless a caller lends its deque (BorrowPoints) to fit those points in place. Not thread-safe:
// even GetCentroid writes the cache.
class cFitContainer
{
public:
    cFitContainer();
    // Copies the points, each made active with value 0.
    explicit cFitContainer(const std::deque<tFitPoint>& points);
    cFitContainer(const cFitContainer&) = delete;
    cFitContainer& operator=(const cFitContainer&) = delete;
    virtual ~cFitContainer();

    // Back to the empty state: a borrowed deque is handed back untouched first, then the own points
    // are freed.
    virtual void Reset();

    // Appends an active point with value FLT_MAX.
    void AddPoint(double x, double y, double z, double nx, double ny, double nz);
    // Position and normal of the record, widened to double.
    void AddPoint(const tVertex<float>& vertex);
    // Position and normal of another container's point.
    void AddPoint(const tFitPoint& point);

    // Fits the caller's points in place: every point made active with value 0. The deque must
    // outlive the borrowing, which ends with ReturnPoints (or Reset, or destruction).
    void BorrowPoints(std::deque<tFitPoint>& points);
    void ReturnPoints();

    // The active count as maintained by the operations (not recounted from the flags).
    uint64_t GetPointCount() const { return m_activeCount; }
    // Number of points, active or not.
    uint64_t GetSize() const { return m_points->size(); }
    std::deque<tFitPoint>& GetPoints() { return *m_points; }
    const std::deque<tFitPoint>& GetPoints() const { return *m_points; }

    void ActivateAllPoints();
    // Mean of all positions, cached until points are added or the container is reset.
    tVector3d GetCentroid();
    // Mean of the active positions; (0, 0, 0) when none is active.
    tVector3d GetActiveCentroid() const;
    // Normalised sum of all normals; (0, 0, 0) without points.
    tVector3d GetMeanNormal() const;
    // Moves every point by -centroid (toOrigin) or +centroid. The cache is kept, so the reverse
    // shift restores the positions exactly.
    void ShiftByCentroid(bool toOrigin);
    // Centroid and the two lesser principal directions of all points: A the normal of the best
    // plane, B the second spread direction. Without points the centroid is (0, 0, 0) and the axes
    // are left as they were.
    void GetPrincipalAxes(tVector3d& centroid, tVector3d& axisA, tVector3d& axisB);
    // Smallest and largest n . p + d over all points; FLT_MAX and -FLT_MAX without points.
    void GetPlaneDistanceRange(const tVector3d& n, double d, double& minimum, double& maximum) const;

protected:
    // True when a mean absolute residual is at the rounding level of the active points' size (their
    // RMS distance from their centroid): a start that fits this well is exact, and a simplex
    // refinement would only chase rounding noise until its budget ran out.
    bool IsExactFit(double meanAbsoluteResidual) const;
    // Number of points whose active flag is set.
    uint64_t CountActive() const;
    void SetActiveCount(uint64_t count) { m_activeCount = count; }

private:
    std::deque<tFitPoint>* m_points;
    uint64_t m_activeCount = 0;
    tVector3d m_centroid;
    bool m_centroidStale = true;
    std::deque<tFitPoint> m_ownPoints;
};
