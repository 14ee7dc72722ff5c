#pragma once
// A segment of a sketch: a line (or a centre line, which is construction geometry), a three-point
// arc, a circle, an ellipse or a spline through points. Its shape follows its points, which its
// sketch may move; its curve is made from them when asked for.
//
// Points held, by kind: line: start, end. Arc: centre, start, end (counter-clockwise about the
// arc's axis). Circle: centre, a point on the circle. Ellipse: centre, end of the major axis, end
// of the minor axis. Spline: the points it passes through.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/sketches/csketchpoint.h"

#include <Geom_Curve.hxx>
#include <gp_Dir.hxx>
#include <gp_Trsf.hxx>

#include <string>
#include <vector>

enum class eSketchSegmentKind
{
    Line,
    CentreLine,
    Arc,
    Circle,
    Ellipse,
    Spline
};

class cSketchSegment final : public tHostObject<ISketchSegment, ISketchLine, ISketchArc>
{
public:
    // axis: the normal about which an arc or a circle turns, in sketch coordinates.
    cSketchSegment(eSketchSegmentKind kind, std::wstring name, std::vector<CComPtr<cSketchPoint>> points,
                   const gp_Trsf& toModel, const gp_Dir& axis = gp_Dir(0, 0, 1));

    static cSketchSegment* FromInterface(IUnknown* object);

    eSketchSegmentKind Kind() const { return m_Kind; }
    bool IsLine() const { return m_Kind == eSketchSegmentKind::Line || m_Kind == eSketchSegmentKind::CentreLine; }
    bool IsConstruction() const { return m_Construction; }
    bool IsClosed() const { return m_Kind == eSketchSegmentKind::Circle || m_Kind == eSketchSegmentKind::Ellipse; }
    const std::wstring& Name() const { return m_Name; }
    const std::vector<CComPtr<cSketchPoint>>& Points() const { return m_Points; }
    // The normal of an arc's or a circle's plane.
    const gp_Dir& Axis() const { return m_Axis; }
    // The points an open segment ends at (null for a closed one).
    cSketchPoint* StartPoint() const;
    cSketchPoint* EndPoint() const;
    // The curve in sketch or in model coordinates; null when the points make none (a line of
    // zero length, an arc through three points in a line).
    Handle(Geom_Curve) SketchCurve() const;
    Handle(Geom_Curve) ModelCurve() const;

    HRESULT QueryInterface(REFIID iid, void** out) override;

    HRESULT GetType(long* type) override;
    HRESULT GetName(BSTR* name) override;
    HRESULT get_ConstructionGeometry(VARIANT_BOOL* construction) override;
    HRESULT put_ConstructionGeometry(VARIANT_BOOL construction) override;
    HRESULT GetCurve(IDispatch** curve) override;
    HRESULT GetLength(double* length) override;

    // ISketchLine and ISketchArc (both ask for the same two ends).
    HRESULT GetStartPoint2(IDispatch** point) override;
    HRESULT GetEndPoint2(IDispatch** point) override;
    HRESULT GetCenterPoint2(IDispatch** point) override;
    HRESULT GetRadius(double* radius) override;

private:
    eSketchSegmentKind m_Kind;
    std::wstring m_Name;
    std::vector<CComPtr<cSketchPoint>> m_Points;
    gp_Trsf m_ToModel;
    gp_Dir m_Axis;
    bool m_Construction;
};
