/*
 * Wraps an OCCT curve as a host curve object that answers questions about its type, ends, points
 * and length and makes trimmed curves, wire bodies and tessellations from it. Type queries look
 * through a trim to the basis curve, while measuring and evaluating use the curve as held. Points
 * given by callers are projected onto the curve to obtain parameters. Many methods turn OCCT
 * exceptions into a failure code, and results go out through pointer arguments.
 */
#include "platform/host/geometry/surfaces/ccurve.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/math/cmathtransform.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>

namespace
{
// Unbounded ends are answered as +-1e100, as the host does.
double Bounded(double t) { return std::clamp(t, -1e100, 1e100); }
} // namespace

cCurve::cCurve(Handle(Geom_Curve) curve) : m_Curve(std::move(curve)) {}

// The local CComPtr gives up its reference on return, so the pointer is valid only while the
// caller keeps the object alive. A curve implemented by another class gives null.
cCurve* cCurve::FromInterface(IUnknown* object)
{
    CComPtr<ICurve> curve;
    if (!object || FAILED(object->QueryInterface(&curve)))
        return nullptr;
    return dynamic_cast<cCurve*>(curve.p);
}

// Without this, a trimmed line or circle would not be recognised as one, since its own type is
// Geom_TrimmedCurve.
Handle(Geom_Curve) cCurve::Basis() const
{
    if (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(m_Curve))
        return trimmed->BasisCurve();
    return m_Curve;
}

// An end counts as infinite from 1e100 in size, the same limit that Bounded clamps to.
bool cCurve::IsBounded() const
{
    return !Precision::IsInfinite(m_Curve->FirstParameter()) && !Precision::IsInfinite(m_Curve->LastParameter());
}

HRESULT cCurve::IsLine(VARIANT_BOOL* yes) { return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_Line)), yes); }
HRESULT cCurve::IsCircle(VARIANT_BOOL* yes) { return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_Circle)), yes); }
HRESULT cCurve::IsBcurve(VARIANT_BOOL* yes) { return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_BSplineCurve)), yes); }

HRESULT cCurve::get_LineParams(VARIANT* values)
{
    // Stays empty when the basis is not a line; otherwise holds a point on the line and its unit
    // direction.
    std::vector<double> v;
    if (auto line = Handle(Geom_Line)::DownCast(Basis()))
    {
        const gp_Pnt p = line->Position().Location();
        const gp_Dir d = line->Position().Direction();
        v = {p.X(), p.Y(), p.Z(), d.X(), d.Y(), d.Z()};
    }
    return AnswerDoubles(values, v);
}

HRESULT cCurve::get_CircleParams(VARIANT* values)
{
    std::vector<double> v;
    if (auto circle = Handle(Geom_Circle)::DownCast(Basis()))
    {
        const gp_Pnt c = circle->Location();
        const gp_Dir a = circle->Axis().Direction();
        // Centre, axis direction and radius, seven numbers in this order. An arc gives the values
        // of its full circle.
        v = {c.X(), c.Y(), c.Z(), a.X(), a.Y(), a.Z(), circle->Radius()};
    }
    return AnswerDoubles(values, v);
}

// An untrimmed line runs from -2e100 to 2e100 in OCCT and is answered as -1e100 to 1e100.
HRESULT cCurve::GetEndParams(double* start, double* end)
{
    if (!start || !end)
        return E_POINTER;
    *start = Bounded(m_Curve->FirstParameter());
    *end = Bounded(m_Curve->LastParameter());
    return S_OK;
}

