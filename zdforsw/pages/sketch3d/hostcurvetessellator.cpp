/*
 * Turns B-spline arrays into a host curve and appends the points of its tessellation to the
 * caller's list. The callable handed out keeps a reference to the modeller and passes its requests
 * on, while the curve lives only for the one call. False means that no curve or no end points
 * could be had; true can also come with nothing appended, when a tessellation query fails or
 * reports no values.
 */
#include "zdforsw/pages/sketch3d/hostcurvetessellator.h"

#include "platform/host/geometry/interfaces/icurve.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{
bool CurvePointAt(ICurve* curve, double t, double point[3])
{
    CComVariant value;
    return SUCCEEDED(curve->Evaluate(t, &value)) && ReadLeadingDoubles(value, 3, point);
}

bool TessellateOnHost(IModeler* modeler, const stBSplineCurveArrays& arrays, std::vector<tVector3d>& points)
{
    if (!modeler)
        return false;
    CComPtr<IDispatch> made;
    modeler->CreateBsplineCurve(Int32ArrayVariant(arrays.properties.data(), arrays.properties.size()),
                                DoubleArrayVariant(arrays.knots.data(), arrays.knots.size()),
                                DoubleArrayVariant(arrays.controlPoints.data(), arrays.controlPoints.size()), &made);
    const CComQIPtr<ICurve> curve(made);
    if (!curve)
        return false;
    double first = 0.0, last = 0.0, start[3], end[3];
    if (FAILED(curve->GetEndParams(&first, &last)) || !CurvePointAt(curve, first, start) ||
        !CurvePointAt(curve, last, end))
        return false;
    // The count is in doubles, three to a point, so 12 values give 4 points. Both queries must
    // take the same tolerances and end points, because the buffer is sized from the first answer.
    long count = 0;
    if (FAILED(curve->IGetTessPtsSize(stSplinePreview::ChordTolerance, stSplinePreview::LengthTolerance, start, end,
                                      &count)) ||
        count <= 0)
        return true;
    std::vector<double> values(static_cast<std::size_t>(count));
    if (FAILED(curve->IGetTessPts(stSplinePreview::ChordTolerance, stSplinePreview::LengthTolerance, start, end,
                                  values.data())))
        return true;
    for (std::size_t i = 0; i + 2 < values.size(); i += 3)
        points.emplace_back(values[i], values[i + 1], values[i + 2]);
    return true;
}
} // namespace

tCurveTessellator MakeHostCurveTessellator(IModeler* modeler)
{
    return [held = CComPtr<IModeler>(modeler)](const stBSplineCurveArrays& arrays, std::vector<tVector3d>& points) {
        return TessellateOnHost(held, arrays, points);
    };
}
