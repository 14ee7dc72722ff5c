/*
 * Converts between C++ vectors and VARIANTs that hold one-dimensional SAFEARRAYs. Writers of
 * numbers share ArrayVariant, which copies raw bytes, while texts and objects are put in one at a
 * time so that the array gets its own copy or reference. Readers first unwrap the value with
 * ArrayOf, then either take the stored elements directly or convert them one by one in ReadArray.
 * An array from a writer belongs to the caller, who clears it or passes it to Owned.
 */
#include "platform/host/core/variantarrays.h"

#include <cstring>

namespace
{

// Fit only for element types that own nothing, as the bytes are copied as they are; elementSize
// must be the size of one vt element.
VARIANT ArrayVariant(VARTYPE vt, std::size_t count, const void* data, std::size_t elementSize)
{
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
    if (!array)
        return v;
    if (count && data)
        std::memcpy(array->pvData, data, count * elementSize);
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = array;
    return v;
}

// The one-dimensional array a value holds (directly, by reference, or in a referenced VARIANT).
SAFEARRAY* ArrayOf(const VARIANT& value, VARTYPE& elementType)
{
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if ((v->vt & VT_ARRAY) == 0)
        return nullptr;
    SAFEARRAY* array = nullptr;
    if (v->vt & VT_BYREF)
        array = v->byref ? *static_cast<SAFEARRAY**>(v->byref) : nullptr;
    else
        array = v->parray;
    if (!array || SafeArrayGetDim(array) != 1)
        return nullptr;
    // The mask drops the array and by-reference flags: VT_ARRAY | VT_R8 (0x2005) gives VT_R8 (5).
    elementType = static_cast<VARTYPE>(v->vt & VT_TYPEMASK);
    return array;
}

// Each element converted to vt, through `store`; the output is left empty on failure.
template <typename Element, typename Store>
bool ReadArray(const VARIANT& value, VARTYPE vt, std::vector<Element>& out, Store store)
{
    out.clear();
    VARTYPE element = VT_EMPTY;
    SAFEARRAY* array = ArrayOf(value, element);
    if (!array)
        return false;
    const ULONG count = array->rgsabound[0].cElements;
    const LONG lower = array->rgsabound[0].lLbound;
    out.reserve(count);
    for (ULONG n = 0; n < count; ++n)
    {
        // Indexes start at the array's own lower bound: with a bound of 1 and 3 elements they run
        // 1, 2, 3.
        LONG i = lower + static_cast<LONG>(n);
        VARIANT item, converted;
        VariantInit(&item);
        VariantInit(&converted);
        if (element == VT_VARIANT)
            SafeArrayGetElement(array, &i, &item);
        else
        {
            // The type is set by hand because the array hands over the bare value; lVal shares its
            // address with the other simple members of the union, so it serves for them too.
            item.vt = element;
            if (FAILED(SafeArrayGetElement(array, &i, &item.lVal)))
                item.vt = VT_EMPTY;
        }
        const bool ok = SUCCEEDED(VariantChangeType(&converted, &item, 0, vt));
        // store must copy what it keeps: converted is cleared right after, which frees a BSTR in
        // it.
        if (ok)
            store(converted);
        VariantClear(&item);
        VariantClear(&converted);
        if (!ok)
        {
            out.clear();
            return false;
        }
    }
    return true;
}

} // namespace

VARIANT MakeDoubleArray(const double* values, std::size_t count)
{
    return ArrayVariant(VT_R8, count, values, sizeof(double));
}

VARIANT MakeDoubleArray(const std::vector<double>& values) { return MakeDoubleArray(values.data(), values.size()); }

VARIANT MakeFloatArray(const std::vector<float>& values)
{
    return ArrayVariant(VT_R4, values.size(), values.data(), sizeof(float));
}

VARIANT MakeLongArray(const std::vector<long>& values)
{
    // VT_I4 elements are four bytes, and long is wider on some platforms.
    const std::vector<LONG> narrow(values.begin(), values.end());
    return ArrayVariant(VT_I4, narrow.size(), narrow.data(), sizeof(LONG));
}

VARIANT MakeTextArray(const std::vector<std::wstring>& values)
{
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(values.size()));
    if (!array)
        return v;
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    {
        BSTR text = MakeBstr(values[static_cast<std::size_t>(i)]);
        // The array takes a copy, so the temporary BSTR is freed here.
        SafeArrayPutElement(array, &i, text);
        SysFreeString(text);
    }
    v.vt = VT_ARRAY | VT_BSTR;
    v.parray = array;
    return v;
}

