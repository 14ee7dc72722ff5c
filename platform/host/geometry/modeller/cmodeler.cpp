/*
 * Builds OCCT surfaces, curves and bodies from the host's variant arrays and hands them out as
 * host objects. The creating methods share one pattern: refuse a null out pointer, clear it, read
 * and check the input, then build and wrap the geometry. Input that fails the checks answers
 * E_INVALIDARG, and an OCCT exception caught while building a body or an arc answers E_FAIL.
 * Joining sheets differs, since it reports its outcome through an error number beside S_OK. The
 * modeller keeps no state between calls, so their order does not matter.
 */
#include "platform/host/geometry/modeller/cmodeler.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/com/geometryvalues.h"
#include "platform/host/geometry/modeller/sheetsewing.h"
#include "platform/host/geometry/surfaces/ccurve.h"
#include "platform/host/geometry/surfaces/csurface.h"
#include "platform/host/geometry/surfaces/hostbsplinearrays.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <numbers>

namespace
{
// A frame from an axis and a reference direction; false when they are parallel or unreadable.
bool FrameFrom(const VARIANT& centre, const VARIANT& axis, const VARIANT& reference, gp_Ax3& frame)
{
    gp_Pnt c;
    gp_Dir a, r;
    if (!PointFromVariant(centre, c) || !DirectionFromVariant(axis, a) || !DirectionFromVariant(reference, r) ||
        a.IsParallel(r, Precision::Angular()))
        return false;
    frame = gp_Ax3(c, a, r);
    return true;
}

// A null handle is how refused B-spline arrays arrive here, and it becomes E_INVALIDARG.
HRESULT AnswerSurface(const Handle(Geom_Surface) & surface, IDispatch** out)
{
    return surface.IsNull() ? E_INVALIDARG : HandOut(MakeHostObject<cSurface>(surface), out);
}

HRESULT AnswerCurve(const Handle(Geom_Curve) & curve, IDispatch** out)
{
    return curve.IsNull() ? E_INVALIDARG : HandOut(MakeHostObject<cCurve>(curve), out);
}

// The finite test is needed for infinity, which would pass the comparison alone.
bool Positive(double v) { return std::isfinite(v) && v > 0.0; }

// Cuts the surface to the range (U minimum, U maximum, V minimum, V maximum) after clipping it to
// the natural bounds. On a cylinder, whose U runs from 0 to 2 pi, a request for U 5 to 7 yields 5
// to about 6.283. An unbounded direction is limited by the request alone. Null stands for every
// refusal.
CComPtr<cBody> SheetFromRange(const cSurface* surface, const double* uvRange)
{
    if (!surface || !uvRange)
        return {};
    double u1, u2, v1, v2;
    surface->Geometry()->Bounds(u1, u2, v1, v2);
    // This has to precede the clipping: std::max(u1, NaN) returns u1, so a NaN would silently turn
    // into the natural bound.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(uvRange[i]))
            return {};
    u1 = std::max(u1, uvRange[0]), u2 = std::min(u2, uvRange[1]);
    v1 = std::max(v1, uvRange[2]), v2 = std::min(v2, uvRange[3]);
    // Refuses reversed ranges too, as their difference is negative, and ranges that lie outside
    // the bounds.
    if (!(u2 - u1 > Precision::PConfusion()) || !(v2 - v1 > Precision::PConfusion()))
        return {};
    try
    {
        // The last argument is the tolerance for degenerate edges, such as the pole of a sphere or
        // the apex of a cone, where a whole side of the range shrinks to a point.
        BRepBuilderAPI_MakeFace face(surface->Geometry(), u1, u2, v1, v2, Precision::Confusion());
        return face.IsDone() ? cBody::SheetOf(face.Face()) : CComPtr<cBody>();
    }
    catch (const Standard_Failure&)
    {
        return {};
    }
}

// Count is a minimum. Extra values are accepted but must be finite as well.
bool ReadValues(const VARIANT& value, std::size_t count, std::vector<double>& out)
{
    return ReadDoubleArray(value, out) && out.size() >= count && AllFinite(out);
}
} // namespace

HRESULT cModeler::CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                       IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    return AnswerSurface(BSplineSurfaceFromHostArrays(properties, uKnots, vKnots, controlPoints), surface);
}

HRESULT cModeler::CreatePlanarSurface2(VARIANT rootPoint, VARIANT normal, VARIANT referenceDirection,
                                       IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    gp_Ax3 frame;
    if (!FrameFrom(rootPoint, normal, referenceDirection, frame))
        return E_INVALIDARG;
    return AnswerSurface(new Geom_Plane(frame), surface);
}

