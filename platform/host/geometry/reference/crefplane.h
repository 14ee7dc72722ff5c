#pragma once
// A reference plane: a frame whose XY plane is the plane, its Z axis the plane's normal.
//
// The ways the host makes planes: through three points; offset from another plane by a distance
// along that plane's normal (flipped: against it); at an angle to another plane about an axis
// lying in it; and the three standard planes every part starts with. A plane refused for its
// input (collinear points, a distance or an angle not finite, an axis not in the plane) is null.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"

#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <array>

// The host's reference-plane constraint codes, as the add-in combines them.
enum swRefPlaneReferenceConstraints_e : long
{
    swRefPlaneReferenceConstraint_Distance = 8,
    swRefPlaneReferenceConstraint_Angle = 16,
    swRefPlaneReferenceConstraint_OptionFlip = 256
};

class cRefPlane final : public tHostObject<IRefPlane>
{
public:
    explicit cRefPlane(const gp_Ax3& frame) : m_Frame(frame) {}

    static CComPtr<cRefPlane> ThroughPoints(const gp_Pnt& p1, const gp_Pnt& p2, const gp_Pnt& p3);
    static CComPtr<cRefPlane> Offset(const cRefPlane& base, double distance, bool flip);
    // Rotated about the axis (which must lie in the base plane) by angle radians, clockwise when
    // flipped.
    static CComPtr<cRefPlane> AtAngle(const cRefPlane& base, const gp_Ax1& axis, double angle, bool flip);
    // The plane a constraint code asks for: distance (8) or angle (16, about axis), each with the
    // flip option (256). Null for any other code.
    static CComPtr<cRefPlane> FromConstraint(const cRefPlane& base, long constraint, double value,
                                             const gp_Ax1* axis = nullptr);
    // The cRefPlane behind a host pointer, or null for a pointer of someone else.
    static cRefPlane* FromInterface(IUnknown* object);

    const gp_Ax3& Frame() const { return m_Frame; }

    HRESULT get_Transform(IMathTransform** transform) override;
    HRESULT GetRefPlaneParams(VARIANT* params) override;

private:
    gp_Ax3 m_Frame;
};

// The standard planes in the order a new part lists them, with the names the host gives them:
// Front (normal +Z), Top (normal +Y, its sketch's Y axis along -Z) and Right (normal +X).
struct stStandardPlane
{
    const wchar_t* name;
    CComPtr<cRefPlane> plane;
};
std::array<stStandardPlane, 3> MakeStandardPlanes();
