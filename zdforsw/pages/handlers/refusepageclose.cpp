/*
 * Describes a refused close in the thread's COM error information and answers S_FALSE; a failure
 * on the way loses the description but not the answer.
 */
#include "zdforsw/pages/handlers/tpmphandler.h"

#include "platform/com/errorinfo.h"

HRESULT RefusePageClose()
{
    ICreateErrorInfo* creation = nullptr;
    if (FAILED(CreateErrorInfo(&creation)) || !creation)
        return S_FALSE;
    wchar_t source[] = L"ZDForSW.SwAddin";
    wchar_t description[] = L"Cannot close PropertyManager page";
    creation->SetGUID(__uuidof(IZDForSW));
    creation->SetSource(source);
    creation->SetDescription(description);
    IErrorInfo* error = nullptr;
    if (SUCCEEDED(creation->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&error))) && error)
    {
        // The thread takes its own reference, so the local one is released afterwards.
        SetErrorInfo(0, error);
        error->Release();
    }
    creation->Release();
    return S_FALSE;
}
