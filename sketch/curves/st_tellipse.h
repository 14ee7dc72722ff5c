#pragma once
// The full ellipse of the sketch model, held by its parameters in the curve's own frame: centre
// C, unit first-axis direction u, first radius a along u and second radius b along
// v = (-u.y, u.x, u.z). It is built from three key points (the two ends of the first axis and a
// point on the ellipse), edited by dragging its key points, and handed to the edge; its polyline
// is its key polyline: C - a u, C + a u, C + b v, C - b v, C.

#include "sketch/curves/st_icurve.h"

class ST_TEllipse : public ST_ICurve
{
public:
    // Shortest first axis and shortest drag radius accepted.
    static constexpr double MinimumLength = 0.0001;

    ST_TEllipse() = default;

    ST_ICurve* NewInstance() const override { return new ST_TEllipse; }
    bool Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision) override;
    bool Write(IBinStream& stream) const override;
    GUID& GetTypeGUID(GUID& out) const override;
    bool IsEllipse() const override { return true; }
    ST_TEllipse* AsEllipse() override { return this; }
    const ST_TEllipse* AsEllipse() const override { return this; }

    void Reset() override;
    // From any ellipse or elliptical arc: radii, centre, axis and its polyline.
    void CopyFrom(const ST_ICurve& source) override;
    std::uint32_t GetLastPointIndex() const override { return 0; }
    // Both radii positive and a valid edge.
    bool IsValid() const override;
    bool IsClosed() const override { return true; }

    // Centre and axis follow the transformation (a reflection reverses the arc's angles); the
    // radii stay.
    bool TransformLocal(const tMatrix34d& m) override;
    bool SetThroughPoints(const tCurvePolyline& points, bool keepTangents) override;
    // The first three points (the arc: and the last three) expressed in the frame, which becomes
    // the curve's. With too few points they are kept as the key polyline and the answer is false.
    bool SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents) override;
    bool SetThroughLocalPoints(const tCurvePolyline& points, bool) override { return SetThroughPlanarPoints(points); }
    bool SetThroughPlanarPoints(const tCurvePolyline& points) override;

    tCurvePolyline& GetPolyline() override { return m_KeyPolyline; }
    const tCurvePolyline& GetPolyline() const override { return m_KeyPolyline; }
    tCurvePolyline& GetKeyPolyline() override { return m_KeyPolyline; }
    const tCurvePolyline& GetKeyPolyline() const override { return m_KeyPolyline; }
    void GetKeyPoints(std::vector<tVector3d>& points) const override;

    // Key points 0 and 1 set the first axis (direction and a), 2 and 3 the second radius (the
    // axes turn with the dragged point), 4 the centre. False when the point is already there or
    // the drag would leave a radius below MinimumLength.
    bool SetKeyPoint(std::uint32_t index, const tVector3d& point) override;
    bool SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool) override
    {
        return SetKeyPoint(index, point);
    }
    bool ExtendAtStart(double, bool) override { return false; }
    bool ExtendAtEnd(double, bool) override { return false; }

    tVector3d GetCentre() const override { return m_Centre; }
    const tVector3d& GetAxis() const { return m_Axis; }
    double GetFirstRadius() const { return m_FirstRadius; }
    double GetSecondRadius() const { return m_SecondRadius; }
    // The second direction v.
    tVector3d GetSecondAxis() const { return {-m_Axis.y, m_Axis.x, m_Axis.z}; }
    // C + a cos t u + b sin t v.
    tVector3d PointAtAngle(double angle) const;
    // The parameter angle of a point: atan2((d.v) / b, (d.u) / a) for d = p - C.
    double AngleOfPoint(const tVector3d& p) const;

    // p0 and p1 the ends of the first axis, p2 a point on the ellipse, in the curve's own
    // coordinates; false, nothing changed, when p0 and p1 are closer than MinimumLength.
    bool SetFromThreePoints(const tMatrix34d& frame, const tVector3d& p0, const tVector3d& p1, const tVector3d& p2);
    // Key points from the parameters, then the edge; the edge's answer.
    virtual bool Update();

protected:
    // Number of points the set-through operations need, and the build from them (local, z 0).
    virtual std::size_t GetRequiredPointCount() const { return 3; }
    virtual bool BuildFromLocalPoints(const tMatrix34d& frame, const std::vector<tVector3d>& points);
    // The key point of that index from the parameters.
    tVector3d GetKeyPointAt(std::uint32_t index) const;
    // The parameter interval the curve covers, first to last.
    virtual void GetAngleRange(double& first, double& last) const;
    // The edge's major axis: u with a and b, or v turned back with the radii swapped when b > a.
    void GetMajorAxis(tVector3d& direction, double& major, double& minor) const;
    bool ComputeLocalDistance(const tVector3d& point, double& distance) const override;
    // After a reflection the parameter angles run the other way.
    virtual void MirrorAngles() {}

    bool WriteParameters(IBinStream& stream) const;
    bool ReadParameters(IBinStream& stream, std::uint32_t version, std::uint32_t revision);
    // Axis normalised when longer than FLT_EPSILON.
    void NormaliseAxis();

    tCurvePolyline m_KeyPolyline;
    tVector3d m_Centre;
    tVector3d m_Axis;
    double m_FirstRadius = 0.0;
    double m_SecondRadius = 0.0;

private:
    bool SetThroughPointsAt(const tMatrix34d& frame, const tCurvePolyline& points, bool toLocal);
};

// Foot of the perpendicular from p on the line through a and b (which must differ); answers the
// distance from p to the foot.
double ProjectPointOntoLineThroughPoints(const tVector3d& p, const tVector3d& a, const tVector3d& b, tVector3d& foot);
