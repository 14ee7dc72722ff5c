/*
 * Makes a segment's curve from the current positions of its points and answers the sketch
 * interfaces from it. SketchCurve is the one place where a shape is built; ModelCurve moves its
 * result into model coordinates for GetCurve, while GetLength measures it as it is. No curve is
 * kept, so a moved point shows in the next call. What an index into m_Points means depends on the
 * kind, so the end, centre and radius methods must agree with SketchCurve on the order.
 */
#include "platform/host/geometry/sketches/csketchsegment.h"

#include "platform/host/geometry/surfaces/ccurve.h"

#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <numbers>

namespace
{
// The unit vector from a to b within the plane normal to axis; false when b lies on the axis.
bool InPlaneDirection(const gp_Pnt& a, const gp_Pnt& b, const gp_Dir& axis, gp_Dir& out, double& length)
{
    gp_XYZ d = b.XYZ() - a.XYZ();
    // Takes away the part of d along the axis. With a at the origin, the axis along z and b at (3,
    // 4, 5), d becomes (3, 4, 0) and the length 5.
    d -= axis.XYZ() * d.Dot(axis.XYZ());
    length = d.Modulus();
    // gp_Dir throws on a vector of no length, so this test comes first.
    if (length <= Precision::Confusion())
        return false;
    out = gp_Dir(d);
    return true;
}
} // namespace

// The number of points is not checked here, yet the methods index m_Points directly: the caller
// must pass two for a line or circle, three for an arc or ellipse and at least two for a spline. A
// centre line starts as construction geometry, which put_ConstructionGeometry can change.
cSketchSegment::cSketchSegment(eSketchSegmentKind kind, std::wstring name, std::vector<CComPtr<cSketchPoint>> points,
                               const gp_Trsf& toModel, const gp_Dir& axis)
    : m_Kind(kind), m_Name(std::move(name)), m_Points(std::move(points)), m_ToModel(toModel), m_Axis(axis),
      m_Construction(kind == eSketchSegmentKind::CentreLine)
{
}

cSketchSegment* cSketchSegment::FromInterface(IUnknown* object)
{
    CComPtr<ISketchSegment> segment;
    if (!object || FAILED(object->QueryInterface(&segment)))
        return nullptr;
    // The reference that QueryInterface took is released on return, so the result is borrowed and
    // lasts only while someone else holds the object.
    return dynamic_cast<cSketchSegment*>(segment.p);
}

cSketchPoint* cSketchSegment::StartPoint() const
{
    switch (m_Kind)
    {
    case eSketchSegmentKind::Line:
    case eSketchSegmentKind::CentreLine:
    case eSketchSegmentKind::Spline:
        return m_Points.front();
    case eSketchSegmentKind::Arc:
        // Index 0 of an arc is its centre, so its ends are at 1 and 2.
        return m_Points[1];
    default:
        return nullptr;
    }
}

cSketchPoint* cSketchSegment::EndPoint() const
{
    switch (m_Kind)
    {
    case eSketchSegmentKind::Line:
    case eSketchSegmentKind::CentreLine:
    case eSketchSegmentKind::Spline:
        return m_Points.back();
    case eSketchSegmentKind::Arc:
        return m_Points[2];
    default:
        return nullptr;
    }
}

Handle(Geom_Curve) cSketchSegment::SketchCurve() const
{
    try
    {
        const gp_Pnt p0 = m_Points[0]->Position();
        gp_Dir reference;
        double radius = 0.0;
        switch (m_Kind)
        {
        case eSketchSegmentKind::Line:
        case eSketchSegmentKind::CentreLine:
            if (p0.Distance(m_Points[1]->Position()) <= Precision::Confusion())
                return nullptr;
            return Handle(Geom_Curve)(GC_MakeSegment(p0, m_Points[1]->Position()).Value());
        case eSketchSegmentKind::Arc: {
            gp_Dir toEnd;
            double endRadius = 0.0;
            if (!InPlaneDirection(p0, m_Points[1]->Position(), m_Axis, reference, radius) ||
                !InPlaneDirection(p0, m_Points[2]->Position(), m_Axis, toEnd, endRadius))
                return nullptr;
            // The signed angle lies between -pi and pi, while the arc runs counter-clockwise from
            // start to end. An end three quarters of a turn on is measured as -90 degrees and
            // becomes 270; ends in the same direction give 0 and become a full turn.
            double sweep = reference.AngleWithRef(toEnd, m_Axis);
            if (sweep <= Precision::Angular())
                sweep += 2 * std::numbers::pi;
            // The circle's x direction points at the start, so the arc begins at parameter 0. The
            // radius is the start's; the end point only gives the direction where the arc stops.
            return new Geom_TrimmedCurve(new Geom_Circle(gp_Ax2(p0, m_Axis, reference), radius), 0.0, sweep);
        }
        case eSketchSegmentKind::Circle:
            if (!InPlaneDirection(p0, m_Points[1]->Position(), m_Axis, reference, radius))
                return nullptr;
            return new Geom_Circle(gp_Ax2(p0, m_Axis, reference), radius);
        case eSketchSegmentKind::Ellipse: {
            gp_XYZ major = m_Points[1]->Position().XYZ() - p0.XYZ(), minor = m_Points[2]->Position().XYZ() - p0.XYZ();
            // Geom_Ellipse refuses a major radius below the minor one, so the longer arm is taken
            // as major: arms of 2 and 5 give radii 5 and 2. The plane comes from the two arms, not
            // from m_Axis, and the minor arm gives its length but not its exact direction.
            if (minor.Modulus() > major.Modulus())
                std::swap(major, minor);
            const gp_XYZ normal = major.Crossed(minor);
            if (minor.Modulus() <= Precision::Confusion() || normal.Modulus() <= Precision::Confusion())
                return nullptr;
            return new Geom_Ellipse(gp_Ax2(p0, gp_Dir(normal), gp_Dir(major)), major.Modulus(), minor.Modulus());
        }
        case eSketchSegmentKind::Spline: {
            Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, static_cast<int>(m_Points.size()));
            for (std::size_t i = 0; i < m_Points.size(); ++i)
                through->SetValue(static_cast<int>(i) + 1, m_Points[i]->Position());
            // The false asks for a curve that is not periodic. Neighbouring points that coincide
            // make the constructor throw, which the catch below turns into a null curve.
            GeomAPI_Interpolate interpolation(through, false, Precision::Confusion());
            interpolation.Perform();
            return interpolation.IsDone() ? Handle(Geom_Curve)(interpolation.Curve()) : Handle(Geom_Curve)();
        }
        }
    }
    catch (const Standard_Failure&)
    {
    }
    return nullptr;
}

