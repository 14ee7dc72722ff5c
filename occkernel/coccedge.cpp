/*
 * Feeds the same geometry to two holders: the SW_Edge base, which records it, and m_Curve, the
 * OCCT curve built from it. The setters call the base first, drop the old curve and then try to
 * make a new one, except SetSplineControlPoints, which builds first and records only on success. A
 * null m_Curve is an ordinary state, so the queries test for it and then fall back on the base or
 * report failure. OCCT signals geometry it cannot use by throwing Standard_Failure, and the
 * handlers here turn that into a missing curve or an unchanged result.
 */
#include "occkernel/coccedge.h"

#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
gp_Pnt Pnt(const tVector3d& v) { return {v.x, v.y, v.z}; }
tVector3d Vec(const gp_XYZ& p) { return {p.X(), p.Y(), p.Z()}; }

Handle(TColgp_HArray1OfPnt) PointsOf(const tPolyline<tVertex<double>>& points)
{
    // The array is declared with bounds 1 to n, so vertex i goes to slot i + 1. Both callers have
    // made sure of at least two points.
    Handle(TColgp_HArray1OfPnt) out = new TColgp_HArray1OfPnt(1, static_cast<int>(points.vertices.size()));
    for (std::size_t i = 0; i < points.vertices.size(); ++i)
    {
        const tVertex<double>& v = points.vertices[i];
        out->SetValue(static_cast<int>(i) + 1, gp_Pnt(v.x, v.y, v.z));
    }
    return out;
}

// Interpolation refuses coincident neighbours; a curve is then not made.
Handle(Geom_Curve)
    Interpolate(const tPolyline<tVertex<double>>& points, const tVector3d* startTangent, const tVector3d* endTangent)
{
    // Zero or one point gives a null handle, which the setters store as "no curve".
    if (points.vertices.size() < 2)
        return nullptr;
    // The false asks for an open, not a periodic, curve. Neighbours within Precision::Confusion
    // (1e-7) count as coincident, and OCCT refuses them by throwing, which the setters catch.
    GeomAPI_Interpolate interpolation(PointsOf(points), false, Precision::Confusion());
    if (startTangent && endTangent)
    {
        const gp_Vec a(startTangent->x, startTangent->y, startTangent->z),
            b(endTangent->x, endTangent->y, endTangent->z);
        // The tangents are used as a pair: if either is practically zero, both are left out and
        // the ends stay free.
        if (a.Magnitude() > Precision::Confusion() && b.Magnitude() > Precision::Confusion())
            interpolation.Load(a, b);
    }
    interpolation.Perform();
    return interpolation.IsDone() ? Handle(Geom_Curve)(interpolation.Curve()) : Handle(Geom_Curve)();
}
} // namespace

void cOccEdge::Clear()
{
    SW_Edge::Clear();
    // Curve and record must go together, or the queries would keep answering from the old curve.
    m_Curve.Nullify();
}

void cOccEdge::CopyCurveFrom(const cOccEdge& source)
{
    // Copy makes a separate curve object, so the two edges do not share one. It returns a general
    // geometry handle, hence the downcast. A source without a curve leaves this edge without one
    // too.
    m_Curve = source.m_Curve.IsNull() ? source.m_Curve : Handle(Geom_Curve)::DownCast(source.m_Curve->Copy());
}

bool cOccEdge::SetLine(const tVector3d& start, const tVector3d& end)
{
    const bool recorded = SW_Edge::SetLine(start, end);
    // Dropped before the attempt, so that a failure leaves no curve instead of the one from the
    // previous geometry.
    m_Curve.Nullify();
    try
    {
        // The parameter of a segment is the distance from its start: (0,0,0) to (3,4,0) has the
        // range 0 to 5.
        if (Pnt(start).Distance(Pnt(end)) > Precision::Confusion())
            m_Curve = GC_MakeSegment(Pnt(start), Pnt(end)).Value();
    }
    catch (const Standard_Failure&)
    {
    }
    return recorded;
}

