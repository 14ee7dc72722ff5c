#include "platform/host/core/variantarrays.h"

namespace
{

template <typename Element>
VARIANT MakeArray(VARTYPE vt, const std::vector<Element>& values)
{
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
    if (!array)
        return v;
    for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i)
    {
        Element value = values[static_cast<std::size_t>(i)];
        SafeArrayPutElement(array, &i, &value);
    }
    v.vt = static_cast<VARTYPE>(VT_ARRAY | vt);
    v.parray = array;
    return v;
}

// Each element converted to vt, through `store`.
template <typename Store>
bool ReadArray(const VARIANT& value, VARTYPE vt, Store store)
{
    const VARIANT& inner = (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) ? *value.pvarVal : value;
    if (!(inner.vt & VT_ARRAY) || !inner.parray || SafeArrayGetDim(inner.parray) != 1)
        return false;
    const VARTYPE element = static_cast<VARTYPE>(inner.vt & VT_TYPEMASK);
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(inner.parray, 1, &lower);
    SafeArrayGetUBound(inner.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i)
    {
        VARIANT item, converted;
        VariantInit(&item);
        VariantInit(&converted);
        if (element == VT_VARIANT)
            SafeArrayGetElement(inner.parray, &i, &item);
        else
        {
            item.vt = element;
            if (FAILED(SafeArrayGetElement(inner.parray, &i, &item.lVal)))
                item.vt = VT_EMPTY;
        }
        const bool ok = SUCCEEDED(VariantChangeType(&converted, &item, 0, vt));
        if (ok)
            store(converted);
        VariantClear(&item);
        VariantClear(&converted);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

VARIANT MakeDoubleArray(const std::vector<double>& values) { return MakeArray(VT_R8, values); }

VARIANT MakeLongArray(const std::vector<long>& values)
{
    return MakeArray(VT_I4, std::vector<LONG>(values.begin(), values.end()));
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
    out.clear();
    const bool ok = ReadArray(value, VT_R8, [&](const VARIANT& v) { out.push_back(v.dblVal); });
    if (!ok)
        out.clear();
    return ok;
}

bool ReadLongArray(const VARIANT& value, std::vector<long>& out)
{
    out.clear();
    const bool ok = ReadArray(value, VT_I4, [&](const VARIANT& v) { out.push_back(v.lVal); });
    if (!ok)
        out.clear();
    return ok;
}

bool ReadTextArray(const VARIANT& value, std::vector<std::wstring>& out)
{
    out.clear();
    const bool ok = ReadArray(value, VT_BSTR, [&](const VARIANT& v) { out.push_back(TextOf(v.bstrVal)); });
    if (!ok)
        out.clear();
    return ok;
}

bool ReadDispatchArray(const VARIANT& value, std::vector<IDispatch*>& out)
{
    out.clear();
    if (value.vt != (VT_ARRAY | VT_DISPATCH) || !value.parray)
        return false;
    IDispatch** data = nullptr;
    if (FAILED(SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&data))))
        return false;
    out.assign(data, data + value.parray->rgsabound[0].cElements);
    SafeArrayUnaccessData(value.parray);
    return true;
}

std::wstring TextOf(BSTR text) { return text ? std::wstring(text, SysStringLen(text)) : std::wstring(); }

BSTR MakeBstr(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

CComVariant Owned(VARIANT value)
{
    CComVariant owned;
    static_cast<VARIANT&>(owned) = value;
    return owned;
}
