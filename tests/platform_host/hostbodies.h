#pragma once
// Bodies made through the modeller as the add-in makes them: a fitted cylinder and a sheet of one
// bicubic 4 x 4 B-spline patch.
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "tests/platform_host/hostarrays.h"

inline CComPtr<IBody2> FittedCylinder(IModeler* modeler)
{
    stOwnedVariant dims({0.1, 0.0, 0.0, 0, 0, 1, 0.02, 0.05});
    CComPtr<IDispatch> d;
    modeler->CreateBodyFromCyl(dims.v, &d);
    return Query<IBody2>(d);
}

inline CComPtr<IBody2> BSplineSheet(IModeler* modeler)
{
    std::vector<double> points;
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            points.insert(points.end(), {u / 30.0, v / 30.0, 0.01 * ((u * v) % 3)});
    stOwnedVariant props({PackedPair(4, 4), PackedPair(4, 4), PackedPair(0, 0), PackedPair(3, 0)}),
        knots({0, 0, 0, 0, 1, 1, 1, 1}), cps(points);
    CComPtr<IDispatch> surface, sheet;
    modeler->CreateBsplineSurface(props.v, knots.v, knots.v, cps.v, &surface);
    stOwnedVariant range({0, 1, 0, 1});
    modeler->CreateSheetFromSurface(surface, range.v, &sheet);
    return Query<IBody2>(sheet);
}
