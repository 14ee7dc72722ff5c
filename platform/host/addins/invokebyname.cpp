/*
 * Resolves a method name to its dispatch identifier, invokes it, and returns the first failing
 * HRESULT or the result of Invoke.
 */
#include "platform/host/addins/invokebyname.h"

#include <algorithm>

HRESULT InvokeByName(IDispatch* target, const std::wstring& name, const std::vector<VARIANT>& arguments,
                     VARIANT* result)
{
    if (!target)
        return E_POINTER;
    // GetIDsOfNames takes non-const text, hence the copy.
    std::wstring text = name;
    LPOLESTR names[] = {text.data()};
    DISPID dispid = DISPID_UNKNOWN;
    HRESULT hr = target->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
    if (FAILED(hr))
        return hr;
    // Invoke expects the last argument first, so (a, b, c) is passed as c, b, a. These are plain
    // copies of the VARIANTs and must not be cleared here.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXCEPINFO exception{};
    UINT argumentError = 0;
    hr = target->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result, &exception,
                        &argumentError);
    // Strings the callee put in the exception record belong to the caller; SysFreeString accepts
    // null.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}
