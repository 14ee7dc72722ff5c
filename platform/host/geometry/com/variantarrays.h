#pragma once
// The host's array arguments and answers: one-dimensional SAFEARRAYs in VARIANTs.
//
// Readers accept what an automation caller may pass for "an array of doubles": VT_ARRAY of VT_R8,
// VT_R4 or VT_I4, also by reference; they answer false (and leave out empty) for anything else.
// Writers answer a VARIANT that owns its new array (VT_EMPTY when out of memory).
#include "platform/com/dispatch.h"

#include <cstdint>
#include <vector>

bool DoublesFromVariant(const VARIANT& value, std::vector<double>& out);
// 32-bit integers from a VT_I4 array, or pairs packed two to an element of a VT_R8 array (the
// first of a pair in the low four bytes).
bool IntegersFromVariant(const VARIANT& value, std::vector<std::int32_t>& out);
// The dispatch elements of a VT_ARRAY | VT_DISPATCH (or VT_UNKNOWN, or VT_VARIANT of dispatch
// values) array; each answered pointer carries a reference of its own that the caller releases.
bool DispatchesFromVariant(const VARIANT& value, std::vector<IDispatch*>& out);

VARIANT VariantFromDoubles(const double* values, std::size_t count);
inline VARIANT VariantFromDoubles(const std::vector<double>& values)
{
    return VariantFromDoubles(values.data(), values.size());
}
VARIANT VariantFromFloats(const std::vector<float>& values);
// Each element is AddRef'd into the array.
VARIANT VariantFromDispatches(const std::vector<IDispatch*>& values);
