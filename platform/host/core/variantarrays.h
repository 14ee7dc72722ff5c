#pragma once
// One-dimensional VARIANT arrays as the host's calls pass them: doubles, floats, 32-bit integers,
// texts and objects.
//
// Readers accept what an automation caller may pass: a VT_ARRAY of the type, of another type that
// converts (VT_R4 or VT_I4 for doubles, VT_VARIANT elements), also by reference; they answer false
// for anything else, leaving the output empty. Writers answer a VARIANT that owns its new array
// (VT_EMPTY when out of memory).
#include "platform/atl/atlbase.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

VARIANT MakeDoubleArray(const double* values, std::size_t count);
VARIANT MakeDoubleArray(const std::vector<double>& values);
VARIANT MakeFloatArray(const std::vector<float>& values);
VARIANT MakeLongArray(const std::vector<long>& values);
VARIANT MakeTextArray(const std::vector<std::wstring>& values);
// Each object is referenced by the array; VT_EMPTY when there are none (as the host answers empty
// lists).
VARIANT MakeDispatchArray(const std::vector<IDispatch*>& objects);

bool ReadDoubleArray(const VARIANT& value, std::vector<double>& out);
bool ReadLongArray(const VARIANT& value, std::vector<long>& out);
// 32-bit integers from a VT_I4 array, or pairs packed two to an element of a VT_R8 array (the
// first of a pair in the low four bytes), as the add-in passes B-spline properties.
bool ReadPackedIntegers(const VARIANT& value, std::vector<std::int32_t>& out);
bool ReadTextArray(const VARIANT& value, std::vector<std::wstring>& out);
// The elements of a VT_DISPATCH, VT_UNKNOWN or VT_VARIANT array as IDispatch, each with its own
// reference (null for an element that is no object).
bool ReadDispatchArray(const VARIANT& value, std::vector<CComPtr<IDispatch>>& out);

// A value made above, owned by the result (for arguments the caller keeps).
CComVariant Owned(VARIANT value);

// A flag answered through an out parameter the caller may leave null.
HRESULT Answer(bool ok, VARIANT_BOOL* retval);
// A flag property's value: E_POINTER for no out parameter.
HRESULT PutBool(VARIANT_BOOL* out, bool value);
// Values answered as an array of doubles (VT_EMPTY for none); E_POINTER for no out parameter.
HRESULT AnswerDoubles(VARIANT* out, const std::vector<double>& values);

// A BSTR as text (null is empty), and text as a new BSTR.
std::wstring TextOf(BSTR text);
BSTR MakeBstr(const std::wstring& text);