Handle(Geom_Curve) cSketchSegment::ModelCurve() const
{
    const Handle(Geom_Curve) curve = SketchCurve();
    return curve.IsNull() ? curve : Handle(Geom_Curve)::DownCast(curve->Transformed(m_ToModel));
}

// The class inherits the line and arc interfaces whatever its kind, so the kind has to be tested
// before the base class answers.
HRESULT cSketchSegment::QueryInterface(REFIID iid, void** out)
{
    // Only lines answer as lines, and only arcs and circles as arcs.
    if ((iid == IID_ISketchLine && !IsLine()) ||
        (iid == IID_ISketchArc && m_Kind != eSketchSegmentKind::Arc && m_Kind != eSketchSegmentKind::Circle))
    {
        if (out)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    return tHostObject::QueryInterface(iid, out);
}

HRESULT cSketchSegment::GetType(long* type)
{
    if (!type)
        return E_POINTER;
    switch (m_Kind)
    {
    case eSketchSegmentKind::Line:
    case eSketchSegmentKind::CentreLine:
        *type = swSketchLINE;
        break;
    case eSketchSegmentKind::Arc:
    // A circle answers as an arc here, in line with QueryInterface, which grants it ISketchArc.
    case eSketchSegmentKind::Circle:
        *type = swSketchARC;
        break;
    case eSketchSegmentKind::Ellipse:
        *type = swSketchELLIPSE;
        break;
    case eSketchSegmentKind::Spline:
        *type = swSketchSPLINE;
        break;
    }
    return S_OK;
}

HRESULT cSketchSegment::GetName(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = SysAllocString(m_Name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT cSketchSegment::get_ConstructionGeometry(VARIANT_BOOL* construction)
{
    if (!construction)
        return E_POINTER;
    *construction = m_Construction ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cSketchSegment::put_ConstructionGeometry(VARIANT_BOOL construction)
{
    // Any value other than VARIANT_FALSE counts as true, so a caller passing 1 instead of -1 is
    // understood.
    m_Construction = construction != VARIANT_FALSE;
    return S_OK;
}

HRESULT cSketchSegment::GetCurve(IDispatch** curve)
{
    if (!curve)
        return E_POINTER;
    *curve = nullptr;
    const Handle(Geom_Curve) c = ModelCurve();
    return c.IsNull() ? E_FAIL : HandOut(MakeHostObject<cCurve>(c), curve);
}

HRESULT cSketchSegment::GetLength(double* length)
{
    if (!length)
        return E_POINTER;
    *length = 0.0;
    const Handle(Geom_Curve) c = SketchCurve();
    if (c.IsNull())
        return E_FAIL;
    *length = GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(c));
    return S_OK;
}

HRESULT cSketchSegment::GetStartPoint2(IDispatch** point)
{
    // Index 0 of an arc or circle is the centre. A circle gives its one point on the curve as both
    // start and end.
    const std::size_t at = m_Kind == eSketchSegmentKind::Arc || m_Kind == eSketchSegmentKind::Circle ? 1 : 0;
    return HandOut(CComPtr<cSketchPoint>(m_Points[at]), point);
}

HRESULT cSketchSegment::GetEndPoint2(IDispatch** point)
{
    const std::size_t at =
        m_Kind == eSketchSegmentKind::Arc ? 2 : (m_Kind == eSketchSegmentKind::Circle ? 1 : m_Points.size() - 1);
    return HandOut(CComPtr<cSketchPoint>(m_Points[at]), point);
}

HRESULT cSketchSegment::GetCenterPoint2(IDispatch** point)
{
    return HandOut(CComPtr<cSketchPoint>(m_Points[0]), point);
}

// The distance is the straight one in space; it equals the radius SketchCurve uses when the point
// lies in the plane through the centre normal to the axis.
HRESULT cSketchSegment::GetRadius(double* radius)
{
    if (!radius)
        return E_POINTER;
    *radius = m_Points[0]->Position().Distance(m_Points[1]->Position());
    return S_OK;
}
