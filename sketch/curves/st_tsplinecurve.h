#pragma once
// The free-form curve of the sketch model: a spline through an ordered list of fit points, open or
// closed. The edge computes the spline (through the fit points, with given end legs, from a
// control polygon or from control data) and answers its points; the curve owns the editing rules:
// closing detection, short closed loops, keeping the end legs while fit points move, control-point
// and tangent-handle edits, and the dense polyline (fit points with evaluated points between).
//
// Unlike the other curves, every form of SetThroughPoints takes its points as they are, in the
// curve's own frame (the stored fit points come back that way). Operations answer false when the
// edge refuses; what was changed before the refusal stays (the new fit points, an invalid display),
// and the start, mid and end points stay those of the last spline built.

#include <cstdint>
#include <vector>

#include "sketch/curves/bsplinedata.h"
#include "sketch/curves/st_icurve.h"

class ST_TSplineCurve : public ST_ICurve
{
public:
    // Flag bit of a dense-polyline vertex that is a fit point.
    static constexpr std::uint32_t FitPointFlag = 4;

    ST_TSplineCurve() = default;

    // An empty spline with the same closed flag.
    ST_ICurve* NewInstance() const override;
    // The stored layout by version and revision; the spline is rebuilt from its fit points.
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsSpline() const override { return true; }
    ST_TSplineCurve* AsSpline() override { return this; }
    const ST_TSplineCurve* AsSpline() const override { return this; }

    // Fit points and dense polyline emptied, subdivision count 0; control data and handles stay.
    void Reset() override;
    // Control data, fit points, dense polyline and subdivision count of another spline.
    void CopyFrom(const ST_ICurve& source) override;
    std::uint32_t GetLastPointIndex() const override;
    // Fit points, control points and knots present, and a valid edge.
    bool IsValid() const override;
    bool IsClosed() const override { return m_BSplineData.closed != 0; }
    void SetClosed(bool closed) override { m_BSplineData.closed = closed ? 1 : 0; }

    // Control points by the matrix, then the spline rebuilt from its control data.
    bool TransformLocal(const tMatrix34d& m) override;
    bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) override;
    // The frame becomes the curve's; the points are used as they are.
    bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) override;
    // The fit-point spline: at least two points; a loop (first and last within 0.001) of more than
    // three points closes an open spline.
    bool SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents) override;
    // The spline from a control polygon; two points are taken as fit points.
    bool SetThroughPlanarPoints(const tCurvePolyline& polygon) override;

    tCurvePolyline& GetPolyline() override { return m_FitPoints; }
    const tCurvePolyline& GetPolyline() const override { return m_FitPoints; }
    tCurvePolyline& GetKeyPolyline() override { return m_BSplineData.controlPolygon; }
    const tCurvePolyline& GetKeyPolyline() const override { return m_BSplineData.controlPolygon; }
    // Fit points (false) or control points (true).
    void GetKeyPoints(std::vector<tVector3d>& points, bool controlPoints) const;
    void GetKeyPoints(std::vector<tVector3d>& points) const override { GetKeyPoints(points, false); }
    // Empty for a closed spline, else control points 1 and n - 2.
    tCurvePolyline* GetTangentHandles() override;

    // Moves control point i; false for an index past the control points or no move.
    bool SetKeyPoint(std::uint32_t index, const tVector3d& point) override;
    // Moves fit point i (on a closed spline the first and last move together) and refits.
    bool SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool keepTangents) override;
    // Through the edge; false for a closed spline. Answers true once the edge has extended the
    // spline, whether or not the longer spline could be applied.
    bool ExtendAtStart(double distance, bool rebuild) override;
    bool ExtendAtEnd(double distance, bool rebuild) override;
    bool MoveStartToAxis() override { return false; }
    bool MoveEndToAxis() override { return false; }

    // Fit point i, the last for an index past the end; at least one fit point must exist.
    tVertex<double>& GetPolylineVertex(std::uint32_t index) override;
    // As the base, with the normal blended from the surface normals of the fit points around t.
    bool Evaluate(double t, tVector3d& point, tVector3d& tangent, tVector3d& normal) const override;
    std::int32_t GetSplineOption() const override { return m_SubdivisionCount; }
    void SetSplineOption(std::int32_t count) override { m_SubdivisionCount = count; }

    // Asks the edge for the spline through the fit points (with the current end legs when keeping
    // tangents on an open spline of three or more points) and refreshes points and dense polyline.
    bool BuildFromFitPoints(bool keepTangents);
    // Applies control data through the edge; needs two knots and two control points.
    bool SetFromBSplineData(const BSplineData& data);
    bool BuildDensePolyline();
    // Control points 1 and n - 2 from the first two points; true, nothing changed, for fewer.
    bool SetTangentHandles(const tCurvePolyline& handles);
    // The first nearest fit point; 0 with fewer than two.
    std::uint32_t GetNearestFitPoint(const tVector3d& point) const;
    // Leading fit points within the tolerance of the polyline's vertex of the same index.
    std::uint32_t CountMatchingFitPoints(const tCurvePolyline& polyline, float tolerance) const;
    void GetFitPointPositions(std::vector<tVector3d>& positions) const;
    void GetControlPointPositions(std::vector<tVector3d>& positions) const;

    const BSplineData& GetBSplineData() const { return m_BSplineData; }
    const tCurvePolyline& GetDensePolyline() const { return m_DensePolyline; }

private:
    // A closed loop of at most three corners is rebuilt through five points: the spline's points
    // at 0.007 and 0.993 in place of the ends, the corners between, the first repeated.
    bool RebuildShortLoop(bool keepTangents);
    // Start, end and mid point from the edge.
    void TakeEndPoints();
    bool ExtendAtEnds(double atStart, double atEnd);
    // The fit point's curve parameter as the edge reports it (0 when it cannot).
    double FitPointParameter(const tVertex<double>& fitPoint) const;

    std::int32_t m_SubdivisionCount = 0;
    BSplineData m_BSplineData;
    tCurvePolyline m_FitPoints;
    tCurvePolyline m_DensePolyline;
    tCurvePolyline m_TangentHandles;
};