HRESULT cModeler::CreateCylindricalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                            IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    gp_Ax3 frame;
    if (!Positive(radius) || !FrameFrom(centre, axis, referenceDirection, frame))
        return E_INVALIDARG;
    // The radius is checked beforehand because this constructor runs outside a try block.
    return AnswerSurface(new Geom_CylindricalSurface(frame, radius), surface);
}

HRESULT cModeler::CreateConicalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                        double halfAngle, IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    gp_Ax3 frame;
    // A zero radius is allowed and puts the apex at the centre. The half-angle must lie strictly
    // between 0 and a right angle.
    if (!std::isfinite(radius) || radius < 0.0 || !Positive(halfAngle) || halfAngle >= std::numbers::pi / 2 ||
        !FrameFrom(centre, axis, referenceDirection, frame))
        return E_INVALIDARG;
    // OCCT takes the angle before the radius, the reverse of this method's parameters. The cone
    // widens along the axis: with radius 1 and half-angle pi / 6, the radius at V = 2 is 1 + 2 *
    // 0.5 = 2.
    return AnswerSurface(new Geom_ConicalSurface(frame, halfAngle, radius), surface);
}

HRESULT cModeler::CreateSphericalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                          IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    gp_Ax3 frame;
    if (!Positive(radius) || !FrameFrom(centre, axis, referenceDirection, frame))
        return E_INVALIDARG;
    return AnswerSurface(new Geom_SphericalSurface(frame, radius), surface);
}

// The range comes without a length, so the caller must supply four readable doubles.
HRESULT cModeler::ICreateSheetFromSurface(ISurface* surface, const double* uvRange, IBody2** sheet)
{
    if (!sheet)
        return E_POINTER;
    *sheet = nullptr;
    const CComPtr<cBody> body = SheetFromRange(cSurface::FromInterface(surface), uvRange);
    return body ? HandOut(body, sheet) : E_INVALIDARG;
}

HRESULT cModeler::CreateSheetFromSurface(IDispatch* surface, VARIANT uvRange, IDispatch** sheet)
{
    if (!sheet)
        return E_POINTER;
    *sheet = nullptr;
    std::vector<double> range;
    // SheetFromRange reads four values through a bare pointer, so a shorter array has to be
    // stopped here.
    if (!ReadDoubleArray(uvRange, range) || range.size() < 4)
        return E_INVALIDARG;
    const CComPtr<cBody> body = SheetFromRange(cSurface::FromInterface(surface), range.data());
    return body ? HandOut(body, sheet) : E_INVALIDARG;
}

// Error 0 comes with one joined body, error 1 with the given sheets returned because they did not
// join, and error 2 with an empty variant because the list was unreadable, empty or held something
// other than a sheet body. All three return S_OK, so callers must look at the error. The options
// argument is ignored.
HRESULT cModeler::CreateBodiesFromSheets2(VARIANT sheets, long, double tolerance, long* error, VARIANT* bodies)
{
    if (!error || !bodies)
        return E_POINTER;
    // VariantInit releases nothing, so the caller's variant must not own a value on entry.
    VariantInit(bodies);
    *error = 2;
    std::vector<CComPtr<IDispatch>> given;
    if (!ReadDispatchArray(sheets, given))
        return S_OK;
    std::vector<TopoDS_Shape> shapes;
    bool allSheets = !given.empty();
    for (IDispatch* d : given)
    {
        const cBody* body = cBody::FromInterface(d);
        if (!body || body->Type() != swSheetBody)
            allSheets = false;
        else
            shapes.push_back(body->Shape());
    }
    if (allSheets)
    {
        // A tolerance that is not positive also gives a null shape, and so ends as error 1.
        const TopoDS_Shape sewn = SewSheets(shapes, tolerance);
        if (!sewn.IsNull())
        {
            const CComPtr<cBody> body = MakeHostObject<cBody>(sewn);
            *bodies = MakeDispatchArray({body.p});
            *error = 0;
        }
        else
        {
            *bodies = MakeDispatchArray(std::vector<IDispatch*>(given.begin(), given.end()));
            *error = 1;
        }
    }
    return S_OK;
}

