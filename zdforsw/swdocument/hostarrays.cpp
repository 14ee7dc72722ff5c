#include "zdforsw/swdocument/hostarrays.h"

#include <algorithm>

CComVariant DoubleArrayVariant(const double* values, std::size_t count)
{
    return FilledDoubleArrayVariant(static_cast<ULONG>(count), [&](std::uint8_t*& cursor) {
        for (std::size_t i = 0; i < count; ++i)
            AppendDoubleToSafeArray(cursor, values[i]);
    });
}

CComVariant DoubleArrayVariant(std::initializer_list<double> values)
{
    return DoubleArrayVariant(values.begin(), values.size());
}

CComVariant Int32ArrayVariant(const std::int32_t* values, std::size_t count)
{
    CComVariant value;
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(count));
    if (!array)
        return value;
    for (LONG i = 0; i < static_cast<LONG>(count); ++i)
    {
        std::int32_t element = values[i];
        SafeArrayPutElement(array, &i, &element);
    }
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    return value;
}

CComVariant BodyArrayVariant(const std::vector<CComPtr<IBody2>>& bodies)
{
    CComVariant value;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(bodies.size()));
    if (!array)
        return value;
    for (LONG i = 0; i < static_cast<LONG>(bodies.size()); ++i)
    {
        // The array takes its own reference of the element put.
        IDispatch* element = bodies[i];
        SafeArrayPutElement(array, &i, element);
    }
    value.vt = VT_ARRAY | VT_DISPATCH;
    value.parray = array;
    return value;
}

bool ReadLeadingDoubles(const VARIANT& value, std::size_t count, double* out)
{
    if (value.vt != (VT_ARRAY | VT_R8) || !value.parray || SafeArrayGetDim(value.parray) != 1 ||
        value.parray->rgsabound[0].cElements < count)
        return false;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(value.parray, &data)))
        return false;
    std::copy_n(static_cast<const double*>(data), count, out);
    SafeArrayUnaccessData(value.parray);
    return true;
}

std::vector<CComPtr<IDispatch>> ReadObjectArray(const VARIANT& value)
{
    std::vector<CComPtr<IDispatch>> objects;
    if (value.vt != (VT_ARRAY | VT_DISPATCH) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        return objects;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(value.parray, 1, &lower);
    SafeArrayGetUBound(value.parray, 1, &upper);
    for (LONG i = lower; i <= upper; ++i)
    {
        IDispatch* element = nullptr;
        if (FAILED(SafeArrayGetElement(value.parray, &i, &element)) || !element)
            continue;
        objects.emplace_back(element);
        element->Release();
    }
    return objects;
}

std::vector<CComPtr<IBody2>> ReadBodyArray(const VARIANT& value)
{
    std::vector<CComPtr<IBody2>> bodies;
    for (const CComPtr<IDispatch>& object : ReadObjectArray(value))
        if (CComQIPtr<IBody2> body(object); body)
            bodies.emplace_back(body);
    return bodies;
}
