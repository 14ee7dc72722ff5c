#pragma once
// A rigid placement as the host hands it out: 16 doubles, indices 0 to 8 the rotation block
// (three rows: the images of the X, Y and Z axes), 9 to 11 the translation, 12 the scale, 13 to
// 15 zero. A point p maps to p * rotation * scale + translation.
#include "platform/com/dispatch.h"

struct IMathTransform : IDispatch
{
    // The 16 values as VT_ARRAY | VT_R8.
    virtual HRESULT get_ArrayData(VARIANT* values) = 0;
};
ZYLDOR_DECLARE_IID(IMathTransform, "D93C1FDF-27DD-4D01-9AA0-86B1AA3CEF9F");
