#pragma once
// One-dimensional VARIANT arrays as the host's calls pass them: doubles, 32-bit integers, texts and
// objects. Readers accept a VT_ARRAY of the type (or of VT_VARIANT elements that convert) and
// answer false for anything else, leaving the output empty.
#include "platform/atl/atlbase.h"

#include <string>
#include <vector>

VARIANT MakeDoubleArray(const std::vector<double>& values);
VARIANT MakeLongArray(const std::vector<long>& values);
VARIANT MakeTextArray(const std::vector<std::wstring>& values);
// VT_EMPTY when there are no objects (as the host answers empty lists).
VARIANT MakeDispatchArray(const std::vector<IDispatch*>& objects);

bool ReadDoubleArray(const VARIANT& value, std::vector<double>& out);
bool ReadLongArray(const VARIANT& value, std::vector<long>& out);
bool ReadTextArray(const VARIANT& value, std::vector<std::wstring>& out);
// The objects are not referenced: they live as long as `value`.
bool ReadDispatchArray(const VARIANT& value, std::vector<IDispatch*>& out);

// A value made above, owned by the result (for arguments the caller keeps).
CComVariant Owned(VARIANT value);

// A BSTR as text (null is empty), and text as a new BSTR.
std::wstring TextOf(BSTR text);
BSTR MakeBstr(const std::wstring& text);
