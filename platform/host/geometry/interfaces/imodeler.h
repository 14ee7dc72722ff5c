#pragma once
// The host modeller: surfaces, curves and bodies made from the values the add-in passes.
//
// B-spline arrays (each VT_ARRAY | VT_R8): properties, four elements that each pack two 32-bit
// integers (the first in the low four bytes): (U order, V order), (V count, U count),
// (U periodic, V periodic), (coordinates per control point: 3, or 4 with a weight, 0); the U
// knots; the V knots; the control points, rows in V order and within a row points in U order.
// Refused values (counts that do not match, knots that decrease, orders below 2, weights not
// above zero, anything not finite) make no surface: the answer is null.
//
// Points and directions come as VT_ARRAY of three doubles. Objects come back as IDispatch, to be
// queried for ISurface, ICurve or IBody2.
#include "platform/com/dispatch.h"

struct ISurface;
struct IBody2;

struct IModeler : IDispatch
{
    virtual HRESULT CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                         IDispatch** surface) = 0;
    virtual HRESULT CreatePlanarSurface2(VARIANT rootPoint, VARIANT normal, VARIANT referenceDirection,
                                         IDispatch** surface) = 0;
    virtual HRESULT CreateCylindricalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                              IDispatch** surface) = 0;
    virtual HRESULT CreateConicalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                          double halfAngle, IDispatch** surface) = 0;
    virtual HRESULT CreateSphericalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                            IDispatch** surface) = 0;
    // A sheet of the surface over uvRange (U minimum, U maximum, V minimum, V maximum), clipped to
    // the surface's own range; null for an empty range.
    virtual HRESULT ICreateSheetFromSurface(ISurface* surface, const double* uvRange, IBody2** sheet) = 0;
    virtual HRESULT CreateSheetFromSurface(IDispatch* surface, VARIANT uvRange, IDispatch** sheet) = 0;
    // Sews sheet bodies into one body with the tolerance; options are accepted and unused.
    // error 0: bodies holds the sewn body (a solid when the sheets close a volume). error 1: the
    // sheets do not join into one body, and bodies holds them unsewn. error 2: no sheet body given.
    virtual HRESULT CreateBodiesFromSheets2(VARIANT sheets, long options, double tolerance, long* error,
                                            VARIANT* bodies) = 0;
    // Axis point, axis direction, radius, length: a solid cylinder from the point along the axis.
    virtual HRESULT CreateBodyFromCyl(VARIANT dimensions, IDispatch** body) = 0;
    // Base point, axis direction, base radius, top radius, height: a solid cone (frustum) from the
    // base along the axis.
    virtual HRESULT CreateBodyFromCone(VARIANT dimensions, IDispatch** body) = 0;
    // Curve properties: dimension 3 (4 with weights), order, control-point count, periodic 0; as
    // four VT_I4 or two packed doubles.
    virtual HRESULT CreateBsplineCurve(VARIANT properties, VARIANT knots, VARIANT controlPoints, IDispatch** curve) = 0;
    virtual HRESULT CreateLine(VARIANT rootPoint, VARIANT direction, IDispatch** curve) = 0;
    // The arc about the axis from start to end (counter-clockwise about the axis); the whole
    // circle when start and end are one point.
    virtual HRESULT CreateArc(VARIANT centre, VARIANT axis, double radius, VARIANT start, VARIANT end,
                              IDispatch** curve) = 0;
};
ZYLDOR_DECLARE_IID(IModeler, "F528D1EC-36C3-4FCE-8CD4-969DDDD349DF");
