#pragma once
// The edge of this system's own kernel: a record of the defining points of its curve (its key
// points, in the curve's frame) with a type code and their bounding box. For lines, arcs, circles
// and ellipses it evaluates nothing: those queries keep the neutral answer of ST_IEdge, and the
// curves compute their shape, directions and distances themselves. A spline's geometry lives only
// here, so for the spline type the edge computes a real B-spline (cSplineEdgeGeometry): built
// through points, with end legs, from a control polygon or control data, extended, evaluated.

#include "sketch/kernel/csplineedgegeometry.h"
#include "sketch/kernel/st_iedge.h"

class SW_Edge : public ST_IEdge
{
public:
    // {A2822A68-51EC-48E5-AB12-DB4B8F292BAA}
    static constexpr GUID TypeGUID = {0xA2822A68, 0x51EC, 0x48E5, {0xAB, 0x12, 0xDB, 0x4B, 0x8F, 0x29, 0x2B, 0xAA}};

    // Kinds of geometry recorded. Ellipses and elliptical arcs have codes of their own so that
    // their edges count as valid; 6 is free, 8 belongs to the sketch wire.
    static constexpr int TypeNone = 0;
    static constexpr int TypeLine = 1;
    static constexpr int TypeCircle = 2;
    static constexpr int TypeArc = 3;
    static constexpr int TypeEllipse = 4;
    static constexpr int TypeEllipticalArc = 5;
    static constexpr int TypeSpline = 7;

    static constexpr double DefaultPrecision = 0.0001;

    SW_Edge() = default;
    ~SW_Edge() override { Clear(); }

    GUID& GetTypeGUID(GUID& out) const override { return out = TypeGUID; }
    int GetType() const override { return m_Type; }
    // Key points emptied, type code 0.
    void Clear() override;
    bool IsValid() const override { return !m_KeyPoints.vertices.empty() && m_Type != TypeNone; }
    ST_IEdge* NewInstance() const override { return new SW_Edge; }

    // Key points start, end as given; true.
    bool SetLine(const tVector3d& start, const tVector3d& end) override;
    // Key points start, mid, end as given (the centre is not kept); true.
    bool SetArc(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tVector3d& centre) override;
    // One key point, the rounded centre; false, the edge unchanged, for a radius below FLT_EPSILON.
    bool SetCircle(const tVector3d& centre, double radius) override;
    // Key points c - a.axis, c + a.axis, c + b.(-axis.y, axis.x, axis.z) for the rounded centre c
    // and the axis as given; true.
    bool SetEllipse(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius) override;
    // The ellipse's three key points followed by the start and end point; true.
    bool SetEllipticalArc(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius,
                          const tVector3d& start, const tVector3d& end, std::int32_t sense) override;
    // A line from p0 to p3.
    bool SetFourPointCurve(const tVector3d& p0, const tVector3d&, const tVector3d&, const tVector3d& p3) override
    {
        return SetLine(p0, p3);
    }
    // The spline builders record the points they were given as key points and fill data with the
    // control record; false, the edge unchanged, when no spline results.
    bool SetSplineWithEndTangents(const tPolyline<tVertex<double>>& points, const tVector3d& startLeg,
                                  const tVector3d& endLeg, BSplineData* data) override;
    bool SetSplineThroughPoints(const tPolyline<tVertex<double>>& points, std::uint8_t closed, std::uint8_t,
                                BSplineData* data) override;
    bool SetSplineControlPoints(const tPolyline<tVertex<double>>& polygon, std::uint8_t closed,
                                BSplineData* data) override;
    bool SetSplineFromPolygon(const BSplineData& source, BSplineData* data) override;
    // The curve points at the fit parameters; empty without a spline.
    void GetControlPolygon(tPolyline<tVertex<double>>& out) const override;
    // Fit points plus one point beyond each end that grows (along the end tangent), interpolated
    // again; false for a closed spline, without a spline, or for a negative distance.
    bool Extend(BSplineData& out, double atStart, double atEnd, std::int32_t mode) override;

    // Spline queries; the neutral answers for every other type.
    bool GetParameterRange(double& start, double& end) const override;
    bool GetPointAtParameter(double t, tVector3d& point) const override;
    bool Evaluate(double t, tVector3d& point, tVector3d& derivative) const override;
    double DistanceToPoint(const tVector3d& point) const override;
    bool GetParameterAtPoint(const tVector3d& point, double& t) const override;
    tVector3d& GetStartPoint(tVector3d& out) const override;
    tVector3d& GetMidPoint(tVector3d& out) const override;
    tVector3d& GetEndPoint(tVector3d& out) const override;
    tVector3d& GetStartTangent(tVector3d& out) const override;
    tVector3d& GetEndTangent(tVector3d& out) const override;

    // One float vertex per key point: position and normal narrowed, flag, index and colour words
    // copied, deviation not computed.
    void GetKeyPolyline(tPolyline<tVertex<float>>& out) const override;
    // The key points' box, rebuilt when stale; the empty box without key points.
    tAlignedBBox<float>& GetBoundingBox(tAlignedBBox<float>& out) override;
    // Positions by the whole placement, normals by its rotation; the box becomes stale.
    void Transform(const tMatrix34d& t) override;

    // Sub-edges: nothing is ever added, so the edge stands for itself.
    bool AddSubEdge(ST_IEdge*) { return false; }
    void RemoveSubEdge(ST_IEdge*) {}
    int GetSubEdgeCount() const { return m_KeyPoints.vertices.empty() ? 0 : 1; }
    ST_IEdge* GetSubEdge(int i) { return i <= 0 ? this : nullptr; }

    void SetPrecision(double precision)
    {
        m_Precision = precision;
        m_Scale = 1.0 / precision;
    }
    double GetPrecision() const { return m_Precision; }
    // Each coordinate to the nearest multiple of the precision, halves away from zero; a value
    // that has no such multiple (NaN, infinite, beyond the 64-bit grid) is kept.
    tVector3d RoundPoint(const tVector3d& p) const;

    const tPolyline<tVertex<double>>& GetKeyPoints() const { return m_KeyPoints; }
    // The kernel's copy: key points (with their box), type code and spline; precision stays.
    void CopyRecordFrom(const SW_Edge& source);

private:
    void SetKeyPoints(int type, std::initializer_list<tVector3d> points);
    bool HasSpline() const { return m_Type == TypeSpline && !m_Spline.IsEmpty(); }
    // Records the key points of a spline that has just been built and fills data.
    bool AcceptSpline(const tPolyline<tVertex<double>>& keyPoints, BSplineData* data);

    int m_Type = TypeNone;
    tPolyline<tVertex<double>> m_KeyPoints;
    double m_Scale = 1.0 / DefaultPrecision;
    double m_Precision = DefaultPrecision;
    cSplineEdgeGeometry m_Spline;
};