VARIANT MakeDispatchArray(const std::vector<IDispatch*>& objects)
{
    VARIANT v;
    VariantInit(&v);
    if (objects.empty())
        return v;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(objects.size()));
    if (!array)
        return v;
    for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i)
        SafeArrayPutElement(array, &i, objects[static_cast<std::size_t>(i)]);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = array;
    return v;
}

bool ReadDoubleArray(const VARIANT& value, std::vector<double>& out)
{
    VARTYPE element = VT_EMPTY;
    // Doubles are copied in one go; the rest, a value without an array included, goes to
    // ReadArray.
    if (const SAFEARRAY* array = ArrayOf(value, element); array && element == VT_R8)
    {
        const double* data = static_cast<const double*>(array->pvData);
        out.assign(data, data + array->rgsabound[0].cElements);
        return true;
    }
    return ReadArray(value, VT_R8, out, [&](const VARIANT& v) { out.push_back(v.dblVal); });
}

bool ReadLongArray(const VARIANT& value, std::vector<long>& out)
{
    return ReadArray(value, VT_I4, out, [&](const VARIANT& v) { out.push_back(v.lVal); });
}

bool ReadPackedIntegers(const VARIANT& value, std::vector<std::int32_t>& out)
{
    out.clear();
    VARTYPE element = VT_EMPTY;
    const SAFEARRAY* array = ArrayOf(value, element);
    if (!array)
        return false;
    const ULONG count = array->rgsabound[0].cElements;
    if (element == VT_I4)
    {
        const LONG* data = static_cast<const LONG*>(array->pvData);
        out.assign(data, data + count);
        return true;
    }
    if (element != VT_R8)
        return false;
    // Bits are copied, not converted: 3 doubles are 24 bytes and give 6 integers.
    out.resize(2 * std::size_t(count));
    std::memcpy(out.data(), array->pvData, out.size() * sizeof(std::int32_t));
    return true;
}

bool ReadTextArray(const VARIANT& value, std::vector<std::wstring>& out)
{
    return ReadArray(value, VT_BSTR, out, [&](const VARIANT& v) { out.push_back(TextOf(v.bstrVal)); });
}

bool ReadDispatchArray(const VARIANT& value, std::vector<CComPtr<IDispatch>>& out)
{
    out.clear();
    VARTYPE element = VT_EMPTY;
    const SAFEARRAY* array = ArrayOf(value, element);
    if (!array || (element != VT_DISPATCH && element != VT_UNKNOWN && element != VT_VARIANT))
        return false;
    const ULONG count = array->rgsabound[0].cElements;
    out.reserve(count);
    for (ULONG i = 0; i < count; ++i)
    {
        IUnknown* object = nullptr;
        if (element == VT_VARIANT)
        {
            const VARIANT& e = static_cast<const VARIANT*>(array->pvData)[i];
            object = e.vt == VT_DISPATCH || e.vt == VT_UNKNOWN ? e.punkVal : nullptr;
        }
        else
            object = static_cast<IUnknown* const*>(array->pvData)[i];
        CComPtr<IDispatch> dispatch;
        if (object)
            object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        // A null is pushed as well, so that positions in out match those in the array.
        out.push_back(dispatch);
    }
    return true;
}

HRESULT Answer(bool ok, VARIANT_BOOL* retval)
{
    // The flag alone carries the outcome; the call succeeds even when ok is false.
    if (retval)
        *retval = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT PutBool(VARIANT_BOOL* out, bool value)
{
    if (!out)
        return E_POINTER;
    *out = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT AnswerDoubles(VARIANT* out, const std::vector<double>& values)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    if (values.empty())
        return S_OK;
    *out = MakeDoubleArray(values);
    // values is not empty here, so VT_EMPTY can only mean that the array was not created.
    return out->vt == VT_EMPTY ? E_OUTOFMEMORY : S_OK;
}

// The length comes from the BSTR itself, so null characters inside the text are kept.
std::wstring TextOf(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

// The caller frees the result with SysFreeString.
BSTR MakeBstr(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

CComVariant Owned(VARIANT value)
{
    CComVariant owned;
    // Assigning through the base copies the bits and not the array. The CComVariant clears the
    // array when destroyed, so the caller must not clear value as well.
    static_cast<VARIANT&>(owned) = value;
    return owned;
}
