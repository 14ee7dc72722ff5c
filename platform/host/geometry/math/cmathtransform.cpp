/*
 * Converts both ways between gp_Trsf and the host's flat transform layout. MakeHostTransform wraps
 * the outgoing numbers in a new object, while TrsfFromHostTransform fetches an object's array and
 * leaves the checking to TrsfFromHostValues. Both directions have to agree on the transposed
 * rotation block and on holding the scale apart from it.
 */
#include "platform/host/geometry/math/cmathtransform.h"

#include "platform/host/math/cmathutility.h"

#include "platform/host/core/variantarrays.h"

#include <Standard_Failure.hxx>
#include <gp_Mat.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

HostTransformValues HostValuesFromTrsf(const gp_Trsf& trsf)
{
    // gp_Trsf maps p to s * M * p + t; the host's rows are the images of the axes, so its
    // rotation block is M transposed.
    HostTransformValues v{};
    const gp_Mat m = trsf.VectorialPart(); // already multiplied by the scale
    const double s = trsf.ScaleFactor();
    // A quarter turn about Z sends X to Y, so m(2, 1) is 1 and row 0 comes out as (0, 1, 0).
    // Values 13 to 15 stay zero.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            v[3 * row + column] = m(column + 1, row + 1) / s;
    const gp_XYZ t = trsf.TranslationPart();
    v[9] = t.X();
    v[10] = t.Y();
    v[11] = t.Z();
    v[12] = s;
    return v;
}

bool TrsfFromHostValues(const double* values, gp_Trsf& trsf)
{
    for (int i = 0; i < 13; ++i)
        if (!std::isfinite(values[i]))
            return false;
    const double s = values[12];
    if (!(s > 0.0))
        return false;
    try
    {
        // SetValues throws on a singular matrix; filling a local first leaves the caller's trsf as
        // it was.
        gp_Trsf result;
        result.SetValues(s * values[0], s * values[3], s * values[6], values[9],  //
                         s * values[1], s * values[4], s * values[7], values[10], //
                         s * values[2], s * values[5], s * values[8], values[11]);
        trsf = result;
        return true;
    }
    catch (const Standard_Failure&)
    {
        return false;
    }
}

bool TrsfFromHostTransform(IMathTransform* transform, gp_Trsf& trsf)
{
    if (!transform)
        return false;
    VARIANT data;
    VariantInit(&data);
    if (FAILED(transform->get_ArrayData(&data)))
        return false;
    std::vector<double> values;
    // TrsfFromHostValues takes a bare pointer and reads 13 values, so the length must be checked
    // here.
    const bool read = ReadDoubleArray(data, values) && values.size() >= 13;
    VariantClear(&data);
    return read && TrsfFromHostValues(values.data(), trsf);
}

CComPtr<IMathTransform> MakeHostTransform(const gp_Trsf& trsf)
{
    stMathTransform value;
    const HostTransformValues v = HostValuesFromTrsf(trsf);
    std::copy(v.begin(), v.end(), value.data.begin());
    return CComPtr<IMathTransform>(new cMathTransform(value));
}
