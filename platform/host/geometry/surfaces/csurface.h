#pragma once
// The host's surface over an OCCT surface (analytic or B-spline; a trimmed surface answers for
// its basis). The surface is shared, never copied: faces made from it refer to the same geometry.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/isurface.h"

#include <Geom_Surface.hxx>

class cSurface final : public tHostObject<ISurface>
{
public:
    explicit cSurface(Handle(Geom_Surface) surface);

    const Handle(Geom_Surface) & Geometry() const { return m_Surface; }
    // The cSurface behind a host pointer, or null for a pointer of someone else.
    static cSurface* FromInterface(IUnknown* object);

    HRESULT IsPlane(VARIANT_BOOL* yes) override;
    HRESULT IsCylinder(VARIANT_BOOL* yes) override;
    HRESULT IsCone(VARIANT_BOOL* yes) override;
    HRESULT IsSphere(VARIANT_BOOL* yes) override;
    HRESULT IsParametric(VARIANT_BOOL* yes) override;
    HRESULT get_PlaneParams(VARIANT* values) override;
    HRESULT get_CylinderParams(VARIANT* values) override;
    HRESULT get_ConeParams(VARIANT* values) override;
    HRESULT get_SphereParams(VARIANT* values) override;
    HRESULT Parameterization(VARIANT* range) override;
    HRESULT IEvaluate(double u, double v, long uOrder, long vOrder, double* out) override;
    HRESULT Evaluate(double u, double v, long uOrder, long vOrder, VARIANT* out) override;
    HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) override;
    HRESULT CreateTrimmedSheet4(VARIANT curves, VARIANT_BOOL preserveAnalyticCurves, IDispatch** body) override;

private:
    // The basis of a trimmed surface, else the surface itself.
    Handle(Geom_Surface) Basis() const;

    Handle(Geom_Surface) m_Surface;
};
