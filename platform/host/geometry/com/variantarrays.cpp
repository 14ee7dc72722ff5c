/*
 * Converts between automation VARIANTs holding one-dimensional SAFEARRAYs and C++ vectors. The
 * readers share ArrayOf, which finds the array and its element type, then pick a conversion by
 * that type. The numeric writers share VariantOfArray, which copies raw memory; interface pointers
 * go in one at a time because they need reference counting.
 */
#include "platform/host/geometry/com/variantarrays.h"

#include <cstring>

namespace
{
// The array answered still belongs to the caller's variant, so it must be neither destroyed nor
// kept. elementType is set only when an array is answered.
const SAFEARRAY* ArrayOf(const VARIANT& value, VARTYPE& elementType)
{
    const VARIANT* v = &value;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if ((v->vt & VT_ARRAY) == 0)
        return nullptr;
    const SAFEARRAY* array = nullptr;
    // By reference, the variant holds the address of the caller's array pointer, so one more step
    // leads to the array.
    if (v->vt & VT_BYREF)
        array = v->byref ? *static_cast<SAFEARRAY* const*>(v->byref) : nullptr;
    else
        array = v->parray;
    // With a single dimension, the readers can take rgsabound[0].cElements as the whole element
    // count.
    if (!array || array->cDims != 1)
        return nullptr;
    // The mask drops the array and by-reference flags: VT_ARRAY | VT_BYREF | VT_R8 (0x6005)
    // becomes VT_R8 (5).
    elementType = static_cast<VARTYPE>(v->vt & VT_TYPEMASK);
    return array;
}

template <typename T>
const T* ElementsOf(const SAFEARRAY* array)
{
    return static_cast<const T*>(array->pvData);
}

// elementSize must be the size of vt's element, and vt a plain number type, as the bytes are
// copied without any AddRef.
VARIANT VariantOfArray(VARTYPE vt, std::size_t count, const void* data, std::size_t elementSize)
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
} // namespace

bool DoublesFromVariant(const VARIANT& value, std::vector<double>& out)
{
    out.clear();
    VARTYPE vt = VT_EMPTY;
    const SAFEARRAY* array = ArrayOf(value, vt);
    if (!array)
        return false;
    const ULONG n = array->rgsabound[0].cElements;
    switch (vt)
    {
    case VT_R8:
        out.assign(ElementsOf<double>(array), ElementsOf<double>(array) + n);
        return true;
    case VT_R4:
        out.assign(ElementsOf<float>(array), ElementsOf<float>(array) + n);
        return true;
    case VT_I4:
        out.assign(ElementsOf<LONG>(array), ElementsOf<LONG>(array) + n);
        return true;
    default:
        return false;
    }
}

bool IntegersFromVariant(const VARIANT& value, std::vector<std::int32_t>& out)
{
    out.clear();
    VARTYPE vt = VT_EMPTY;
    const SAFEARRAY* array = ArrayOf(value, vt);
    if (!array)
        return false;
    const ULONG n = array->rgsabound[0].cElements;
    if (vt == VT_I4)
    {
        out.assign(ElementsOf<LONG>(array), ElementsOf<LONG>(array) + n);
        return true;
    }
    if (vt != VT_R8)
        return false;
    // The bits are copied, not converted: three doubles give six integers, so the count is always
    // even.
    out.resize(2 * std::size_t(n));
    std::memcpy(out.data(), array->pvData, out.size() * sizeof(std::int32_t));
    return true;
}

bool DispatchesFromVariant(const VARIANT& value, std::vector<IDispatch*>& out)
{
    out.clear();
    VARTYPE vt = VT_EMPTY;
    const SAFEARRAY* array = ArrayOf(value, vt);
    if (!array)
        return false;
    const ULONG n = array->rgsabound[0].cElements;
    for (ULONG i = 0; i < n; ++i)
    {
        IUnknown* element = nullptr;
        if (vt == VT_DISPATCH)
            element = ElementsOf<IDispatch*>(array)[i];
        else if (vt == VT_UNKNOWN)
            element = ElementsOf<IUnknown*>(array)[i];
        else if (vt == VT_VARIANT)
        {
            const VARIANT& e = ElementsOf<VARIANT>(array)[i];
            element = e.vt == VT_DISPATCH || e.vt == VT_UNKNOWN ? e.punkVal : nullptr;
        }
        else
        {
            for (IDispatch* d : out)
                d->Release();
            out.clear();
            return false;
        }
        IDispatch* dispatch = nullptr;
        if (element)
            element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
        // A null is kept for an element without IDispatch, so positions match the array; callers
        // must test before Release. The reference comes from QueryInterface.
        out.push_back(dispatch);
    }
    return true;
}

VARIANT VariantFromDoubles(const double* values, std::size_t count)
{
    return VariantOfArray(VT_R8, count, values, sizeof(double));
}

VARIANT VariantFromFloats(const std::vector<float>& values)
{
    return VariantOfArray(VT_R4, values.size(), values.data(), sizeof(float));
}

VARIANT VariantFromDispatches(const std::vector<IDispatch*>& values)
{
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(values.size()));
    if (!array)
        return v;
    // For VT_DISPATCH, SafeArrayPutElement takes the interface pointer itself, not its address,
    // and adds the array's own reference; the caller keeps its own.
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
        SafeArrayPutElement(array, &i, values[i]);
    v.vt = VT_ARRAY | VT_DISPATCH;
    v.parray = array;
    return v;
}
