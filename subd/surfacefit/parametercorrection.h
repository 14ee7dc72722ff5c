#pragma once
// The driver of one least-squares B-spline surface fit: collects the marked, in-view vertices of a
// point set (scaled), parameterises them by projection into the plane of a frame, has the derived
// class solve for the control net, corrects the parameters by Newton steps towards the foot points
// on the current surface (evaluated through the surfacer), re-solves, and hands net and knots to
// the surfacer. The outcome reaches the caller through IBSplineSurfacer::SetResult; GetStatus tells
// why a fit gave nothing.
//
// One object serves one fit at a time. The surfacer is called on the calling thread only; the
// points' correction steps, which are independent, run on the parallel-for's workers.

#include <cstdint>
#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tvector3.h"
#include "subd/surfacefit/ibsplinesurfacer.h"

class cPointCloud;
class IProcProgress;

namespace approximatesurface
{
enum class eFitStatus
{
    NotRun,
    Succeeded,
    // Fewer fit points than control points.
    TooFewPoints,
    // The points have no extent along one axis of the frame.
    NoExtent,
    // More control points than the dense system may hold.
    TooManyControlPoints,
    // A matrix of the system could not be allocated.
    OutOfMemory,
    // The first solve failed (singular system, or no smoothing).
    SolveFailed,
};

class ParameterCorrection
{
public:
    ParameterCorrection(unsigned orderU, unsigned orderV, unsigned countU, unsigned countV);
    virtual ~ParameterCorrection() = default;
    ParameterCorrection(const ParameterCorrection&) = delete;
    ParameterCorrection& operator=(const ParameterCorrection&) = delete;

    // A whole fit of the vertices with flag 4 and without flag 1. iterations < 0 flattens the
    // first solve's net into the plane through the centroid; iterations > 0 with correct runs at
    // most that many correction passes. enlargement (1 or more) widens the parameter square beyond
    // the points by enlargement - 1 of their extent on each side. progress may be null; surfacer
    // must outlive the call.
    void Fit(const cPlane& plane, const cPointCloud* points, int iterations, bool correct, double enlargement,
             IProcProgress* progress, IBSplineSurfacer* surfacer);

    // X = the plane's in-plane axis, Y = normal x X, Z = normal.
    virtual void BuildFrame();
    // Frame, initial parameters, first solve; true when the solve succeeded.
    virtual bool Run(double enlargement);
    // (u, v, 0) per point over the frame's bounding rectangle, u along its longer side; false
    // when the points have no extent in local x or y.
    virtual bool InitParameters(double enlargement);
    virtual void CorrectParameters(int maxIterations) = 0;
    virtual bool Solve() = 0;
    virtual bool SolveSmoothed(double lambda) = 0;
    virtual tVector3d GetCentroid() const;
    virtual void SetSmoothing(bool on, double lambda);
    // Moves every control point into the plane through the centroid with normal Z.
    void FlattenControlNet();

    void SetScale(double scale) { m_Scale = scale; }
    double GetScale() const { return m_Scale; }
    bool IsSmoothing() const { return m_Smoothing; }
    double GetLambda() const { return m_Lambda; }
    unsigned GetOrderU() const { return m_OrderU; }
    unsigned GetOrderV() const { return m_OrderV; }
    unsigned GetCountU() const { return m_CountU; }
    unsigned GetCountV() const { return m_CountV; }
    const std::vector<tVector3d>& GetPoints() const { return m_Points; }
    const std::vector<tVector3d>& GetParameters() const { return m_Params; }
    const cPointImage& GetControlNet() const { return m_ControlNet; }
    const std::vector<double>& GetKnotValuesU() const { return m_KnotValuesU; }
    const std::vector<double>& GetKnotValuesV() const { return m_KnotValuesV; }
    const std::vector<int>& GetMultiplicitiesU() const { return m_MultiplicitiesU; }
    const std::vector<int>& GetMultiplicitiesV() const { return m_MultiplicitiesV; }
    eFitStatus GetStatus() const { return m_Status; }

protected:
    // The correction loop over the surfacer; the derived class supplies it as CorrectParameters.
    void RunCorrectionLoop(int maxIterations);
    tVector3d GetControlPoint(unsigned i, unsigned j) const;
    void SetControlPoint(unsigned i, unsigned j, const tVector3d& p);

    double m_Scale = 1.0;
    IBSplineSurfacer* m_Surfacer = nullptr;
    IProcProgress* m_Progress = nullptr;
    cPlane m_Plane;
    bool m_FrameFixed = false;
    bool m_Smoothing = false;
    double m_Lambda = 0.0;
    unsigned m_OrderU;
    unsigned m_OrderV;
    unsigned m_CountU;
    unsigned m_CountV;
    tVector3d m_X;
    tVector3d m_Y;
    tVector3d m_Z;
    std::vector<tVector3d> m_Points;
    std::vector<tVector3d> m_Params;
    cPointImage m_ControlNet;
    std::vector<double> m_KnotValuesU;
    std::vector<double> m_KnotValuesV;
    std::vector<int> m_MultiplicitiesU;
    std::vector<int> m_MultiplicitiesV;
    eFitStatus m_Status = eFitStatus::NotRun;
};
} // namespace approximatesurface
