#pragma once
// The toolbar-bitmap handler: writes the module's bitmap resources as files at the display scale
// for the host's command group and deletes them again. Until it can render resources it writes no
// file: a request fails with E_NOTIMPL and Dispose has nothing to delete.

#include "zdforsw/shell/tzdcomclass.h"

class CBitmapHandler : public tZDComClass<CBitmapHandler, IBitmapHandler, &CLSID_BitmapHandler, 111>
{
public:
    HRESULT CreateBitmapFileFromResource(unsigned long, double, BSTR* retval) override
    {
        if (!retval)
            return E_POINTER;
        *retval = nullptr;
        return E_NOTIMPL;
    }
    HRESULT Dispose() override { return S_OK; }
};
