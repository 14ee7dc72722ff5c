/*
 * Clears, copies and converts VARIANT values. Numeric conversions pass through a double: AsNumber
 * or ParseNumber brings the source to that form, and FromNumber writes the wanted type after a
 * range check. VariantChangeType works on its own copy of the source, builds a separate result and
 * replaces the destination only on success, so source and destination may be the same object.
 * Owned contents are either duplicated or moved, and a value that was moved from is reset with
 * VariantInit so that it is not released twice.
 */
#include "platform/com/variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

bool IsInterface(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

// The number a numeric or boolean value holds.
bool AsNumber(const VARIANT& v, double& out)
{
    switch (v.vt)
    {
    // An empty value counts as zero. Strings, VT_NULL and VT_ERROR fall to the default and are not
    // numbers here.
    case VT_EMPTY:
        out = 0;
        return true;
    case VT_I2:
        out = v.iVal;
        return true;
    case VT_I4:
    case VT_INT:
        out = v.lVal;
        return true;
    case VT_UI4:
    case VT_UINT:
        out = v.ulVal;
        return true;
    case VT_R4:
        out = v.fltVal;
        return true;
    case VT_R8:
        out = v.dblVal;
        return true;
    case VT_BOOL:
        // True becomes -1, the value of VARIANT_TRUE, so converting it to VT_I4 gives -1 and not
        // 1.
        out = v.boolVal ? -1 : 0;
        return true;
    default:
        return false;
    }
}

template <typename Int>
HRESULT ToInteger(double number, Int& out)
{
    // Automation rounds half to even.
    const double rounded = std::nearbyint(number);
    // The test is a negated "in range" so that NaN, which fails both comparisons, is refused too.
    // It looks at the rounded value: for VT_I2, 32767.4 fits, while 32767.5 rounds to 32768 and
    // overflows.
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          rounded <= static_cast<double>(std::numeric_limits<Int>::max())))
        return DISP_E_OVERFLOW;
    out = static_cast<Int>(rounded);
    return S_OK;
}

HRESULT FromNumber(double number, VARTYPE vt, VARIANT& out)
{
    // The type is set before the value is known to fit. After an overflow out therefore has a
    // number type without a result; such types own nothing, so the caller can simply clear it.
    out.vt = vt;
    switch (vt)
    {
    case VT_I2:
        return ToInteger(number, out.iVal);
    case VT_I4:
    case VT_INT:
        return ToInteger(number, out.lVal);
    case VT_UI4:
    case VT_UINT:
        return ToInteger(number, out.ulVal);
    case VT_R4:
        // Infinities and NaN pass through; only a finite number too large for a float is an
        // overflow.
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
            return DISP_E_OVERFLOW;
        out.fltVal = static_cast<float>(number);
        return S_OK;
    case VT_R8:
        out.dblVal = number;
        return S_OK;
    case VT_BOOL:
        out.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    default:
        out.vt = VT_EMPTY;
        return DISP_E_TYPEMISMATCH;
    }
}

// to_chars ignores the locale and gives the shortest text that reads back as the same value. A
// float is formatted as a float, because widened to double first, 0.1f would come out as
// 0.10000000149011612.
std::wstring NumberText(const VARIANT& v)
{
    char buffer[64];
    std::to_chars_result r{};
    if (v.vt == VT_R8)
        r = std::to_chars(buffer, buffer + sizeof(buffer), v.dblVal);
    else if (v.vt == VT_R4)
        r = std::to_chars(buffer, buffer + sizeof(buffer), v.fltVal);
    else if (v.vt == VT_BOOL)
        return v.boolVal ? L"True" : L"False";
    else
    {
        double n = 0;
        AsNumber(v, n);
        r = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<long long>(n));
    }
    return std::wstring(buffer, r.ptr);
}

bool ParseNumber(BSTR text, double& out)
{
    std::string narrow;
    for (UINT i = 0; i < SysStringLen(text); ++i)
    {
        if (text[i] > 127)
            return false;
        narrow.push_back(static_cast<char>(text[i]));
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    const auto r = std::from_chars(first, last, out);
    // The number must reach the end of the trimmed text: " 12 " gives 12, "12a" stops early and
    // fails, and a text of spaces alone has nothing to read.
    return r.ec == std::errc() && r.ptr == last && first != last;
}

} // namespace

