#pragma once
// The kernel edge behind every sketch curve. A curve hands its defining geometry to its edge (a
// line's ends, an arc's three points, a circle's centre and radius, an ellipse's axes, a spline's
// points) and asks it whether it is valid, of what kind, how large, and - where a kernel can
// answer - for points, directions, tangents and distances. Points and directions are in the
// curve's own frame.
//
// Every query has a neutral answer here (false, the zero vector, 0.0, an empty result); an edge
// class overrides what its kernel really computes.

#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "platform/win32/windows.h"

// The spline's control record, filled by the spline builders.
struct BSplineData;

class ST_IEdge
{
public:
    virtual ~ST_IEdge() = default;

    virtual GUID& GetTypeGUID(GUID& out) const = 0;
    virtual int GetType() const = 0;
    virtual void Clear() {}
    virtual bool IsValid() const = 0;
    // Equal type identifiers: the kind of edge, not the kind of geometry it holds.
    bool IsSameType(const ST_IEdge* other) const;
    // A new empty edge of the same class, owned by the caller.
    virtual ST_IEdge* NewInstance() const = 0;

    virtual bool SetLine(const tVector3d&, const tVector3d&) { return false; }
    virtual bool SetArc(const tVector3d&, const tVector3d&, const tVector3d&, const tVector3d&) { return false; }
    virtual bool SetCircle(const tVector3d&, double) { return false; }
    virtual bool SetEllipse(const tVector3d&, const tVector3d&, double, double) { return false; }
    virtual bool SetEllipticalArc(const tVector3d&, const tVector3d&, double, double, const tVector3d&,
                                  const tVector3d&, std::int32_t)
    {
        return false;
    }
    virtual bool SetFourPointCurve(const tVector3d&, const tVector3d&, const tVector3d&, const tVector3d&)
    {
        return false;
    }
    // The spline builders fill the curve's control record (data, when not null) on success.
    virtual bool SetSplineWithEndTangents(const tPolyline<tVertex<double>>&, const tVector3d&, const tVector3d&,
                                          BSplineData*)
    {
        return false;
    }
    virtual bool SetSplineThroughPoints(const tPolyline<tVertex<double>>&, std::uint8_t, std::uint8_t, BSplineData*)
    {
        return false;
    }
    virtual bool SetSplineControlPoints(const tPolyline<tVertex<double>>&, std::uint8_t, BSplineData*) { return false; }
    // Applies the given control record; out receives the record the edge then holds.
    virtual bool SetSplineFromPolygon(const BSplineData&, BSplineData*) { return false; }
    // Empties out.
    virtual void GetControlPolygon(tPolyline<tVertex<double>>& out) const;

    virtual bool GetParameterRange(double&, double&) const { return false; }
    virtual bool GetPointAtParameter(double, tVector3d&) const { return false; }
    virtual bool Evaluate(double, tVector3d&, tVector3d&) const { return false; }
    virtual double DistanceToPoint(const tVector3d&) const { return 0.0; }
    // A size of the edge (this system's edges have none and answer 0).
    virtual double GetSize() const { return 0.0; }
    // The curve parameter of the curve point nearest to the point; false when the edge holds no
    // curve it evaluates.
    virtual bool GetParameterAtPoint(const tVector3d&, double&) const { return false; }
    // Leaves out untouched.
    virtual void Tessellate(tPolyline<tVertex<float>>&, double) const {}
    virtual void GetKeyPolyline(tPolyline<tVertex<float>>&) const {}
    // The empty box.
    virtual tAlignedBBox<float>& GetBoundingBox(tAlignedBBox<float>& out);
    virtual void Transform(const tMatrix34d&) {}

    // The zero vector unless the kernel evaluates the curve.
    virtual tVector3d& GetStartPoint(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetMidPoint(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetEndPoint(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetStartDirection(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetEndDirection(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetStartTangent(tVector3d& out) const { return out = Zero3d; }
    virtual tVector3d& GetEndTangent(tVector3d& out) const { return out = Zero3d; }
    // Lengthens a spline by the two distances at its start and end; out receives the control
    // record of the longer spline.
    virtual bool Extend(BSplineData&, double, double, std::int32_t) { return false; }
};