bool cOccEdge::SetArc(const tVector3d& start, const tVector3d& mid, const tVector3d& end, const tVector3d& centre)
{
    const bool recorded = SW_Edge::SetArc(start, mid, end, centre);
    m_Curve.Nullify();
    try
    {
        // The three points define the arc, and mid decides which way round it goes. The centre
        // reaches only the record.
        GC_MakeArcOfCircle arc(Pnt(start), Pnt(mid), Pnt(end));
        if (arc.IsDone())
            m_Curve = arc.Value();
    }
    catch (const Standard_Failure&)
    {
    }
    return recorded;
}

bool cOccEdge::SetCircle(const tVector3d& centre, double radius)
{
    if (!SW_Edge::SetCircle(centre, radius))
        return false; // the edge stays as it was
    m_Curve.Nullify();
    // Geometry with a NaN or infinite value stays in the record but makes no curve. The full
    // circle has the range 0 to 2 pi, so its start and end points coincide.
    if (std::isfinite(radius) && std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z))
        m_Curve = new Geom_Circle(gp_Ax2(Pnt(centre), gp_Dir(0, 0, 1)), radius);
    return true;
}

bool cOccEdge::SetEllipse(const tVector3d& centre, const tVector3d& axis, double majorRadius, double minorRadius)
{
    const bool recorded = SW_Edge::SetEllipse(centre, axis, majorRadius, minorRadius);
    m_Curve.Nullify();
    try
    {
        // The z of the axis is dropped to keep the ellipse in the plane of constant z. An axis
        // along Z has no length left and makes no curve.
        gp_XYZ major(axis.x, axis.y, 0.0);
        if (major.Modulus() > Precision::Confusion() && minorRadius > Precision::Confusion() &&
            majorRadius > Precision::Confusion())
        {
            // A quarter turn counterclockwise in the plane: (1,0,0) gives (0,1,0).
            gp_XYZ minor = gp_XYZ(0, 0, 1).Crossed(major);
            double a = majorRadius, b = minorRadius;
            if (b > a) // OCCT's major radius is the larger one
                std::swap(major, minor), std::swap(a, b);
            // With axis (1,0,0) and radii 2 and 5 the swap gives a = 5 along (0,1,0), so parameter
            // 0 lies 5 above the centre in y. The normal is then (0,0,-1), and the parameter runs
            // clockwise seen from +Z.
            m_Curve = new Geom_Ellipse(gp_Ax2(Pnt(centre), gp_Dir(major.Crossed(minor)), gp_Dir(major)), a, b);
        }
    }
    catch (const Standard_Failure&)
    {
        m_Curve.Nullify();
    }
    return recorded;
}

bool cOccEdge::SetSplineWithEndTangents(const tPolyline<tVertex<double>>& points, const tVector3d& startTangent,
                                        const tVector3d& endTangent, BSplineData* data)
{
    const bool recorded = SW_Edge::SetSplineWithEndTangents(points, startTangent, endTangent, data);
    m_Curve.Nullify();
    try
    {
        m_Curve = Interpolate(points, &startTangent, &endTangent);
    }
    catch (const Standard_Failure&)
    {
    }
    // The record answers false here (the system's edge cannot honour the tangents); this one can.
    return recorded || !m_Curve.IsNull();
}

bool cOccEdge::SetSplineThroughPoints(const tPolyline<tVertex<double>>& points, std::uint8_t option, std::uint8_t flag,
                                      BSplineData* data)
{
    const bool recorded = SW_Edge::SetSplineThroughPoints(points, option, flag, data);
    m_Curve.Nullify();
    try
    {
        // Without tangents the ends are free. option and flag have no influence on the curve.
        m_Curve = Interpolate(points, nullptr, nullptr);
    }
    catch (const Standard_Failure&)
    {
    }
    return recorded;
}

