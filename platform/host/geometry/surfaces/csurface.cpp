/*
 * Puts an OCCT surface behind the host's surface interface. The kind tests and the analytic
 * parameters look through a rectangular trim to the basis surface, while the range, evaluation,
 * projection and sheet creation use the surface as given, trim included. Evaluate is a VARIANT
 * wrapper that sizes a buffer for IEvaluate, where the derivatives are computed. In evaluation and
 * projection, OCCT exceptions are caught and become E_FAIL, so they do not reach the host.
 */
#include "platform/host/geometry/surfaces/csurface.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cbody.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp.hxx>

#include <cmath>
#include <vector>

namespace
{
void Append(std::vector<double>& values, const gp_XYZ& p) { values.insert(values.end(), {p.X(), p.Y(), p.Z()}); }

// Tells whether the caller passed no trimming curves. An empty or null variant and a null object
// pointer count as none; a type not listed here, such as an array, counts as real curves.
bool IsNatural(const VARIANT& curves)
{
    switch (curves.vt)
    {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
        return curves.lVal == 0 || curves.iVal == 0;
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return curves.punkVal == nullptr;
    default:
        return false;
    }
}
} // namespace

cSurface::cSurface(Handle(Geom_Surface) surface) : m_Surface(std::move(surface)) {}

// The returned pointer carries no reference of its own, because the smart pointer releases the
// queried one on return. The caller must keep the object alive while using it.
cSurface* cSurface::FromInterface(IUnknown* object)
{
    CComPtr<ISurface> surface;
    if (!object || FAILED(object->QueryInterface(&surface)))
        return nullptr;
    // Another class may implement ISurface too, so the query alone proves nothing; the cast gives
    // null for such an object.
    return dynamic_cast<cSurface*>(surface.p);
}

// One step is enough, since OCCT's trimmed surface does not keep another trimmed surface as its
// basis.
Handle(Geom_Surface) cSurface::Basis() const
{
    if (auto trimmed = Handle(Geom_RectangularTrimmedSurface)::DownCast(m_Surface))
        return trimmed->BasisSurface();
    return m_Surface;
}

HRESULT cSurface::IsPlane(VARIANT_BOOL* yes) { return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_Plane)), yes); }
HRESULT cSurface::IsCylinder(VARIANT_BOOL* yes)
{
    return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)), yes);
}
HRESULT cSurface::IsCone(VARIANT_BOOL* yes) { return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_ConicalSurface)), yes); }
HRESULT cSurface::IsSphere(VARIANT_BOOL* yes)
{
    return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_SphericalSurface)), yes);
}
// True for B-splines alone: a surface of revolution or extrusion answers false here and to the
// four analytic tests.
HRESULT cSurface::IsParametric(VARIANT_BOOL* yes)
{
    return Answer(Basis()->IsKind(STANDARD_TYPE(Geom_BSplineSurface)), yes);
}

// Six values, the normal before the point; the cylinder and the cone put the point first. A
// surface of another kind leaves the list empty.
HRESULT cSurface::get_PlaneParams(VARIANT* out)
{
    std::vector<double> v;
    if (auto plane = Handle(Geom_Plane)::DownCast(Basis()))
    {
        Append(v, plane->Axis().Direction().XYZ());
        Append(v, plane->Location().XYZ());
    }
    return AnswerDoubles(out, v);
}

HRESULT cSurface::get_CylinderParams(VARIANT* out)
{
    std::vector<double> v;
    if (auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(Basis()))
    {
        Append(v, cylinder->Location().XYZ());
        Append(v, cylinder->Axis().Direction().XYZ());
        v.push_back(cylinder->Radius());
    }
    return AnswerDoubles(out, v);
}

// Eight values: the location, the axis direction, the radius in the plane of that location, and
// the half angle in radians.
HRESULT cSurface::get_ConeParams(VARIANT* out)
{
    std::vector<double> v;
    if (auto cone = Handle(Geom_ConicalSurface)::DownCast(Basis()))
    {
        Append(v, cone->Location().XYZ());
        Append(v, cone->Axis().Direction().XYZ());
        v.push_back(cone->RefRadius());
        v.push_back(cone->SemiAngle());
    }
    return AnswerDoubles(out, v);
}

HRESULT cSurface::get_SphereParams(VARIANT* out)
{
    std::vector<double> v;
    if (auto sphere = Handle(Geom_SphericalSurface)::DownCast(Basis()))
    {
        Append(v, sphere->Location().XYZ());
        v.push_back(sphere->Radius());
    }
    return AnswerDoubles(out, v);
}

