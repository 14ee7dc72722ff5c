#pragma once
// A curve of the host modeller: lines, circles and arcs, B-spline curves; evaluation, trimming,
// transformation and wire bodies. Array answers are VT_ARRAY | VT_R8.
#include "platform/com/dispatch.h"

struct IBody2;
struct IMathTransform;

struct ICurve : IDispatch
{
    virtual HRESULT IsLine(VARIANT_BOOL* yes) = 0;
    virtual HRESULT IsCircle(VARIANT_BOOL* yes) = 0;
    virtual HRESULT IsBcurve(VARIANT_BOOL* yes) = 0;
    // Line: a point (0-2), the unit direction (3-5). VT_EMPTY for another kind.
    virtual HRESULT get_LineParams(VARIANT* values) = 0;
    // Circle: the centre (0-2), the unit axis (3-5), the radius (6). VT_EMPTY for another kind.
    virtual HRESULT get_CircleParams(VARIANT* values) = 0;
    // The parameter range; an untrimmed line answers its unbounded range as +-1e100.
    virtual HRESULT GetEndParams(double* start, double* end) = 0;
    // Point (0-2) and first derivative (3-5) at t.
    virtual HRESULT Evaluate(double t, VARIANT* out) = 0;
    // The point of the curve nearest (x, y, z): x, y, z, t.
    virtual HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) = 0;
    virtual HRESULT GetLength(double* length) = 0;
    // A copy bounded by the points of the curve nearest the two given points, in the curve's
    // direction; null when the two are one point (a closed curve gives the arc from the first).
    virtual HRESULT CreateTrimmedCurve2(double x1, double y1, double z1, double x2, double y2, double z2,
                                        ICurve** trimmed) = 0;
    // A wire body of the (bounded) curve; null for an unbounded curve.
    virtual HRESULT CreateWireBody(IBody2** body) = 0;
    virtual HRESULT ApplyTransform(IMathTransform* transform) = 0;
    // The tessellation of the piece between the curve points nearest start and end (x, y, z each),
    // no chord farther than chordTolerance from the curve and no segment shorter than
    // lengthTolerance: first the number of doubles it takes (three per point, 0 when there is
    // none), then the points in curve order into an array of that size.
    virtual HRESULT IGetTessPtsSize(double chordTolerance, double lengthTolerance, const double* start,
                                    const double* end, long* size) = 0;
    virtual HRESULT IGetTessPts(double chordTolerance, double lengthTolerance, const double* start, const double* end,
                                double* points) = 0;
};
ZYLDOR_DECLARE_IID(ICurve, "38AA69FE-A198-4A87-8D55-BA56E5EA3138");