void VariantInit(VARIANT* value)
{
    if (value)
        std::memset(value, 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    const VARTYPE vt = value->vt;
    // A by-reference value owns nothing, so what it points to is left alone and only the VARIANT
    // is reset.
    if (!(vt & VT_BYREF))
    {
        if (vt & VT_ARRAY)
        {
            // A locked array is not destroyed. The value then keeps its array, and the caller can
            // try again after unlocking.
            const HRESULT hr = SafeArrayDestroy(value->parray);
            if (FAILED(hr))
                return hr;
        }
        else if (vt == VT_BSTR)
            SysFreeString(value->bstrVal);
        else if (IsInterface(vt) && value->punkVal)
            value->punkVal->Release();
        else if (vt > VT_UINT && vt != VT_VOID && vt != VT_HRESULT)
            return DISP_E_BADVARTYPE;
    }
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (!destination || !source)
        return E_INVALIDARG;
    // Must come before the clear below, which would otherwise wipe the source as well.
    if (destination == source)
        return S_OK;
    HRESULT hr = VariantClear(destination);
    if (FAILED(hr))
        return hr;
    // The plain copy brings the type and unowned values along; the branches below then give the
    // copy its own array, string or reference. If one fails, the destination stays VT_EMPTY.
    VARIANT copy = *source;
    if (!(source->vt & VT_BYREF))
    {
        if (source->vt & VT_ARRAY)
        {
            hr = source->parray ? SafeArrayCopy(source->parray, &copy.parray) : S_OK;
            if (FAILED(hr))
                return hr;
        }
        else if (source->vt == VT_BSTR && source->bstrVal)
        {
            // The length is passed explicitly so that zero characters inside the string survive.
            copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
            if (!copy.bstrVal)
                return E_OUTOFMEMORY;
        }
        else if (IsInterface(source->vt) && source->punkVal)
            source->punkVal->AddRef();
    }
    *destination = copy;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT, VARTYPE vt)
{
    if (!destination || !source)
        return E_INVALIDARG;
    VARIANT from;
    VariantInit(&from);
    if (source->vt == (VT_BYREF | VT_VARIANT) && source->pvarVal)
        VariantCopy(&from, source->pvarVal);
    else if (source->vt & VT_BYREF)
    {
        from.vt = source->vt & ~VT_BYREF;
        switch (from.vt)
        {
        case VT_I2:
        case VT_BOOL:
            // VARIANT_BOOL is a SHORT, so both types can be read through the same pointer.
            from.iVal = *source->piVal;
            break;
        case VT_I4:
            from.lVal = *source->plVal;
            break;
        case VT_R8:
            from.dblVal = *source->pdblVal;
            break;
        case VT_BSTR:
            from.bstrVal = *source->pbstrVal ? SysAllocString(*source->pbstrVal) : nullptr;
            break;
        default:
            return DISP_E_TYPEMISMATCH;
        }
    }
    else
        VariantCopy(&from, source);

    VARIANT result;
    VariantInit(&result);
    HRESULT hr = S_OK;
    double number = 0;
    if (from.vt == vt)
    {
        // No conversion is needed: the contents move to result, and resetting from keeps the clear
        // below from releasing them.
        result = from;
        VariantInit(&from);
    }
    else if (vt == VT_BSTR && AsNumber(from, number))
    {
        result.vt = VT_BSTR;
        result.bstrVal = SysAllocString(from.vt == VT_EMPTY ? L"" : NumberText(from).c_str());
    }
    else if (from.vt == VT_BSTR)
    {
        if (!ParseNumber(from.bstrVal, number))
            hr = DISP_E_TYPEMISMATCH;
        else
            hr = FromNumber(number, vt, result);
    }
    else if (AsNumber(from, number))
        hr = FromNumber(number, vt, result);
    else if (IsInterface(from.vt) && IsInterface(vt) && from.punkVal)
    {
        void* queried = nullptr;
        hr = from.punkVal->QueryInterface(
            vt == VT_DISPATCH ? GuidFromText("00020400-0000-0000-C000-000000000046") : IID_IUnknown, &queried);
        if (SUCCEEDED(hr))
        {
            result.vt = vt;
            // QueryInterface already added a reference, which result now owns. byref shares its
            // storage with punkVal, so VariantClear will find and release it.
            result.byref = queried;
        }
        else
            hr = DISP_E_TYPEMISMATCH;
    }
    else
        hr = DISP_E_TYPEMISMATCH;
    VariantClear(&from);
    if (FAILED(hr))
    {
        VariantClear(&result);
        return hr;
    }
    VariantClear(destination);
    *destination = result;
    return S_OK;
}
