#pragma once
// VARIANT: a typed value of OLE automation, laid out as on 64-bit Windows (24 bytes).
//
// Types: VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH, VT_UNKNOWN, VT_ERROR,
// VT_VARIANT (by reference), VT_UI4, VT_INT, VT_UINT, and VT_ARRAY of the element types that
// safearray.h lists. A VARIANT owns its BSTR, its interface reference and its array;
// VariantClear releases them.
#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

struct IDispatch;

using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
using SCODE = LONG;

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_USERDEFINED = 29,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF
};

struct tagVARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        tagVARIANT* pvarVal;
        LONG* plVal;
        SHORT* piVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        BSTR* pbstrVal;
        void* byref;
        struct
        {
            void* pvRecord;
            void* pRecInfo;
        } record;
    };
};
using VARIANT = tagVARIANT;
using VARIANTARG = VARIANT;
using LPVARIANT = VARIANT*;
static_assert(sizeof(VARIANT) == 24);

void VariantInit(VARIANT* value);
// Releases what the value owns and leaves it VT_EMPTY. DISP_E_BADVARTYPE for an unknown type.
HRESULT VariantClear(VARIANT* value);
// A deep copy into a cleared destination; by-reference sources are copied as references.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// Converts between the number types, VT_BOOL and VT_BSTR (numbers as text in the C locale) as
// automation does: out of range gives DISP_E_OVERFLOW, other impossible conversions
// DISP_E_TYPEMISMATCH. A by-reference source is read through. flags are ignored.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE vt);
