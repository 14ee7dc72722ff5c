#pragma once
// What the arc and the circle share: a curve on a circle in the plane of its frame, held by three
// points on it (start, mid, end), its centre and its radius, with a key polyline of start, mid,
// end and centre. Both are built from three points, dragged by those points or the centre, and
// moved onto the frame's y axis; each class supplies its three-point routine and the update that
// hands it to the edge.

#include "sketch/curves/st_icurve.h"

class ST_TCircularCurve : public ST_ICurve
{
public:
    // Drag recognition: squared distance within which given points count as the current ones.
    static constexpr double DragTolerance = 1e-5;

    void Reset() override;
    // A positive radius and an edge that is the default wire or reports itself valid.
    bool IsValid() const override;

    bool TransformLocal(const tMatrix34d& m) override;
    bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) override;
    // Three world points expressed in the frame, which becomes the curve's; with a fourth point
    // after the current three (placed by the frame), the curve is dragged so that its centre
    // follows that point.
    bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) override;
    // The same in the curve's own frame; false for NaN coordinates.
    bool SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents) override;
    // Points 0, 1, 2 with z dropped; false for fewer than three.
    bool SetThroughPlanarPoints(const tCurvePolyline& points) override;

    tCurvePolyline& GetPolyline() override { return m_KeyPolyline; }
    const tCurvePolyline& GetPolyline() const override { return m_KeyPolyline; }
    tCurvePolyline& GetKeyPolyline() override { return m_KeyPolyline; }
    const tCurvePolyline& GetKeyPolyline() const override { return m_KeyPolyline; }
    // Start, mid, end, centre.
    void GetKeyPoints(std::vector<tVector3d>& points) const override;

    // Key points 0 start, 1 mid, 2 end rebuild through the three points; 3 (the centre) moves the
    // whole curve in its plane; any other index is refused.
    bool SetKeyPoint(std::uint32_t index, const tVector3d& point) override;
    bool SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool) override
    {
        return SetKeyPoint(index, point);
    }
    // The end point goes to the one of the two points of the circle on x = 0 nearer to it; false,
    // the curve unchanged, when the circle does not reach the axis.
    bool MoveStartToAxis() override;
    bool MoveEndToAxis() override;

    tVector3d GetCentre() const override { return m_Centre; }
    double GetRadius() const override { return m_Radius; }

    // Hands the curve to the edge.
    virtual bool Update() = 0;

protected:
    // The class's three-point routine in the given frame (the arc keeps its closed flag).
    virtual bool RebuildThroughThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end,
                                           const tMatrix34d& frame) = 0;

    // Start, mid, end, centre (all with z = 0 after a rebuild).
    void RebuildKeyPolyline();
    // Moves centre, start, mid and end by d in the plane and updates.
    bool MoveBy(tVector3d d);
    // Counter-clockwise about the frame's z axis from start through mid.
    bool IsCounterClockwise() const;
    // Unit tangent in the direction of travel at a point of the circle.
    tVector3d TangentAt(const tVector3d& p) const;

    bool ComputeLocalDirection(bool atEnd, tVector3d& direction) const override;
    bool ComputeLocalDistance(const tVector3d& point, double& distance) const override;
    // Whether the in-plane direction from the centre lies on the curve; the circle covers all.
    virtual bool CoversDirection(const tVector3d&) const { return true; }

    tCurvePolyline m_KeyPolyline;
    tVector3d m_Centre;
    double m_Radius = 0.0;

private:
    bool MoveToAxis(bool moveEnd);
};