HRESULT cSurface::Parameterization(VARIANT* range)
{
    double u1, u2, v1, v2;
    m_Surface->Bounds(u1, u2, v1, v2);
    return AnswerDoubles(range, {u1, u2, v1, v2});
}

// Writes the derivative groups with the u order running fastest, then the unit normal. The buffer
// must hold 3 * ((uOrder + 1) * (vOrder + 1) + 1) doubles: orders 1 and 1 give the point, du, dv,
// duv and the normal, 15 in all.
HRESULT cSurface::IEvaluate(double u, double v, long uOrder, long vOrder, double* out)
{
    if (!out)
        return E_POINTER;
    if (uOrder < 0 || uOrder > 2 || vOrder < 0 || vOrder > 2 || !std::isfinite(u) || !std::isfinite(v))
        return E_INVALIDARG;
    try
    {
        // One third-order evaluation answers every group but (2, 2); the fit asks for all nine
        // once per data point, so this is its hot path.
        gp_Pnt p;
        gp_Vec du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv;
        m_Surface->D3(u, v, p, du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv);
        // Rows are v orders and columns u orders. The last cell is a mere placeholder, because D3
        // does not deliver the (2, 2) derivative; the loop fetches that one with DN.
        const gp_XYZ groups[3][3] = {
            {p.XYZ(), du.XYZ(), duu.XYZ()}, {dv.XYZ(), duv.XYZ(), duuv.XYZ()}, {dvv.XYZ(), duvv.XYZ(), gp_XYZ()}};
        double* at = out;
        for (long b = 0; b <= vOrder; ++b)
            for (long a = 0; a <= uOrder; ++a, at += 3)
            {
                const gp_XYZ d = a == 2 && b == 2 ? m_Surface->DN(u, v, 2, 2).XYZ() : groups[b][a];
                at[0] = d.X(), at[1] = d.Y(), at[2] = d.Z();
            }
        gp_XYZ n = du.XYZ().Crossed(dv.XYZ());
        if (n.Modulus() > gp::Resolution())
            n.Normalize();
        else
        {
            // A degenerate point (a pole): the normal from the surface's local properties.
            GeomLProp_SLProps props(m_Surface, u, v, 1, Precision::Confusion());
            // When no normal can be defined, three zeros are written and the call still succeeds.
            n = props.IsNormalDefined() ? props.Normal().XYZ() : gp_XYZ(0, 0, 0);
        }
        at[0] = n.X(), at[1] = n.Y(), at[2] = n.Z();
        return S_OK;
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

HRESULT cSurface::Evaluate(double u, double v, long uOrder, long vOrder, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    // Negative orders are clamped just to keep the size positive; IEvaluate refuses them
    // afterwards. Orders 2 and 1 give 3 * (3 * 2 + 1) = 21 doubles.
    std::vector<double> values(3 * ((std::max(uOrder, 0L) + 1) * (std::max(vOrder, 0L) + 1) + 1));
    const HRESULT hr = IEvaluate(u, v, uOrder, vOrder, values.data());
    return FAILED(hr) ? hr : AnswerDoubles(out, values);
}

// Answers five values, the nearest point and then its u and v. When OCCT finds no projection the
// call fails and the variant stays empty.
HRESULT cSurface::GetClosestPointOn(double x, double y, double z, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    try
    {
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(x, y, z), m_Surface);
        if (projection.NbPoints() == 0)
            return E_FAIL;
        double u, v;
        projection.LowerDistanceParameters(u, v);
        const gp_Pnt p = projection.NearestPoint();
        return AnswerDoubles(out, {p.X(), p.Y(), p.Z(), u, v});
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

// Builds a sheet body over the surface's full parameter range. Real trimming curves are answered
// with E_NOTIMPL, and the flag argument is ignored.
HRESULT cSurface::CreateTrimmedSheet4(VARIANT curves, VARIANT_BOOL, IDispatch** body)
{
    if (!body)
        return E_POINTER;
    *body = nullptr;
    if (!IsNatural(curves))
        return E_NOTIMPL;
    double u1, u2, v1, v2;
    m_Surface->Bounds(u1, u2, v1, v2);
    // A face needs finite bounds: an untrimmed plane is refused, and so is an untrimmed cylinder,
    // which is closed in u but endless in v.
    if (Precision::IsInfinite(u1) || Precision::IsInfinite(u2) || Precision::IsInfinite(v1) ||
        Precision::IsInfinite(v2))
        return E_INVALIDARG;
    // The tolerance decides which boundary edges count as degenerate, as at the poles of a sphere.
    BRepBuilderAPI_MakeFace face(m_Surface, Precision::Confusion());
    if (!face.IsDone())
        return E_FAIL;
    return HandOut(cBody::SheetOf(face.Face()), body);
}
