#pragma once
// The host's kernel edge: the record of the system's edge (key points, type code, box) and the
// OCCT curve the defining geometry makes, which answers points, tangents, parameters,
// distances, tessellations and control polygons from the geometry itself.
//
// Curves lie in the curve's own frame: circles and ellipses in the plane z = the centre's z.
// An edge whose geometry makes no curve (a line of zero length, three points in a row for an arc)
// keeps its record and answers as the system's edge does.
#include "sketch/kernel/sw_edge.h"

#include <Geom_Curve.hxx>

class cOccEdge final : public SW_Edge
{
public:
    ST_IEdge* NewInstance() const override { return new cOccEdge; }
    void Clear() override;

    bool SetLine(const tVector3d& start, const tVector3d& end) override;
    bool SetArc(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tVector3d& centre) override;
    bool SetCircle(const tVector3d& centre, double radius) override;
    bool SetEllipse(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius) override;
    bool SetSplineWithEndTangents(const tPolyline<tVertex<double>>& points, const tVector3d& startTangent,
                                  const tVector3d& endTangent, BSplineData* data) override;
    bool SetSplineThroughPoints(const tPolyline<tVertex<double>>& points, std::uint8_t option, std::uint8_t flag,
                                BSplineData* data) override;
    // A cubic (lower for fewer points) clamped B-spline with the points as its control polygon.
    bool SetSplineControlPoints(const tPolyline<tVertex<double>>& points, std::uint8_t flag,
                                BSplineData* data) override;

    void GetControlPolygon(tPolyline<tVertex<double>>& out) const override;
    bool GetParameterRange(double& start, double& end) const override;
    bool GetPointAtParameter(double t, tVector3d& point) const override;
    bool Evaluate(double t, tVector3d& point, tVector3d& firstDerivative) const override;
    // The distance to the nearest point of the curve, its ends included.
    double DistanceToPoint(const tVector3d& point) const override;
    // Points along the curve, no chord farther than tolerance from it, ends included.
    void Tessellate(tPolyline<tVertex<float>>& out, double tolerance) const override;
    tAlignedBBox<float>& GetBoundingBox(tAlignedBBox<float>& out) override;
    void Transform(const tMatrix34d& t) override;
    tVector3d& GetStartPoint(tVector3d& out) const override;
    // The point at the middle of the parameter range.
    tVector3d& GetMidPoint(tVector3d& out) const override;
    tVector3d& GetEndPoint(tVector3d& out) const override;
    // Unit tangents along the curve's direction at its ends.
    tVector3d& GetStartDirection(tVector3d& out) const override;
    tVector3d& GetEndDirection(tVector3d& out) const override;
    tVector3d& GetStartTangent(tVector3d& out) const override { return GetStartDirection(out); }
    tVector3d& GetEndTangent(tVector3d& out) const override { return GetEndDirection(out); }

    const Handle(Geom_Curve) & Curve() const { return m_Curve; }
    void CopyCurveFrom(const cOccEdge& source);

private:
    tVector3d& TangentAt(double t, tVector3d& out) const;

    Handle(Geom_Curve) m_Curve;
};
