#pragma once
// Reference geometry of the host: planes, axes and points that sketches and features refer to.
#include "platform/host/geometry/interfaces/imathtransform.h"

struct IRefPlane : IDispatch
{
    // The plane's frame: it maps the plane's own coordinates (x, y in the plane, z along its
    // normal) to model coordinates.
    virtual HRESULT get_Transform(IMathTransform** transform) = 0;
    // Nine doubles: the plane's origin, its X direction and its unit normal, in model coordinates.
    virtual HRESULT GetRefPlaneParams(VARIANT* params) = 0;
};
ZYLDOR_DECLARE_IID(IRefPlane, "07D79C2A-52E5-4CE0-92B3-340B042EEEB3");

struct IRefAxis : IDispatch
{
    // Two points of the axis, x, y, z each: its start and its end as shown.
    virtual HRESULT GetRefAxisParams(VARIANT* points) = 0;
};
ZYLDOR_DECLARE_IID(IRefAxis, "90FBF63E-A9B7-4318-9457-A1C56D333619");

struct IRefPoint : IDispatch
{
    // x, y, z.
    virtual HRESULT GetRefPoint(VARIANT* point) = 0;
};
ZYLDOR_DECLARE_IID(IRefPoint, "388AD1AB-C946-49B9-A5AE-8161B63CCC9E");
