#pragma once
// B-spline surfaces and curves from the host's arrays (the layout imodeler.h describes). Every
// count is checked against the arrays before anything is allocated; a refused input answers a
// null handle, never an exception.
#include "platform/com/dispatch.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>

#include <vector>

Handle(Geom_BSplineSurface) BSplineSurfaceFromHostArrays(const VARIANT& properties, const VARIANT& uKnots,
                                                         const VARIANT& vKnots, const VARIANT& controlPoints);
Handle(Geom_BSplineCurve)
    BSplineCurveFromHostArrays(const VARIANT& properties, const VARIANT& knots, const VARIANT& controlPoints);

// An expanded knot vector (each knot repeated by its multiplicity) in OCCT's form: distinct
// values and multiplicities. Knots closer than the floating-point resolution count as one. False
// for fewer than two distinct values, a decreasing or a non-finite knot.
bool CompressKnots(const std::vector<double>& expanded, std::vector<double>& values, std::vector<int>& multiplicities);
