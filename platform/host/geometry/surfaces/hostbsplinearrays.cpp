/*
 * Turns the host's packed property, knot and control point arrays into OCCT B-spline surfaces and
 * curves. Both builders follow the same path: read the arrays, check orders, counts and weights
 * against each other, compress the knots, copy the poles into OCCT's 1-based arrays, then
 * construct. Periodic input is refused. What the checks do not cover is left to the OCCT
 * constructor, whose exception becomes a null handle.
 */
#include "platform/host/geometry/surfaces/hostbsplinearrays.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/com/geometryvalues.h"

#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <cstdint>

namespace
{
// OCCT's limit is degree 25.
constexpr int MaxOrder = 26;

// OCCT arrays start at 1, so values[0] lands in a(1). The callers pass compressed knots, which
// hold at least two values.
TColStd_Array1OfReal RealArray(const std::vector<double>& values)
{
    TColStd_Array1OfReal a(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        a(static_cast<int>(i) + 1) = values[i];
    return a;
}

TColStd_Array1OfInteger IntegerArray(const std::vector<int>& values)
{
    TColStd_Array1OfInteger a(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        a(static_cast<int>(i) + 1) = values[i];
    return a;
}

// With dimension 4, each fourth number is a weight and must be above zero. The negated comparison
// refuses a NaN as well.
bool ValidWeights(const std::vector<double>& points, int dimension)
{
    if (dimension == 3)
        return true;
    for (std::size_t i = 3; i < points.size(); i += 4)
        if (!(points[i] > 0.0))
            return false;
    return true;
}

// The order and count of one direction against its knot vector.
bool DirectionFits(int order, std::int64_t count, const std::vector<double>& knots)
{
    // A clamped or unclamped direction needs count + order knots: order 4 with 6 poles takes 10.
    // The sum is done in 64 bits so that a large count cannot overflow it.
    return order >= 2 && order <= MaxOrder && count >= order &&
           static_cast<std::int64_t>(knots.size()) == count + order;
}
} // namespace

// For example, 0 0 0 0 0.5 1 1 1 1 becomes the values 0, 0.5, 1 with multiplicities 4, 1, 4. On
// false the outputs may hold a partial result.
bool CompressKnots(const std::vector<double>& expanded, std::vector<double>& values, std::vector<int>& multiplicities)
{
    values.clear();
    multiplicities.clear();
    for (double k : expanded)
    {
        if (!std::isfinite(k))
            return false;
        if (!values.empty())
        {
            const double last = values.back();
            if (k < last)
                return false;
            // The comparison is with the first knot of the group, not the previous one, so a run
            // of tiny steps cannot drift into a single value.
            if (k - last <= Epsilon(std::abs(last)))
            {
                ++multiplicities.back();
                continue;
            }
        }
        values.push_back(k);
        multiplicities.push_back(1);
    }
    return values.size() >= 2;
}

// The properties are u order, v order, v count, u count, two periodic flags and the dimension.
// Note that the counts come v first while the orders come u first. Eight entries are required,
// though the eighth is not read.
Handle(Geom_BSplineSurface) BSplineSurfaceFromHostArrays(const VARIANT& properties, const VARIANT& uKnots,
                                                         const VARIANT& vKnots, const VARIANT& controlPoints)
{
    std::vector<std::int32_t> props;
    std::vector<double> uk, vk, points;
    if (!ReadPackedIntegers(properties, props) || props.size() < 8 || !ReadDoubleArray(uKnots, uk) ||
        !ReadDoubleArray(vKnots, vk) || !ReadDoubleArray(controlPoints, points) || !AllFinite(points))
        return nullptr;
    const int uOrder = props[0], vOrder = props[1];
    const std::int64_t nV = props[2], nU = props[3];
    const bool periodic = props[4] != 0 || props[5] != 0;
    const int dimension = props[6];
    // The order of these tests matters: DirectionFits ties both counts to the real knot array
    // lengths before they are multiplied, which keeps the product from overflowing.
    if (periodic || (dimension != 3 && dimension != 4) || !DirectionFits(uOrder, nU, uk) ||
        !DirectionFits(vOrder, nV, vk) || static_cast<std::int64_t>(points.size()) != nU * nV * dimension ||
        !ValidWeights(points, dimension))
        return nullptr;
    std::vector<double> uValues, vValues;
    std::vector<int> uMults, vMults;
    if (!CompressKnots(uk, uValues, uMults) || !CompressKnots(vk, vValues, vMults))
        return nullptr;

    const int cu = static_cast<int>(nU), cv = static_cast<int>(nV);
    TColgp_Array2OfPnt poles(1, cu, 1, cv);
    TColStd_Array2OfReal weights(1, cu, 1, cv);
    for (int v = 0; v < cv; ++v)
        for (int u = 0; u < cu; ++u)
        {
            // Poles are stored with u running fastest. With 4 poles in u and dimension 3, the pole
            // at u = 1, v = 2 starts at 3 * (2 * 4 + 1) = 27.
            const double* p = points.data() + std::size_t(dimension) * (std::size_t(v) * cu + u);
            // The coordinates are used as they stand, not divided by the weight.
            poles(u + 1, v + 1) = gp_Pnt(p[0], p[1], p[2]);
            weights(u + 1, v + 1) = dimension == 4 ? p[3] : 1.0;
        }
    // The multiplicities have not been checked against the degree; an interior knot repeated too
    // often makes the constructor throw.
    try
    {
        if (dimension == 4)
            return new Geom_BSplineSurface(poles, weights, RealArray(uValues), RealArray(vValues), IntegerArray(uMults),
                                           IntegerArray(vMults), uOrder - 1, vOrder - 1);
        return new Geom_BSplineSurface(poles, RealArray(uValues), RealArray(vValues), IntegerArray(uMults),
                                       IntegerArray(vMults), uOrder - 1, vOrder - 1);
    }
    catch (const Standard_Failure&)
    {
        return nullptr;
    }
}

// The property order differs from the surface's: dimension, order, count, then the periodic flag.
Handle(Geom_BSplineCurve)
    BSplineCurveFromHostArrays(const VARIANT& properties, const VARIANT& knots, const VARIANT& controlPoints)
{
    std::vector<std::int32_t> props;
    std::vector<double> k, points;
    if (!ReadPackedIntegers(properties, props) || props.size() < 4 || !ReadDoubleArray(knots, k) ||
        !ReadDoubleArray(controlPoints, points) || !AllFinite(points))
        return nullptr;
    const int dimension = props[0], order = props[1];
    const std::int64_t count = props[2];
    if ((dimension != 3 && dimension != 4) || props[3] != 0 || !DirectionFits(order, count, k) ||
        static_cast<std::int64_t>(points.size()) != count * dimension || !ValidWeights(points, dimension))
        return nullptr;
    std::vector<double> values;
    std::vector<int> mults;
    if (!CompressKnots(k, values, mults))
        return nullptr;
    const int n = static_cast<int>(count);
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n);
    for (int i = 0; i < n; ++i)
    {
        // A rational curve steps by 4 doubles, so pole 2 starts at index 8; a plain one steps by 3
        // and starts it at 6.
        const double* p = points.data() + std::size_t(dimension) * i;
        poles(i + 1) = gp_Pnt(p[0], p[1], p[2]);
        weights(i + 1) = dimension == 4 ? p[3] : 1.0;
    }
    try
    {
        if (dimension == 4)
            return new Geom_BSplineCurve(poles, weights, RealArray(values), IntegerArray(mults), order - 1);
        // OCCT takes the degree, one less than the host's order.
        return new Geom_BSplineCurve(poles, RealArray(values), IntegerArray(mults), order - 1);
    }
    catch (const Standard_Failure&)
    {
        return nullptr;
    }
}
