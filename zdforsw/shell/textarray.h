#pragma once
// A VARIANT holding a one-dimensional SAFEARRAY of BSTR, the form in which the host takes lists of
// texts (image files of command and button bitmaps); empty when the array cannot be made.
#include "platform/atl/atlbase.h"
#include "platform/com/safearray.h"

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
