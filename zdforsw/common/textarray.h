#pragma once
// VARIANTs holding one-dimensional SAFEARRAYs, the forms in which the host takes lists: of BSTR
// for texts (image files of command and button bitmaps, list items), of 32-bit integers for ids
// and selection types; empty when the array cannot be made.
#include "platform/atl/atlbase.h"
#include "platform/com/safearray.h"

#include <cstdint>

#include <string>
#include <vector>

inline CComVariant TextArray(const std::vector<std::wstring>& texts)
{
    CComVariant array;
    SAFEARRAY* values = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (!values)
        return array;
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i)
    {
        CComBSTR text(texts[static_cast<std::size_t>(i)].c_str());
        SafeArrayPutElement(values, &i, text.m_str);
    }
    array.vt = VT_ARRAY | VT_BSTR;
    array.parray = values;
    return array;
}

inline CComVariant IntArray(const std::vector<long>& numbers)
{
    CComVariant array;
    SAFEARRAY* values = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(numbers.size()));
    if (!values)
        return array;
    for (LONG i = 0; i < static_cast<LONG>(numbers.size()); ++i)
    {
        auto number = static_cast<std::int32_t>(numbers[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(values, &i, &number);
    }
    array.vt = VT_ARRAY | VT_I4;
    array.parray = values;
    return array;
}
