/*
 * Declares the modeller object through which callers make geometry from plain arrays and numbers.
 * Surfaces made here can be passed back to the two sheet methods, and the resulting sheet bodies
 * can then be joined into one. The class has no data members, so what links one call to the next
 * is the objects the caller holds.
 */
#pragma once
// The host modeller on OCCT: the surfaces, curves and bodies of imodeler.h.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/imodeler.h"

class cModeler final : public tHostObject<IModeler>
{
public:
    HRESULT CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                 IDispatch** surface) override;
    HRESULT CreatePlanarSurface2(VARIANT rootPoint, VARIANT normal, VARIANT referenceDirection,
                                 IDispatch** surface) override;
    HRESULT CreateCylindricalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                      IDispatch** surface) override;
    HRESULT CreateConicalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                  double halfAngle, IDispatch** surface) override;
    HRESULT CreateSphericalSurface2(VARIANT centre, VARIANT axis, VARIANT referenceDirection, double radius,
                                    IDispatch** surface) override;
    // Takes the range as a bare pointer to four doubles, whereas the variant form below can check
    // the length. Both share the same clipping to the surface's bounds.
    HRESULT ICreateSheetFromSurface(ISurface* surface, const double* uvRange, IBody2** sheet) override;
    HRESULT CreateSheetFromSurface(IDispatch* surface, VARIANT uvRange, IDispatch** sheet) override;
    // Success is told by the error value, not the HRESULT, which is S_OK even when the sheets do
    // not join.
    HRESULT CreateBodiesFromSheets2(VARIANT sheets, long options, double tolerance, long* error,
                                    VARIANT* bodies) override;
    HRESULT CreateBodyFromCyl(VARIANT dimensions, IDispatch** body) override;
    HRESULT CreateBodyFromCone(VARIANT dimensions, IDispatch** body) override;
    HRESULT CreateBsplineCurve(VARIANT properties, VARIANT knots, VARIANT controlPoints, IDispatch** curve) override;
    HRESULT CreateLine(VARIANT rootPoint, VARIANT direction, IDispatch** curve) override;
    HRESULT CreateArc(VARIANT centre, VARIANT axis, double radius, VARIANT start, VARIANT end,
                      IDispatch** curve) override;
};
