/*
 * Makes reference axes and points from points, planes and their intersections, and reports their
 * coordinates as double arrays. Intersecting planes go through ThroughPoints, so the same minimum
 * length applies to them. Constructions without a unique answer give null.
 */
#include "platform/host/geometry/reference/crefaxis.h"

#include "platform/host/core/variantarrays.h"

#include <IntAna_QuadQuadGeo.hxx>
#include <Precision.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

CComPtr<cRefAxis> cRefAxis::ThroughPoints(const gp_Pnt& start, const gp_Pnt& end)
{
    if (start.Distance(end) <= Precision::Confusion())
        return {};
    return MakeHostObject<cRefAxis>(start, end);
}

CComPtr<cRefAxis> cRefAxis::WherePlanesMeet(const cRefPlane& a, const cRefPlane& b, double extent)
{
    IntAna_QuadQuadGeo meeting(gp_Pln(a.Frame()), gp_Pln(b.Frame()), Precision::Angular(), Precision::Confusion());
    // Parallel and coincident planes both fail here, as neither pair meets in a line.
    if (!meeting.IsDone() || meeting.TypeInter() != IntAna_Line || meeting.NbSolutions() < 1)
        return {};
    const gp_Lin line = meeting.Line(1);
    // The line's point nearest the origin, so the axis does not depend on how OCCT placed it.
    const gp_XYZ d = line.Direction().XYZ();
    const gp_XYZ p = line.Location().XYZ() - d * line.Location().XYZ().Dot(d);
    // The extent is measured to either side: planes X = 0 and Z = 0 with extent 0.05 give ends at
    // Y = -0.05 and 0.05.
    return ThroughPoints(gp_Pnt(p - d * extent), gp_Pnt(p + d * extent));
}

cRefAxis* cRefAxis::FromInterface(IUnknown* object)
{
    CComPtr<IRefAxis> axis;
    if (!object || FAILED(object->QueryInterface(&axis)))
        return nullptr;
    // Another class may implement IRefAxis too, so the cast decides. The pointer is borrowed: the
    // local reference ends on return, and the caller must keep the object alive.
    return dynamic_cast<cRefAxis*>(axis.p);
}

cRefPoint* cRefPoint::FromInterface(IUnknown* object)
{
    CComPtr<IRefPoint> point;
    if (!object || FAILED(object->QueryInterface(&point)))
        return nullptr;
    return dynamic_cast<cRefPoint*>(point.p);
}

HRESULT cRefAxis::GetRefAxisParams(VARIANT* points)
{
    if (!points)
        return E_POINTER;
    const double v[6] = {m_Start.X(), m_Start.Y(), m_Start.Z(), m_End.X(), m_End.Y(), m_End.Z()};
    *points = MakeDoubleArray(v, 6);
    return S_OK;
}

CComPtr<cRefPoint> cRefPoint::WhereAxisMeetsPlane(const cRefAxis& axis, const cRefPlane& plane)
{
    const gp_Ax1 a = axis.Axis();
    const gp_Dir n = plane.Frame().Direction();
    const double along = a.Direction().Dot(n);
    // This is the cosine between axis and normal, so near zero means parallel, including an axis
    // lying in the plane.
    if (std::abs(along) <= Precision::Angular())
        return {};
    // From (0, 0, 1) along (0, 0, -1) to the plane Z = 0, t is -1 / -1 = 1. The point may lie
    // beyond the axis's shown ends.
    const double t = (plane.Frame().Location().XYZ() - a.Location().XYZ()).Dot(n.XYZ()) / along;
    return MakeHostObject<cRefPoint>(gp_Pnt(a.Location().XYZ() + a.Direction().XYZ() * t));
}

HRESULT cRefPoint::GetRefPoint(VARIANT* point)
{
    if (!point)
        return E_POINTER;
    const double v[3] = {m_Point.X(), m_Point.Y(), m_Point.Z()};
    *point = MakeDoubleArray(v, 3);
    return S_OK;
}
