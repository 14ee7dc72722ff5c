/*
 * Derives reference planes from points or from another plane, and reports them as a transform or
 * as nine numbers. FromConstraint splits a host code into a kind and a flip, then delegates to
 * Offset or AtAngle. Derived planes get a copy of the base frame, so they do not follow the base
 * afterwards.
 */
#include "platform/host/geometry/reference/crefplane.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/math/cmathtransform.h"

#include <Precision.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

CComPtr<cRefPlane> cRefPlane::ThroughPoints(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3)
{
    const gp_XYZ x = p2.XYZ() - p1.XYZ();
    const gp_XYZ normal = x.Crossed(p3.XYZ() - p1.XYZ());
    // The cross product's length is |x| times the distance of p3 from the line p1-p2, so this
    // tests that distance. With (0, 0, 0), (2, 0, 0) and (1, 3, 0) it is 6 / 2 = 3.
    if (x.Modulus() <= Precision::Confusion() || normal.Modulus() <= Precision::Confusion() * x.Modulus())
        return {};
    return MakeHostObject<cRefPlane>(gp_Ax3(p1, gp_Dir(normal), gp_Dir(x)));
}

CComPtr<cRefPlane> cRefPlane::Offset(const cRefPlane& base, double distance, bool flip)
{
    if (!std::isfinite(distance))
        return {};
    gp_Ax3 frame = base.m_Frame;
    frame.Translate(gp_Vec(frame.Direction()) * (flip ? -distance : distance));
    return MakeHostObject<cRefPlane>(frame);
}

CComPtr<cRefPlane> cRefPlane::AtAngle(const cRefPlane& base, const gp_Ax1& axis, double angle, bool flip)
{
    const gp_Pln plane(base.m_Frame);
    // The axis lies in the plane only if it is perpendicular to the normal and its origin is on
    // the plane; both tests are needed.
    if (!std::isfinite(angle) || !axis.Direction().IsNormal(base.m_Frame.Direction(), Precision::Angular()) ||
        plane.Distance(axis.Location()) > Precision::Confusion())
        return {};
    gp_Ax3 frame = base.m_Frame;
    // Turning the normal +Z by pi / 2 about +X gives -Y; flipped, it gives +Y.
    frame.Rotate(axis, flip ? -angle : angle);
    return MakeHostObject<cRefPlane>(frame);
}

CComPtr<cRefPlane> cRefPlane::FromConstraint(const cRefPlane& base, long constraint, double value, const gp_Ax1* axis)
{
    const bool flip = (constraint & swRefPlaneReferenceConstraint_OptionFlip) != 0;
    // Code 264 is 256 + 8, a flipped offset. Code 24 combines both kinds, matches neither case and
    // gives null.
    switch (constraint & ~swRefPlaneReferenceConstraint_OptionFlip)
    {
    case swRefPlaneReferenceConstraint_Distance:
        return Offset(base, value, flip);
    case swRefPlaneReferenceConstraint_Angle:
        return axis ? AtAngle(base, *axis, value, flip) : CComPtr<cRefPlane>();
    default:
        return {};
    }
}

cRefPlane* cRefPlane::FromInterface(IUnknown* object)
{
    CComPtr<IRefPlane> plane;
    if (!object || FAILED(object->QueryInterface(&plane)))
        return nullptr;
    return dynamic_cast<cRefPlane*>(plane.p);
}

HRESULT cRefPlane::get_Transform(IMathTransform** transform)
{
    gp_Trsf toModel;
    // Maps plane coordinates to model coordinates: (0, 0, 0) goes to the frame's origin. Swapping
    // the arguments would give the inverse.
    toModel.SetTransformation(m_Frame, gp_Ax3());
    return HandOut(MakeHostTransform(toModel), transform);
}

HRESULT cRefPlane::GetRefPlaneParams(VARIANT* params)
{
    if (!params)
        return E_POINTER;
    const gp_Pnt& o = m_Frame.Location();
    const gp_Dir& x = m_Frame.XDirection();
    const gp_Dir& n = m_Frame.Direction();
    const double v[9] = {o.X(), o.Y(), o.Z(), x.X(), x.Y(), x.Z(), n.X(), n.Y(), n.Z()};
    *params = MakeDoubleArray(v, 9);
    return S_OK;
}

// The Y axis follows as normal cross X. For the Right plane, (1, 0, 0) cross (0, 0, -1) is (0, 1,
// 0), so its sketches have model Y upwards.
std::array<stStandardPlane, 3> MakeStandardPlanes()
{
    const gp_Pnt o(0, 0, 0);
    return {{{L"Front Plane", MakeHostObject<cRefPlane>(gp_Ax3(o, gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)))},
             {L"Top Plane", MakeHostObject<cRefPlane>(gp_Ax3(o, gp_Dir(0, 1, 0), gp_Dir(1, 0, 0)))},
             {L"Right Plane", MakeHostObject<cRefPlane>(gp_Ax3(o, gp_Dir(1, 0, 0), gp_Dir(0, 0, -1)))}}};
}
