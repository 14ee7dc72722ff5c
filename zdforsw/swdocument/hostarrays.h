#pragma once
// VARIANT arrays the geometry output hands to the host and reads back: doubles (points, ranges,
// dimensions) and lists of bodies. Each made VARIANT owns its array, lower bound 0; VT_EMPTY when
// the array cannot be made.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

// VT_ARRAY | VT_R8 of n elements that fill writes through the cursor it is given
// (AppendDoubleToSafeArray, AppendIntPairToSafeArray), exactly n of them.
template <typename Fill>
CComVariant FilledDoubleArrayVariant(ULONG n, Fill fill)
{
    CComVariant value;
    SAFEARRAY* array = CreateDoubleSafeArray(n);
    if (!array)
        return value;
    std::uint8_t* cursor = static_cast<std::uint8_t*>(array->pvData);
    fill(cursor);
    SafeArrayUnlock(array);
    value.vt = VT_ARRAY | VT_R8;
    value.parray = array;
    return value;
}

// VT_ARRAY | VT_R8 of the values.
CComVariant DoubleArrayVariant(const double* values, std::size_t count);
CComVariant DoubleArrayVariant(std::initializer_list<double> values);
// The first count doubles of a one-dimensional VT_ARRAY | VT_R8 answer, read within its bounds;
// false (out untouched) when it holds fewer or is not such an array.
bool ReadLeadingDoubles(const VARIANT& value, std::size_t count, double* out);
// VT_ARRAY | VT_I4 of the values (the host's integer property arrays).
CComVariant Int32ArrayVariant(const std::int32_t* values, std::size_t count);
// VT_ARRAY | VT_DISPATCH, one reference per body, in order.
CComVariant BodyArrayVariant(const std::vector<CComPtr<IBody2>>& bodies);
// The objects of a VT_ARRAY | VT_DISPATCH answer (a body's faces or edges), in order; null
// elements are left out, and anything but such an array gives none.
std::vector<CComPtr<IDispatch>> ReadObjectArray(const VARIANT& value);
// The same, keeping the elements that are bodies.
std::vector<CComPtr<IBody2>> ReadBodyArray(const VARIANT& value);
