#pragma once
// The straight segment of the sketch model, from its start to its end point in the plane of its
// frame. Its shape polyline holds the two end points after every update; the edge records the
// segment. The mid point, the direction at both ends and the distance of a point are computed
// here, since the kernel's edge evaluates nothing.

#include "sketch/curves/st_icurve.h"

class ST_TLineCurve : public ST_ICurve
{
public:
    // Lines shorter than this are refused by a key-point edit.
    static constexpr double MinimumLength = 1e-4;
    // Largest |dx| (and |dy|) of a vertical (horizontal) line.
    static constexpr double AxisTolerance = 1e-5;

    ST_TLineCurve() = default;

    ST_ICurve* NewInstance() const override { return new ST_TLineCurve; }
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override { return WriteHead(stream); }
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsLine() const override { return true; }
    ST_TLineCurve* AsLine() override { return this; }
    const ST_TLineCurve* AsLine() const override { return this; }

    void CopyFrom(const ST_ICurve& source) override;
    std::uint32_t GetLastPointIndex() const override { return 1; }
    // Two shape vertices and an edge that is the default wire or reports itself valid.
    bool IsValid() const override;
    bool IsHorizontal() const override;
    bool IsVertical() const override;

    bool TransformLocal(const tMatrix34d& m) override;
    // The first and the last point are used; the second form makes the frame the curve's own.
    bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) override;
    bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) override;
    // False when the first or last point has a NaN coordinate.
    bool SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents) override;
    // Points 0 and 1 with z dropped; false when they coincide in the plane.
    bool SetThroughPlanarPoints(const tCurvePolyline& points) override;

    tCurvePolyline& GetPolyline() override { return m_Shape; }
    const tCurvePolyline& GetPolyline() const override { return m_Shape; }
    tCurvePolyline& GetKeyPolyline() override { return m_Shape; }
    const tCurvePolyline& GetKeyPolyline() const override { return m_Shape; }
    // Start and end.
    void GetKeyPoints(std::vector<tVector3d>& points) const override;

    // Key points 0 (start) and 1 (end); false, the line unchanged, when the edit would leave it
    // shorter than MinimumLength.
    bool SetKeyPoint(std::uint32_t index, const tVector3d& point) override;
    bool SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool) override
    {
        return SetKeyPoint(index, point);
    }
    bool ExtendAtStart(double distance, bool rebuild) override;
    bool ExtendAtEnd(double distance, bool rebuild) override;
    // Slides the end point along the line onto x = 0; false for a line parallel to the axis.
    bool MoveStartToAxis() override;
    bool MoveEndToAxis() override;

    // Frame, start and end, then the update; a non-zero extension factor f grows the line by f
    // times half its length at each end.
    bool Set(const tVector3d& start, const tVector3d& end, const tMatrix34d& frame, float extension);
    // Hands the segment to the edge, then mid point, z = 0 on the ends and the shape polyline.
    bool Update();

protected:
    bool ComputeLocalDirection(bool atEnd, tVector3d& direction) const override;
    bool ComputeLocalDistance(const tVector3d& point, double& distance) const override;

private:
    bool ExtendAtOneEnd(bool atEnd, double distance, bool rebuild);
    bool MoveToAxis(bool moveEnd);

    tCurvePolyline m_Shape;
};