HRESULT cCurve::Evaluate(double t, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    // Set to empty first, so that the caller can clear the variant after a failure too.
    VariantInit(out);
    if (!std::isfinite(t))
        return E_INVALIDARG;
    try
    {
        gp_Pnt p;
        gp_Vec d;
        // The last three numbers are the first derivative, not a unit tangent: on a circle of
        // radius 0.02 its length is 0.02.
        m_Curve->D1(t, p, d);
        return AnswerDoubles(out, {p.X(), p.Y(), p.Z(), d.X(), d.Y(), d.Z()});
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

HRESULT cCurve::GetClosestPointOn(double x, double y, double z, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    try
    {
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(x, y, z), m_Curve);
        // The projection can come back without any point, and NearestPoint must not be called
        // then.
        if (projection.NbPoints() == 0)
            return E_FAIL;
        const gp_Pnt p = projection.NearestPoint();
        // Four numbers: the nearest point and its parameter, which can be passed to Evaluate.
        return AnswerDoubles(out, {p.X(), p.Y(), p.Z(), projection.LowerDistanceParameter()});
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

HRESULT cCurve::GetLength(double* length)
{
    if (!length)
        return E_POINTER;
    *length = 0.0;
    // An endless curve has no length; the result stays 0 with E_FAIL.
    if (!IsBounded())
        return E_FAIL;
    try
    {
        *length = GCPnts_AbscissaPoint::Length(GeomAdaptor_Curve(m_Curve));
        return S_OK;
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

// Projects both points onto the curve and trims its basis between the two parameters. On a
// periodic curve the order of the points chooses the arc; on others it makes no difference.
HRESULT cCurve::CreateTrimmedCurve2(double x1, double y1, double z1, double x2, double y2, double z2, ICurve** trimmed)
{
    if (!trimmed)
        return E_POINTER;
    *trimmed = nullptr;
    try
    {
        GeomAPI_ProjectPointOnCurve from(gp_Pnt(x1, y1, z1), m_Curve), to(gp_Pnt(x2, y2, z2), m_Curve);
        if (from.NbPoints() == 0 || to.NbPoints() == 0)
            return E_INVALIDARG;
        double t1 = from.LowerDistanceParameter(), t2 = to.LowerDistanceParameter();
        const Handle(Geom_Curve) basis = Basis();
        if (basis->IsPeriodic())
        {
            const double period = basis->Period();
            // Moves the end past the start. On a circle, from 3pi/2 to pi/2 becomes 3pi/2 to
            // 5pi/2, the half that crosses the seam. Equal points give one full period.
            while (t2 <= t1 + Precision::PConfusion())
                t2 += period;
            // An end ahead of the start by less than the tolerance was still moved a whole period,
            // which would overshoot one turn by that much.
            t2 = std::min(t2, t1 + period);
        }
        else if (t2 < t1)
            std::swap(t1, t2);
        // Only an open curve can end up here with too short a range, as a periodic one has been
        // moved on above.
        if (t2 - t1 <= Precision::PConfusion())
            return E_INVALIDARG;
        // Trims the basis rather than the held curve, so trims do not nest.
        return HandOut(MakeHostObject<cCurve>(new Geom_TrimmedCurve(basis, t1, t2)), trimmed);
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

HRESULT cCurve::CreateWireBody(IBody2** body)
{
    if (!body)
        return E_POINTER;
    *body = nullptr;
    // An edge over infinite parameters would give a body without ends.
    if (!IsBounded())
        return E_INVALIDARG;
    BRepBuilderAPI_MakeEdge edge(m_Curve);
    if (!edge.IsDone())
        return E_FAIL;
    BRepBuilderAPI_MakeWire wire(edge.Edge());
    if (!wire.IsDone())
        return E_FAIL;
    return HandOut(MakeHostObject<cBody>(wire.Wire()), body);
}

// Replaces the held curve only after the transform has been converted; a transform that cannot be
// read leaves it as it was.
HRESULT cCurve::ApplyTransform(IMathTransform* transform)
{
    gp_Trsf trsf;
    if (!TrsfFromHostTransform(transform, trsf))
        return E_INVALIDARG;
    // A transformed copy: the geometry may be shared with an edge or another curve.
    m_Curve = Handle(Geom_Curve)::DownCast(m_Curve->Transformed(trsf));
    return S_OK;
}

// Returns the points as a flat list of x, y, z, or null on failure. The list belongs to this
// object and is replaced when a call with other arguments computes a new one, so callers should
// copy it at once.
const std::vector<double>* cCurve::Tessellate(double chordTolerance, double lengthTolerance, const double* start,
                                              const double* end)
{
    if (!start || !end)
        return nullptr;
    // Both tolerances and both points make up the key, compared exactly. This lets IGetTessPtsSize
    // and a following IGetTessPts with the same arguments share one computation.
    const std::array<double, 8> key{chordTolerance, lengthTolerance, start[0], start[1],
                                    start[2],       end[0],          end[1],   end[2]};
    if (m_bTessellated && key == m_TessellationKey)
        return &m_Tessellation;
    for (double v : key)
        if (!std::isfinite(v))
            return nullptr;
    if (!IsBounded() || !(chordTolerance > 0.0))
        return nullptr;
    try
    {
        GeomAPI_ProjectPointOnCurve from(gp_Pnt(start[0], start[1], start[2]), m_Curve);
        GeomAPI_ProjectPointOnCurve to(gp_Pnt(end[0], end[1], end[2]), m_Curve);
        if (from.NbPoints() == 0 || to.NbPoints() == 0)
            return nullptr;
        // Sorted, so the points run in rising parameter order even when start and end are given
        // the other way round.
        double t1 = from.LowerDistanceParameter(), t2 = to.LowerDistanceParameter();
        if (t2 < t1)
            std::swap(t1, t2);
        // The curve's own ends, exactly, where the given points are them.
        const double first = m_Curve->FirstParameter(), last = m_Curve->LastParameter();
        // Projection can miss an end by a rounding error; snapping makes the first and last points
        // coincide with the curve's own ends.
        if (std::fabs(t1 - first) <= Precision::PConfusion())
            t1 = first;
        if (std::fabs(t2 - last) <= Precision::PConfusion())
            t2 = last;
        const GeomAdaptor_Curve adaptor(m_Curve);
        // In radians, about 5.7 degrees of turn between neighbouring points, so that small arcs
        // stay round even when the chord tolerance is generous.
        constexpr double AngularDeflection = 0.1;
        // Asks for at least 2 points, so a straight line still gives both its ends. A negative
        // lengthTolerance is taken as 0, meaning no minimum segment length.
        const GCPnts_TangentialDeflection points(adaptor, t1, t2, AngularDeflection, chordTolerance, 2,
                                                 Precision::PConfusion(), std::max(lengthTolerance, 0.0));
        m_Tessellation.clear();
        m_Tessellation.reserve(static_cast<std::size_t>(points.NbPoints()) * 3);
        for (int i = 1; i <= points.NbPoints(); ++i)
        {
            const gp_Pnt p = points.Value(i);
            m_Tessellation.insert(m_Tessellation.end(), {p.X(), p.Y(), p.Z()});
        }
    }
    catch (const Standard_Failure&)
    {
        return nullptr;
    }
    m_TessellationKey = key;
    m_bTessellated = true;
    return &m_Tessellation;
}

// The size is the number of doubles, not of points: 5 points give 15.
HRESULT cCurve::IGetTessPtsSize(double chordTolerance, double lengthTolerance, const double* start, const double* end,
                                long* size)
{
    if (!size)
        return E_POINTER;
    *size = 0;
    const std::vector<double>* points = Tessellate(chordTolerance, lengthTolerance, start, end);
    if (!points)
        return E_FAIL;
    *size = static_cast<long>(points->size());
    return S_OK;
}

// Copies without knowing the buffer's length. The caller must provide room for the size that
// IGetTessPtsSize answers for the same arguments.
HRESULT cCurve::IGetTessPts(double chordTolerance, double lengthTolerance, const double* start, const double* end,
                            double* out)
{
    if (!out)
        return E_POINTER;
    const std::vector<double>* points = Tessellate(chordTolerance, lengthTolerance, start, end);
    if (!points)
        return E_FAIL;
    std::copy(points->begin(), points->end(), out);
    return S_OK;
}