bool cOccEdge::SetSplineControlPoints(const tPolyline<tVertex<double>>& points, std::uint8_t flag, BSplineData* data)
{
    const int n = static_cast<int>(points.vertices.size());
    if (n < 2)
        return false;
    // Two points give a straight line of degree 1, three a parabola of degree 2, four or more a
    // cubic.
    const int degree = std::min(3, n - 1);
    try
    {
        // Clamped and uniform: end knots of multiplicity degree + 1, the inner ones single.
        const int inner = n - degree - 1;
        // The multiplicities must add up to n + degree + 1. Six points have degree 3 and inner =
        // 2: the knots are 0, 1/3, 2/3, 1 with multiplicities 4, 1, 1, 4, which makes 10 = 6 + 3 +
        // 1.
        TColStd_Array1OfReal knots(1, inner + 2);
        TColStd_Array1OfInteger mults(1, inner + 2);
        for (int i = 1; i <= inner + 2; ++i)
        {
            knots(i) = double(i - 1) / (inner + 1);
            mults(i) = (i == 1 || i == inner + 2) ? degree + 1 : 1;
        }
        // Built before anything is changed, so a throw here leaves both the record and the old
        // curve in place. The temporary point array lives to the end of the statement, and the
        // spline keeps its own copy of the poles.
        Handle(Geom_Curve) curve = new Geom_BSplineCurve(PointsOf(points)->Array1(), knots, mults, degree);
        SW_Edge::SetSplineControlPoints(points, flag, data); // the record keeps the points
        m_Curve = curve;
        return true;
    }
    catch (const Standard_Failure&)
    {
        return false;
    }
}

void cOccEdge::GetControlPolygon(tPolyline<tVertex<double>>& out) const
{
    // The downcast is null both without a curve and for a line, arc, circle or ellipse, which
    // therefore take the record's polygon. An interpolated spline answers with its poles, not with
    // the points it was drawn through.
    const Handle(Geom_BSplineCurve) spline = Handle(Geom_BSplineCurve)::DownCast(m_Curve);
    if (spline.IsNull())
    {
        SW_Edge::GetControlPolygon(out);
        return;
    }
    out.vertices.clear();
    for (int i = 1; i <= spline->NbPoles(); ++i)
    {
        const gp_Pnt p = spline->Pole(i);
        out.vertices.emplace_back(p.X(), p.Y(), p.Z());
    }
    // The vertices were replaced, so a box worked out for the old ones no longer holds.
    out.boxValid = 0;
}

bool cOccEdge::GetParameterRange(double& start, double& end) const
{
    if (m_Curve.IsNull())
        return false;
    start = m_Curve->FirstParameter();
    end = m_Curve->LastParameter();
    return true;
}

bool cOccEdge::GetPointAtParameter(double t, tVector3d& point) const
{
    // t is checked for being finite but is not held to the parameter range.
    if (m_Curve.IsNull() || !std::isfinite(t))
        return false;
    point = Vec(m_Curve->Value(t).XYZ());
    return true;
}

bool cOccEdge::Evaluate(double t, tVector3d& point, tVector3d& firstDerivative) const
{
    if (m_Curve.IsNull() || !std::isfinite(t))
        return false;
    gp_Pnt p;
    gp_Vec d;
    // The derivative is not normalised: on a circle of radius 5 its length is 5.
    m_Curve->D1(t, p, d);
    point = Vec(p.XYZ());
    firstDerivative = Vec(d.XYZ());
    return true;
}

double cOccEdge::DistanceToPoint(const tVector3d& point) const
{
    if (m_Curve.IsNull())
        return SW_Edge::DistanceToPoint(point);
    const gp_Pnt p = Pnt(point);
    // The projection finds only perpendicular feet within the range, so the ends are measured
    // separately. For the segment (0,0,0) to (10,0,0) and the point (13,4,0) there is no foot, and
    // the end gives 5. This value also stands when the projection throws.
    double best = std::min(p.Distance(m_Curve->Value(m_Curve->FirstParameter())),
                           p.Distance(m_Curve->Value(m_Curve->LastParameter())));
    try
    {
        GeomAPI_ProjectPointOnCurve projection(p, m_Curve);
        if (projection.NbPoints() > 0)
            best = std::min(best, projection.LowerDistance());
    }
    catch (const Standard_Failure&)
    {
    }
    return best;
}

