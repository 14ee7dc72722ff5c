#pragma once
// One-dimensional SAFEARRAYs (the only kind the system makes or reads), of the element types
// VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH, VT_UNKNOWN and VT_VARIANT.
//
// Elements are stored packed in their natural size, so a VT_R8 array is a plain array of doubles
// and its bytes are those of the doubles. Arrays of BSTR, interfaces and VARIANTs own their
// elements: PutElement copies (and AddRefs), GetElement hands out a copy, Destroy frees them.
// Every index is checked against the bounds.
#include "platform/com/unknown.h"

#include <cstdint>

using VARTYPE = std::uint16_t;

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};

struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

// Created with cDims 1 only; null for any other dimension count, an element type outside the list
// above, or when out of memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// DISP_E_ARRAYISLOCKED while locked (access counts as a lock).
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// nDim counts from 1. DISP_E_BADINDEX for any other dimension.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT nDim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT nDim, LONG* bound);
// indices points to one index; DISP_E_BADINDEX outside the bounds.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
// A deep copy (strings copied, interfaces AddRef'd).
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
