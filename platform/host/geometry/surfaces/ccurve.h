#pragma once
// The host's curve over an OCCT curve (a line, a circle, a B-spline, or a trimmed piece of one).
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/icurve.h"

#include <Geom_Curve.hxx>

#include <array>
#include <vector>

class cCurve final : public tHostObject<ICurve>
{
public:
    explicit cCurve(Handle(Geom_Curve) curve);

    const Handle(Geom_Curve) & Geometry() const { return m_Curve; }
    // The cCurve behind a host pointer, or null for a pointer of someone else.
    static cCurve* FromInterface(IUnknown* object);

    HRESULT IsLine(VARIANT_BOOL* yes) override;
    HRESULT IsCircle(VARIANT_BOOL* yes) override;
    HRESULT IsBcurve(VARIANT_BOOL* yes) override;
    HRESULT get_LineParams(VARIANT* values) override;
    HRESULT get_CircleParams(VARIANT* values) override;
    HRESULT GetEndParams(double* start, double* end) override;
    HRESULT Evaluate(double t, VARIANT* out) override;
    HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) override;
    HRESULT GetLength(double* length) override;
    HRESULT CreateTrimmedCurve2(double x1, double y1, double z1, double x2, double y2, double z2,
                                ICurve** trimmed) override;
    HRESULT CreateWireBody(IBody2** body) override;
    HRESULT ApplyTransform(IMathTransform* transform) override;
    HRESULT IGetTessPtsSize(double chordTolerance, double lengthTolerance, const double* start, const double* end,
                            long* size) override;
    HRESULT IGetTessPts(double chordTolerance, double lengthTolerance, const double* start, const double* end,
                        double* points) override;

private:
    Handle(Geom_Curve) Basis() const;
    bool IsBounded() const;
    // The tessellation for these arguments, kept for the second call of the size-then-array pair.
    const std::vector<double>* Tessellate(double chordTolerance, double lengthTolerance, const double* start,
                                          const double* end);

    Handle(Geom_Curve) m_Curve;
    std::array<double, 8> m_TessellationKey{};
    std::vector<double> m_Tessellation;
    bool m_bTessellated = false;
};