// The values are the base centre (0-2), the axis (3-5), the radius (6) and the height (7).
HRESULT cModeler::CreateBodyFromCyl(VARIANT dimensions, IDispatch** body)
{
    if (!body)
        return E_POINTER;
    *body = nullptr;
    std::vector<double> v;
    if (!ReadValues(dimensions, 8, v) || !Positive(v[6]) || !Positive(v[7]))
        return E_INVALIDARG;
    const gp_XYZ axis(v[3], v[4], v[5]);
    // Tested before gp_Dir, which throws on a zero vector; the caller thus gets E_INVALIDARG
    // instead of E_FAIL.
    if (axis.Modulus() < 1e-12)
        return E_INVALIDARG;
    try
    {
        // gp_Dir normalises the axis, so its length does not affect the height: axis (0, 0, 5)
        // with height 2 gives a cylinder 2 high.
        BRepPrimAPI_MakeCylinder cylinder(gp_Ax2(gp_Pnt(v[0], v[1], v[2]), gp_Dir(axis)), v[6], v[7]);
        return HandOut(MakeHostObject<cBody>(cylinder.Shape()), body);
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

// The values are the base centre (0-2), the axis (3-5), the base radius (6), the radius at the far
// end (7) and the height (8).
HRESULT cModeler::CreateBodyFromCone(VARIANT dimensions, IDispatch** body)
{
    if (!body)
        return E_POINTER;
    *body = nullptr;
    std::vector<double> v;
    // One radius may be 0, which gives a pointed cone. Equal radii describe a cylinder, which the
    // cone builder does not accept.
    if (!ReadValues(dimensions, 9, v) || v[6] < 0.0 || v[7] < 0.0 || v[6] + v[7] <= 0.0 || !Positive(v[8]) ||
        std::abs(v[6] - v[7]) <= Precision::Confusion())
        return E_INVALIDARG;
    const gp_XYZ axis(v[3], v[4], v[5]);
    if (axis.Modulus() < 1e-12)
        return E_INVALIDARG;
    try
    {
        BRepPrimAPI_MakeCone cone(gp_Ax2(gp_Pnt(v[0], v[1], v[2]), gp_Dir(axis)), v[6], v[7], v[8]);
        return HandOut(MakeHostObject<cBody>(cone.Shape()), body);
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

HRESULT cModeler::CreateBsplineCurve(VARIANT properties, VARIANT knots, VARIANT controlPoints, IDispatch** curve)
{
    if (!curve)
        return E_POINTER;
    *curve = nullptr;
    return AnswerCurve(BSplineCurveFromHostArrays(properties, knots, controlPoints), curve);
}

HRESULT cModeler::CreateLine(VARIANT rootPoint, VARIANT direction, IDispatch** curve)
{
    if (!curve)
        return E_POINTER;
    *curve = nullptr;
    gp_Pnt p;
    gp_Dir d;
    if (!PointFromVariant(rootPoint, p) || !DirectionFromVariant(direction, d))
        return E_INVALIDARG;
    // The line is unbounded and its parameter is the distance from the root point; the length of
    // the given direction is lost.
    return AnswerCurve(new Geom_Line(p, d), curve);
}

// Runs counter-clockwise about the axis from start to end. Both points only give directions: they
// are projected into the circle's plane, and the radius argument alone sets the size.
HRESULT cModeler::CreateArc(VARIANT centre, VARIANT axis, double radius, VARIANT start, VARIANT end, IDispatch** curve)
{
    if (!curve)
        return E_POINTER;
    *curve = nullptr;
    gp_Pnt c, a, b;
    gp_Dir n;
    if (!Positive(radius) || !PointFromVariant(centre, c) || !DirectionFromVariant(axis, n) ||
        !PointFromVariant(start, a) || !PointFromVariant(end, b))
        return E_INVALIDARG;
    // The reference direction points at the start, so the arc begins at parameter 0.
    gp_XYZ toStart = a.XYZ() - c.XYZ();
    toStart -= n.XYZ() * toStart.Dot(n.XYZ());
    // A start on the axis has no direction from the centre, so the arc would have nowhere to
    // begin.
    if (toStart.Modulus() < 1e-12)
        return E_INVALIDARG;
    try
    {
        Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(c, n, gp_Dir(toStart)), radius);
        gp_XYZ toEnd = b.XYZ() - c.XYZ();
        toEnd -= n.XYZ() * toEnd.Dot(n.XYZ());
        // The full circle stands when the end coincides with the start or lies on the axis.
        double sweep = 2 * std::numbers::pi;
        if (toEnd.Modulus() >= 1e-12 && a.Distance(b) > Precision::Confusion())
        {
            // AngleWithRef answers between -pi and pi. With axis +Z, start (1, 0, 0) and end (0,
            // -1, 0) it gives -pi / 2, which becomes 3 pi / 2. An angle of 0, from distinct points
            // in the same direction, becomes a full turn.
            sweep = gp_Dir(toStart).AngleWithRef(gp_Dir(toEnd), n);
            if (sweep <= 0.0)
                sweep += 2 * std::numbers::pi;
        }
        return AnswerCurve(new Geom_TrimmedCurve(circle, 0.0, sweep), curve);
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}