void cOccEdge::Tessellate(tPolyline<tVertex<float>>& out, double tolerance) const
{
    // Written as a negation so that a NaN tolerance is refused as well; out is then left
    // untouched.
    if (m_Curve.IsNull() || !(tolerance > 0.0))
        return;
    try
    {
        const GeomAdaptor_Curve adaptor(m_Curve);
        // The 0.2 is an angular limit in radians that applies beside the chord tolerance, so even
        // a very coarse tolerance leaves a full circle with about thirty chords.
        const GCPnts_TangentialDeflection points(adaptor, 0.2, tolerance);
        out.vertices.clear();
        for (int i = 1; i <= points.NbPoints(); ++i)
        {
            const gp_Pnt p = points.Value(i);
            out.vertices.emplace_back(float(p.X()), float(p.Y()), float(p.Z()));
        }
        out.boxValid = 0;
    }
    catch (const Standard_Failure&)
    {
    }
}

tAlignedBBox<float>& cOccEdge::GetBoundingBox(tAlignedBBox<float>& out)
{
    SW_Edge::GetBoundingBox(out);
    if (m_Curve.IsNull())
        return out;
    Bnd_Box box;
    BndLib_Add3dCurve::Add(GeomAdaptor_Curve(m_Curve), 0.0, box);
    if (box.IsVoid())
        return out;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // The curve's box replaces the record's instead of being merged with it.
    out.Reset();
    out.AddPoint({float(x0), float(y0), float(z0)});
    out.AddPoint({float(x1), float(y1), float(z1)});
    return out;
}

void cOccEdge::Transform(const tMatrix34d& t)
{
    SW_Edge::Transform(t);
    if (m_Curve.IsNull())
        return;
    try
    {
        gp_Trsf trsf;
        // SetValues takes three rows of four, so elements 3, 7 and 11 are read as the translation.
        trsf.SetValues(t.e[0], t.e[1], t.e[2], t.e[3], t.e[4], t.e[5], t.e[6], t.e[7], t.e[8], t.e[9], t.e[10],
                       t.e[11]);
        // Transformed returns a new curve; a handle copied earlier from Curve() keeps the old
        // position.
        m_Curve = Handle(Geom_Curve)::DownCast(m_Curve->Transformed(trsf));
    }
    catch (const Standard_Failure&)
    {
        m_Curve.Nullify(); // not a rigid motion with a uniform scale: the record alone follows it
    }
}

tVector3d& cOccEdge::GetStartPoint(tVector3d& out) const
{
    // The assignment belongs to the last branch only, and both branches yield a reference to a
    // point.
    return m_Curve.IsNull() ? SW_Edge::GetStartPoint(out) : out = Vec(m_Curve->Value(m_Curve->FirstParameter()).XYZ());
}

tVector3d& cOccEdge::GetMidPoint(tVector3d& out) const
{
    if (m_Curve.IsNull())
        return SW_Edge::GetMidPoint(out);
    // Halfway in parameter, which on a spline need not be halfway in length. On a full circle it
    // is the point opposite the start.
    return out = Vec(m_Curve->Value(0.5 * (m_Curve->FirstParameter() + m_Curve->LastParameter())).XYZ());
}

tVector3d& cOccEdge::GetEndPoint(tVector3d& out) const
{
    return m_Curve.IsNull() ? SW_Edge::GetEndPoint(out) : out = Vec(m_Curve->Value(m_Curve->LastParameter()).XYZ());
}

// Needs a curve: both callers test m_Curve first. A vanishing derivative gives the zero vector,
// not a division by zero.
tVector3d& cOccEdge::TangentAt(double t, tVector3d& out) const
{
    gp_Pnt p;
    gp_Vec d;
    m_Curve->D1(t, p, d);
    const double length = d.Magnitude();
    return out = length > 0.0 ? Vec(d.XYZ() / length) : Zero3d;
}

tVector3d& cOccEdge::GetStartDirection(tVector3d& out) const
{
    return m_Curve.IsNull() ? SW_Edge::GetStartDirection(out) : TangentAt(m_Curve->FirstParameter(), out);
}

// The direction is not reversed at the end: a segment from (0,0,0) to (3,4,0) gives (0.6, 0.8, 0)
// at both ends.
tVector3d& cOccEdge::GetEndDirection(tVector3d& out) const
{
    return m_Curve.IsNull() ? SW_Edge::GetEndDirection(out) : TangentAt(m_Curve->LastParameter(), out);
}
