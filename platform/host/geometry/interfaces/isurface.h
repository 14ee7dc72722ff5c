#pragma once
// A surface of the host modeller: its kind and parameters, evaluation, parameter range and the
// sheet bodies made from it. Array answers are VT_ARRAY | VT_R8.
#include "platform/com/dispatch.h"

struct ISurface : IDispatch
{
    virtual HRESULT IsPlane(VARIANT_BOOL* yes) = 0;
    virtual HRESULT IsCylinder(VARIANT_BOOL* yes) = 0;
    virtual HRESULT IsCone(VARIANT_BOOL* yes) = 0;
    virtual HRESULT IsSphere(VARIANT_BOOL* yes) = 0;
    // True for a B-spline surface.
    virtual HRESULT IsParametric(VARIANT_BOOL* yes) = 0;
    // Each answers VT_EMPTY when the surface is of another kind.
    // Plane: normal (0-2), a point (3-5).
    virtual HRESULT get_PlaneParams(VARIANT* values) = 0;
    // Cylinder: a point of the axis (0-2), the unit axis (3-5), the radius (6).
    virtual HRESULT get_CylinderParams(VARIANT* values) = 0;
    // Cone: the point of the axis where the radius is given (0-2), the unit axis (3-5), the radius
    // there (6), the half-angle in radians (7).
    virtual HRESULT get_ConeParams(VARIANT* values) = 0;
    // Sphere: the centre (0-2), the radius (3).
    virtual HRESULT get_SphereParams(VARIANT* values) = 0;
    // U minimum, U maximum, V minimum, V maximum.
    virtual HRESULT Parameterization(VARIANT* range) = 0;
    // The point and the partial derivatives up to (uOrder, vOrder), each 0 to 2, as groups of
    // three doubles with the u order running fastest (group b * (uOrder + 1) + a is the derivative
    // a times in u and b times in v), then the unit normal. out holds at least
    // 3 * ((uOrder + 1) * (vOrder + 1) + 1) doubles. E_INVALIDARG for orders outside 0 to 2.
    virtual HRESULT IEvaluate(double u, double v, long uOrder, long vOrder, double* out) = 0;
    // The same as a VT_ARRAY | VT_R8.
    virtual HRESULT Evaluate(double u, double v, long uOrder, long vOrder, VARIANT* out) = 0;
    // The point of the surface nearest (x, y, z): x, y, z, u, v.
    virtual HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) = 0;
    // A sheet body (IBody2) of the surface within its natural bounds when curves holds no
    // trimming curves (VT_EMPTY or a zero); null for an unbounded surface (a plane).
    virtual HRESULT CreateTrimmedSheet4(VARIANT curves, VARIANT_BOOL preserveAnalyticCurves, IDispatch** body) = 0;
};
// The identifier the add-in queries for.
ZYLDOR_DECLARE_IID(ISurface, "83A33D40-27C5-11CE-BFD4-00400513BB57");
